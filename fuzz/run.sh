#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz from the library targets they fuzz and
# runs each for a bounded time: with clang++ as libFuzzer programs under
# AddressSanitizer and UndefinedBehaviorSanitizer, otherwise as the plain
# seeded random driver built by g++ under the same sanitizers; the targets run
# side by side, one per processor.
# Usage: bash fuzz/run.sh [seconds per target, default 30]
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build-fuzz"

targets=(parse_number template key_decoder pdf_stream loan_record)
# The longest input libFuzzer makes for each: several lines and forms of the
# printer's stream, a whole loan record and some bytes after it.
declare -A maxLen=([pdf_stream]=4096 [loan_record]=600)

options=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" -DVELLANTORO_SANITIZE=ON
         -DVELLANTORO_TESTS=OFF -DVELLANTORO_BENCH=OFF -DVELLANTORO_FUZZ=ON)
if command -v clang++ >/dev/null 2>&1; then
  engine=libfuzzer
  options+=(-DCMAKE_CXX_COMPILER=clang++ -DVELLANTORO_FUZZER=ON)
else
  engine=driver
  options+=(-DCMAKE_CXX_COMPILER=g++ -DVELLANTORO_FUZZER=OFF)
fi
cmake -S "$root" -B "$out" "${options[@]}" >/dev/null
cmake --build "$out" -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]/%/_fuzz}"

# One target's run, its output into $out/<target>.log and its exit status
# into $out/<target>.status.
fuzzTarget() {
  local target=$1 program="$out/fuzz/${1}_fuzz" corpus status=0
  {
    if [[ $engine == libfuzzer ]]; then
      corpus="$out/corpus-$target"
      mkdir -p "$corpus"
      echo "== $target: libFuzzer for ${seconds}s"
      "$program" -max_total_time="$seconds" -max_len="${maxLen[$target]:-256}" \
        -print_final_stats=1 "$corpus" "$root/fuzz/corpus/$target"
    else
      echo "== $target: random driver for ${seconds}s"
      "$program" --seconds="$seconds" "$root/fuzz/corpus/$target"
    fi
  } >"$out/$target.log" 2>&1 || status=$?
  echo "$status" >"$out/$target.status"
}

# The targets run side by side, as many at once as there are processors, so
# that each has a processor of its own for its time; their output follows in
# the order of the targets, and the run fails when one of them failed.
parallel=$(nproc 2>/dev/null || echo 1)
running=()
trap 'kill "${running[@]}" 2>/dev/null || true' EXIT
for target in "${targets[@]}"; do
  rm -f "$out/$target.status"
  if [ ${#running[@]} -ge "$parallel" ]; then
    wait "${running[0]}" || true
    running=("${running[@]:1}")
  fi
  fuzzTarget "$target" &
  running+=($!)
done
wait || true
trap - EXIT
failed=0
for target in "${targets[@]}"; do
  cat "$out/$target.log"
  status=$(cat "$out/$target.status" 2>/dev/null || echo "none")
  if [ "$status" != 0 ]; then
    echo "== $target failed (exit status $status)"
    failed=1
  fi
done
exit $failed
