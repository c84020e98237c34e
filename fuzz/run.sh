#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz and runs each for a bounded time:
# with clang++ as libFuzzer programs under AddressSanitizer and
# UndefinedBehaviorSanitizer, otherwise as the plain seeded random driver
# built by g++ under the same sanitizers.
# Usage: bash fuzz/run.sh [seconds per target, default 30]
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build-fuzz"
mkdir -p "$out"
sources=("$root"/console/numbers.cpp "$root"/console/number_decimal.cpp
         "$root"/console/number_functions.cpp "$root"/console/templates.cpp
         "$root"/console/run_error.cpp)
common=(-std=c++20 -O1 -g -I"$root" -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if command -v clang++ >/dev/null 2>&1; then
  compiler=clang++
  flags=(-fsanitize=fuzzer,address,undefined)
else
  compiler=g++
  flags=(-fsanitize=address,undefined)
fi

platformSources=("$root"/platform/key_decoder.cpp "$root"/platform/key.cpp "$root"/platform/screen.cpp)
# The printer model and PDF writer of `vellantoro print`, with the QPDF library,
# as C++17: clang 14 cannot build the QPDF headers as C++20 (defaulted
# comparisons are taken as an extension).
pdfSources=("$root"/tool/fx_printer.cpp "$root"/tool/pdf_printout.cpp
            "$root"/platform/screen.cpp -std=c++17 -Wno-c++20-extensions -DPOINTERHOLDER_TRANSITION=4 -lqpdf)
# The saved loan file with the schedule computation (the pure parts: the
# console itself is not needed, and clang 14 cannot build its source locations).
loanSources=("${sources[@]}" "$root"/console/text.cpp "$root"/loan/loan_engine.cpp
             "$root"/loan/money.cpp "$root"/loan/schedule_data.cpp "$root"/loan/calendar.cpp
             "$root"/loan/schedule_computation.cpp "$root"/loan/entry_limits.cpp
             "$root"/loan/loan_file.cpp)

for target in parse_number template key_decoder pdf_stream loan_record; do
  program="$out/${target}_fuzz"
  maxLen=256
  if [[ $target == key_decoder ]]; then
    targetSources=("${platformSources[@]}")
  elif [[ $target == pdf_stream ]]; then
    targetSources=("${pdfSources[@]}")
    maxLen=4096  # several lines and forms
  elif [[ $target == loan_record ]]; then
    targetSources=("${loanSources[@]}")
    maxLen=600  # a whole record and some bytes after it
  else
    targetSources=("${sources[@]}")
  fi
  if [[ $compiler == clang++ ]]; then
    "$compiler" "${common[@]}" "${flags[@]}" "$root/fuzz/${target}_fuzz.cpp" "${targetSources[@]}" -o "$program"
    corpus="$out/corpus-$target"
    mkdir -p "$corpus"
    echo "== $target: libFuzzer for ${seconds}s"
    "$program" -max_total_time="$seconds" -max_len="$maxLen" -print_final_stats=1 \
      "$corpus" "$root/fuzz/corpus/$target"
  else
    "$compiler" "${common[@]}" "${flags[@]}" "$root/fuzz/${target}_fuzz.cpp" \
      "$root/fuzz/standalone_main.cpp" "${targetSources[@]}" -o "$program"
    echo "== $target: random driver for ${seconds}s"
    "$program" --seconds="$seconds" "$root/fuzz/corpus/$target"
  fi
done
