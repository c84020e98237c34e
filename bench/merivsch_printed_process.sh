#!/usr/bin/env bash
# MERIVSCH as a whole process against the plain native program: the keys of a
# whole job piped in (the loan typed: 3,276,700.00 at 0 % paid at 100.00 a
# month, 32,767 payments; P, continuous forms, the default offset, one copy,
# the key that starts printing, the key after it, no save, then the end of
# input at the closing menu), the schedule printed to a printer file, the
# program ended; beside it native_schedule_printed as a process of its own,
# once writing the same printout through stdio (rows, totals, form changes;
# compared with MERIVSCH's from the first row on before timing) and once
# writing only the row lines with one snprintf each (the lighter baseline of
# schedule_printed_bench). The runs alternate (which goes first rotates), each
# with a fresh printer file. Prints the median time of each and the median of
# the per-round ratios of MERIVSCH to each native run.
#
#   bash bench/merivsch_printed_process.sh [ROUNDS]     (default 21)
#
# MERIVSCH is taken from $VELLANTORO_BIN (default build/bin beside this
# script's folder) and the native program from $NATIVE_PRINTED (default
# build/bench/native_schedule_printed). Exit status 1 when a program is
# missing or fails, or the printouts differ.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-21}
bin=${VELLANTORO_BIN:-$here/build/bin}
native=${NATIVE_PRINTED:-$here/build/bench/native_schedule_printed}
for program in "$bin/MERIVSCH" "$native"; do
  [ -x "$program" ] || { echo "missing: $program (build the default preset)" >&2; exit 1; }
done

scratch=$(mktemp -d /tmp/vellantoro-bench-process-XXXXXX)
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/home"
ours=$scratch/home/LPT1
theirs=$scratch/native.txt

keys=$(printf 'a\rJOHN Q. BORROWER\r12 ELM STREET\rSPRINGFIELD\rIL\r62704\r')
keys+=$(printf 'FIRST LENDING BANK\r1 BANK PLAZA\rCHICAGO\rIL\r60601\r')
keys+=$(printf 'm\rs\r3276700\r0\r100\r\rJAN\r15\r1985\rFEB\r15\r1985\rn\r')
keys+=$(printf 'p\r\r\r\rxxn\r')

runOurs() {
  rm -f "$ours"
  printf '%s' "$keys" |
    VELLANTORO_HOME=$scratch/home VELLANTORO_STEP_US=0 VELLANTORO_LPT1='' "$bin/MERIVSCH" >/dev/null
}
runNative() {
  rm -f "$theirs"
  printf '%s' "$keys" | "$native" 3276700 0 100 1985 2 15 "$theirs"
}
runRowsOnly() {
  rm -f "$theirs"
  printf '%s' "$keys" | "$native" --rows-only 3276700 0 100 1985 2 15 "$theirs"
}

# Microseconds one run takes, from $EPOCHREALTIME.
micros() { local t=${1/./}; echo $((10#$t)); }
timed() {
  local start end
  start=$EPOCHREALTIME
  "$1" || { echo "$1 failed" >&2; exit 1; }
  end=$EPOCHREALTIME
  echo $(($(micros "$end") - $(micros "$start")))
}

runOurs && runNative
if ! cmp -s <(tail -n +24 "$ours") <(tail -n +24 "$theirs"); then
  echo "the printouts differ after their headers" >&2
  exit 1
fi
rows=$(grep -c '^         [A-Z][A-Z][A-Z] [ 0-9][0-9], ' "$ours" || true)

oursTimes=() nativeTimes=() rowsTimes=() ratios=() rowsRatios=()
for ((i = 0; i < runs; i++)); do
  case $((i % 3)) in
    0) a=$(timed runOurs) b=$(timed runNative) c=$(timed runRowsOnly) ;;
    1) b=$(timed runNative) c=$(timed runRowsOnly) a=$(timed runOurs) ;;
    2) c=$(timed runRowsOnly) a=$(timed runOurs) b=$(timed runNative) ;;
  esac
  oursTimes+=("$a")
  nativeTimes+=("$b")
  rowsTimes+=("$c")
  ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
  rowsRatios+=("$(awk -v a="$a" -v c="$c" 'BEGIN { printf "%.4f", a / c }')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "rows printed: $rows, lines: $(wc -l <"$ours"), rounds: $runs, load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v a="$(median "${oursTimes[@]}")" -v b="$(median "${nativeTimes[@]}")" \
  -v c="$(median "${rowsTimes[@]}")" -v r="$(median "${ratios[@]}")" \
  -v q="$(median "${rowsRatios[@]}")" 'BEGIN {
  printf "medians: MERIVSCH %.1f ms, native printout %.1f ms, native rows only %.1f ms\n",
    a / 1000, b / 1000, c / 1000
  printf "median ratio to the native printout %.3f, to the native rows only %.3f\n", r, q
}'
