#!/bin/bash
# System calls per row of MERIVSCH's screen schedule in a real run: the
# program run under strace -c -f in a tmux window (a real pseudo-terminal),
# a monthly loan typed in and its schedule shown to the end, one key at each
# pause; once for a term of 1 year and once for 30. The difference of the two
# runs divided by the rows between them is the cost of a row (its screen
# lines, the year totals and the pauses every twelve rows included).
#
#   bash bench/screen_schedule_syscalls.sh [build/bin]
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
command -v strace >/dev/null && command -v tmux >/dev/null || {
  echo "needs strace and tmux" >&2
  exit 1
}

# One run; prints the strace summary.
run() {
  local years=$1 sock=vellantoro-syscalls-$$ data
  data=$(mktemp -d)
  local t="tmux -L $sock"
  $t new-session -d -x 80 -y 25 \
    "env VELLANTORO_HOME=$data VELLANTORO_STEP_US=0 TERM=xterm strace -f -c -o $data/strace $BIN/MERIVSCH; sleep 60"
  shows() { $t capture-pane -p | grep -qF "$1"; }
  waitfor() {
    for _ in $(seq 1 500); do
      shows "$1" && return 0
      sleep 0.02
    done
    echo "no \"$1\" on the screen" >&2
    $t capture-pane -p >&2
    $t kill-server
    exit 1
  }
  type() { $t send-keys -l "$1" && $t send-keys Enter; }
  waitfor "ENTER YOUR SELECTION (A or B):"
  $t send-keys a Enter
  waitfor "DATA INPUT SECTION"
  for answer in "JOHN Q. BORROWER" "12 ELM STREET" SPRINGFIELD IL 62704 \
    "FIRST LENDING BANK" "1 BANK PLAZA" CHICAGO IL 60601; do type "$answer"; done
  waitfor "ENTER YOUR SELECTION (M,Q,S or A):" && type m
  waitfor "ENTER YOUR SELECTION (L,S or D):" && type l
  waitfor "ENTER TOTAL LOAN AMOUNT"
  for answer in 100000 12 "$years" ""; do type "$answer"; done
  waitfor "ENTER DATE WHEN LOAN WAS MADE:"
  for answer in JAN 15 1985 FEB 15 1985; do type "$answer"; done
  waitfor "WITH A BALLOON PAYMENT? (Y/N):" && type n
  waitfor "ENTER YOUR SELECTION (S or P):" && type s
  until shows "ON A DISK FOR FUTURE USE"; do
    if shows "PUSH ANY KEY TO CONTINUE"; then
      $t send-keys x
      sleep 0.03
    else
      sleep 0.01
    fi
  done
  $t send-keys C-c
  for _ in $(seq 1 100); do
    [ -s "$data/strace" ] && grep -q total "$data/strace" && break
    sleep 0.05
  done
  $t kill-server || true
  cat "$data/strace"
  rm -rf "$data"
}

calls() { awk -v name="$2" '$NF == name { print $4 }' <<<"$1"; }

short=$(run 1)
long=$(run 30)
rows=$((360 - 12))
printf '%-8s %8s %8s %10s\n' call "1 year" "30 years" "per row"
for name in poll ioctl read write total; do
  a=$(calls "$short" $name)
  b=$(calls "$long" $name)
  a=${a:-0} b=${b:-0}
  printf '%-8s %8d %8d %10.2f\n' $name "$a" "$b" "$(bc -l <<<"($b - $a) / $rows")"
done
