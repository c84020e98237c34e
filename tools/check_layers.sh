#!/usr/bin/env bash
# Checks the rules between the layers: each layer may include and link only
# itself and the layers below it, and every project header is included by its
# path from the repository root ("console/numbers.hpp", never "../").
#
# Checked: the sources of every layer; the tests of each layer (tests/<layer>/)
# with what the layer may use and the test kit; the test kit (tests/support/);
# the fuzz targets; the benchmarks (bench/<layer>_*, with what their layer may
# use); and the libraries that each CMake target of a layer and of fuzz/ links.
# Prints each forbidden include or link and exits 1 when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# layer: the layers its files may include and its targets may link.
declare -A allowed=(
  [platform]="platform"
  [numbers]="numbers"
  [console]="platform numbers console"
  [loan]="numbers loan"
  [loan_screens]="platform numbers console loan loan_screens"
  [calculator]="platform numbers console loan loan_screens calculator"
  [schedule]="platform numbers console loan loan_screens schedule"
  [title]="platform numbers console loan title"
  [typewriter]="platform typewriter"
  [tool]="platform numbers console loan tool"
  # The test kit stands on the layers below the programs.
  [support]="platform numbers console loan support"
  # The fuzz targets: parsers and decoders of the layers below the programs,
  # and the tool's printer model.
  [fuzz]="platform numbers console loan tool"
  # Tests across deliverables.
  [system]="platform numbers console loan loan_screens calculator schedule title typewriter tool support"
  # The plain programs among the benchmarks.
  [bench]=""
)
layers="platform numbers console loan loan_screens calculator schedule title typewriter tool support"
# The folders of the layers' sources, from the bottom up.
folders="platform console loan calculator schedule title typewriter tool"

# The files of console/ that make up the number library, and those of loan/
# that make up the screens both loan programs share.
numberFiles="numbers number_decimal number_functions number_internal templates run_error text answer_fields"
loanScreenFiles="frequency_menu payment_refusal"

# The layer of a project path, into $layer: "console/templates.hpp" is numbers,
# "bench/loan_engine_bench.cpp" loan, "tests/support/x.hpp" and "support/x.hpp" support.
layerOf() {
  local path=${1#tests/} top base candidate
  top=${path%%/*}
  base=${path##*/}
  base=${base%.*}
  case $top in
    console)
      case " $numberFiles " in *" $base "*) top=numbers ;; esac
      ;;
    loan)
      case " $loanScreenFiles " in *" $base "*) top=loan_screens ;; esac
      ;;
    bench)
      top=bench
      for candidate in loan_screens $layers; do
        case $base in "$candidate"_*)
          top=$candidate
          break
          ;;
        esac
      done
      ;;
  esac
  layer=$top
}

status=0
refuse() {
  echo "$1"
  status=1
}

# checkIncludes <allowed layers> <checked under> <files>...: the includes of
# the files. "own" for both: each file with what its own layer may use;
# "own+support": also the test kit.
checkIncludes() {
  local ok=$1 as=$2 line file target fileOk fileAs
  shift 2
  [ $# -gt 0 ] || return 0
  while IFS= read -r line; do
    file=${line%%:*}
    target=${line#*\"}
    target=${target%%\"*}
    case $target in
      ../* | */../* | ./*)
        refuse "$file: include by a relative path: $target"
        continue
        ;;
    esac
    [ "${target%%/*}" = "$target" ] && continue # a header beside the file
    fileOk=$ok
    fileAs=$as
    case $ok in
      own*)
        layerOf "$file"
        fileAs=$layer
        fileOk=${allowed[$layer]}
        [ "$ok" = own+support ] && [ "$layer" != bench ] && fileOk="$fileOk support"
        ;;
    esac
    layerOf "$target"
    case " $layers " in *" $layer "*) ;; *) continue ;; esac
    case " $fileOk " in
      *" $layer "*) ;;
      *) refuse "$file: $target is not below $fileAs" ;;
    esac
  done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$@" || true)
}

sources() { find "$@" \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) | sort; }

# The layers' own sources, each file under its own layer.
for folder in $folders; do
  [ -d "$folder" ] || continue
  mapfile -t files < <(sources "$folder")
  checkIncludes own own "${files[@]}"
done

# The tests of a layer use what the layer may, the test kit and the helpers
# beside them (tests/<layer>/x.hpp, included as "<layer>/x.hpp").
for folder in tests/*/; do
  folder=${folder%/}
  name=${folder#tests/}
  case $name in
    support | system) ok=${allowed[$name]} ;;
    *)
      if [ -z "${allowed[$name]+set}" ]; then
        refuse "$folder: the tests of no layer"
        continue
      fi
      ok="${allowed[$name]} support"
      ;;
  esac
  mapfile -t files < <(sources "$folder")
  checkIncludes "$ok" "$folder" "${files[@]}"
done

if [ -d fuzz ]; then
  mapfile -t files < <(sources fuzz)
  checkIncludes "${allowed[fuzz]}" fuzz "${files[@]}"
fi

# A benchmark uses what its layer may, and the measuring helpers of the tests;
# one of no layer (the plain programs) uses no layer.
if [ -d bench ]; then
  mapfile -t files < <(sources bench)
  checkIncludes own+support own "${files[@]}"
fi

# The layer of each library of the layers' folders: a library is of its
# folder's layer (tool_printout and pdf_writer are the tool's), numbers and
# loan_screens of their own; a program's library has its folder's name.
declare -A libraryLayer=([numbers]=numbers [loan_screens]=loan_screens)
for folder in $folders; do
  [ -f "$folder/CMakeLists.txt" ] || continue
  libraryLayer[$folder]=$folder
  while IFS= read -r lib; do
    [ -n "${libraryLayer[$lib]+set}" ] || libraryLayer[$lib]=$folder
  done < <(grep -oE 'add_library\([A-Za-z0-9_]+' "$folder/CMakeLists.txt" | sed 's/add_library(//')
done

# The libraries the CMake targets of a folder link: target_link_libraries(<target>
# ...), where a library target is of its own layer and any other target of the
# folder's, and vel_program(<binary> LINKS ...), the program of the folder.
checkLinks() { # CMakeLists.txt, the folder's layer
  local file=$1 folder=$2 call target libs lib owner layer
  while IFS= read -r call; do
    call=${call#*(}
    call=${call%)}
    read -r target libs <<<"$call"
    owner=${libraryLayer[$target]:-$folder}
    case " $call " in *" LINKS "*) libs=${call#* LINKS } ;; esac
    for lib in $libs; do
      case $lib in PUBLIC | PRIVATE | INTERFACE | *::* | *'${'*) continue ;; esac
      layer=${libraryLayer[$lib]:-}
      [ -n "$layer" ] || continue
      case " ${allowed[$owner]} " in
        *" $layer "*) ;;
        *) refuse "$file: $target links $lib, which is not below $owner" ;;
      esac
    done
  done < <(tr '\n' ' ' <"$file" | grep -oE '(target_link_libraries|vel_program)\([^)]*\)' || true)
}

for folder in $folders fuzz; do
  [ -f "$folder/CMakeLists.txt" ] && checkLinks "$folder/CMakeLists.txt" "$folder"
done
exit $status
