#!/usr/bin/env bash
# Checks the include rules between the layers: each folder may include only
# itself and the folders below it, and every project header is included by
# its path from the repository root ("console/numbers.hpp", never "../").
# Prints each forbidden include and exits 1 when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# folder: the folders its files may include
declare -A allowed=(
  [platform]="platform"
  [console]="platform console"
  [loan]="platform console loan"
  [calculator]="platform console loan calculator"
  [schedule]="platform console loan schedule"
  [title]="platform console loan title"
  [typewriter]="platform typewriter"
  [tool]="platform console loan tool"
)
layers="platform console loan calculator schedule title typewriter tool"

status=0
check() {  # file, allowed folders
  local file=$1 ok=$2 line target top
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%\"*}
    case $target in
      ../* | */../* | ./*)
        echo "$file: include by a relative path: $target"
        status=1
        continue
        ;;
    esac
    top=${target%%/*}
    [ "$top" = "$target" ] && continue  # a header beside the file
    case " $layers " in *" $top "*) ;; *) continue ;; esac
    case " $ok " in
      *" $top "*) ;;
      *)
        echo "$file: $target is not below ${file%%/*}"
        status=1
        ;;
    esac
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
}

for layer in $layers; do
  [ -d "$layer" ] || continue
  while IFS= read -r f; do check "$f" "${allowed[$layer]}"; done < <(find "$layer" -name '*.cpp' -o -name '*.hpp' -o -name '*.h')
  # A layer's tests and benchmarks may use what the layer itself may.
  for dir in "tests/$layer"; do
    [ -d "$dir" ] || continue
    while IFS= read -r f; do check "$f" "${allowed[$layer]} tests"; done < <(find "$dir" -name '*.cpp' -o -name '*.hpp')
  done
  for f in bench/"$layer"_*.cpp; do
    [ -f "$f" ] && check "$f" "${allowed[$layer]}"
  done
done
exit $status
