#!/usr/bin/env bash
# Builds the Debian package (the package preset, in build-package), lists its
# contents and checks them, unpacks it into a scratch root with dpkg -x, and
# runs the tool and the programs from there. Prints the package's size and
# dependencies. Needs cmake, g++, dpkg-dev and file.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset package >/dev/null
cmake --build --preset package -j"$jobs"
rm -f build-package/vellantoro_*.deb
cpack --preset deb >/dev/null
debs=(build-package/vellantoro_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no package was made" >&2; exit 1; }

version=$(dpkg-deb -f "$deb" Version)
echo "== $deb: $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case $depends in
  *libqpdf*) ;;
  *) echo "the package does not depend on the QPDF library its PDF writer links" >&2; exit 1 ;;
esac
case $depends in
  *libxlsxwriter*) ;;
  *) echo "the package does not depend on the libxlsxwriter its workbook module links" >&2; exit 1 ;;
esac

echo "== contents (dpkg-deb -c)"
listing=$(dpkg-deb -c "$deb")
printf '%s\n' "$listing"
expected=(
  ./usr/bin/MERIVTTL ./usr/bin/MERIVALC ./usr/bin/MERIVSCH ./usr/bin/Keystrel ./usr/bin/vellantoro
  ./usr/lib/vellantoro/vellantoro-pdf.so
  ./usr/lib/vellantoro/vellantoro-xlsx.so
  ./usr/share/man/man1/MERIVTTL.1.gz ./usr/share/man/man1/MERIVALC.1.gz
  ./usr/share/man/man1/MERIVSCH.1.gz ./usr/share/man/man1/Keystrel.1.gz
  ./usr/share/man/man1/vellantoro.1.gz ./usr/share/man/man7/vellantoro.7.gz
  ./usr/share/bash-completion/completions/vellantoro
  ./usr/share/doc/vellantoro/README.md ./usr/share/doc/vellantoro/docs/printout.png
)
files=$(printf '%s\n' "$listing" | awk '$1 !~ /^d/ { print $6 }' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$files" != "$want" ]; then
  echo "the package holds other files than these:" >&2
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$files") >&2 || true
  exit 1
fi
if printf '%s\n' "$listing" | awk '{ print $2 }' | grep -qv '^root/root$'; then
  echo "a file of the package is not owned by root" >&2
  exit 1
fi

echo "== unpacked into a scratch root (dpkg -x), run from there"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
bin=$scratch/root/usr/bin
for program in MERIVTTL MERIVALC MERIVSCH Keystrel vellantoro; do
  case $(file -b "$bin/$program") in
    *ELF*", stripped"*) ;;
    *) echo "$program is not a stripped program: $(file -b "$bin/$program")" >&2; exit 1 ;;
  esac
done
for module in pdf xlsx; do
  case $(file -b "$scratch/root/usr/lib/vellantoro/vellantoro-$module.so") in
    *ELF*"shared object"*", stripped"*) ;;
    *) echo "vellantoro-$module.so is not a stripped module" >&2; exit 1 ;;
  esac
done
"$bin/vellantoro" --version
[ "$("$bin/vellantoro" --version)" = "vellantoro $version" ]
[ "$("$bin/vellantoro" -V)" = "vellantoro $version" ]
for program in MERIVTTL MERIVALC MERIVSCH Keystrel; do
  [ "$("$bin/$program" --version)" = "$program (Vellantoro) $version" ]
done
VELLANTORO_HOME=$scratch/home "$bin/vellantoro" schedule --amount 10000 --rate 12 --years 1 \
  --loan-date 1985-01-15 --first-due 1985-02-15 -o "$scratch/loan.csv"
rows=$(grep -c '^payment,' "$scratch/loan.csv")
[ "$rows" -eq 12 ] || { echo "the schedule has $rows payments, not 12" >&2; exit 1; }
tail -n 1 "$scratch/loan.csv"
printf 'PRINTED\r\n' | "$bin/vellantoro" print - -o "$scratch/printout.pdf"
[ "$(head -c 5 "$scratch/printout.pdf")" = "%PDF-" ] || { echo "print made no PDF" >&2; exit 1; }
# The workbook, through the module the tool loads from beside it.
VELLANTORO_HOME=$scratch/home "$bin/vellantoro" schedule --amount 10000 --rate 12 --years 1 \
  --loan-date 1985-01-15 --first-due 1985-02-15 --format xlsx -o "$scratch/loan.xlsx"
[ "$(head -c 4 "$scratch/loan.xlsx" | od -An -tx1 | tr -d ' ')" = 504b0304 ] ||
  { echo "the workbook is no zip container" >&2; exit 1; }
echo "package $deb checked"
