#!/usr/bin/env bash
# Sets Vellantoro up on a fresh Debian or Ubuntu machine and runs it:
#   bash tools/setup.sh         builds the four programs and the tool vellantoro,
#                               then starts the title program MERIVTTL
#   bash tools/setup.sh test    builds everything and runs the whole test suite
# Packages that are missing are installed first when this runs as root with
# apt-get; otherwise it prints the one command that installs them and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
# What building and running the programs needs, and for the tests what the
# tests and benchmarks need on top (tools/packages.txt).
case $mode in
  run) needs="run" ;;
  test) needs="run test" ;;
  *)
    echo "usage: bash tools/setup.sh [test]" >&2
    exit 2
    ;;
esac
packages=()
while read -r package need _; do
  case $package in '' | '#'*) continue ;; esac
  case " $needs " in *" $need "*) packages+=("$package") ;; esac
done <tools/packages.txt

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
  done
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
  else
    echo "Vellantoro needs these packages; install them, then run this again:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$mode" = run ]; then
  cmake --preset programs >/dev/null
  cmake --build --preset programs -j"$jobs"
  exec build/bin/MERIVTTL
fi
cmake --preset default
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"
