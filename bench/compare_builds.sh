#!/usr/bin/env bash
# Byte-for-byte comparison of two nodrix builds: runs both on the same
# inputs and compares the output file (or its absence), the console output
# (its line ends made alike) and the exit status of every run. Inputs: generated 1 MB lists with every
# kind of selector (00, first and last region, first and last net, a net in
# the middle, one that is absent, the point list), the lists in examples/,
# and mutated lists (see mutate_list.py), each with and without a
# nodrix.cfg holding unusual templates, long ones, empty ones, or switching
# to appending onto an existing output; the 1 MB nodelist zipped and
# gzipped (with a build that unpacks them). The generated lists state their CRC
# in their first line; the bases of the mutations state none, so that a
# mutation is converted rather than refused. NODRIX_COMPARE_CRC=0 takes the
# CRC out of every list and leaves out the packed and damaged ones, to
# compare with a build that reads neither. NODRIX_COMPARE_NEUTRALISE=1
# compares with a build that reads entries the older way: each list is
# first put through neutralise_list.py (the lines whose address is not
# numbers alone, or that name no sysop, taken out or put in their plain
# form), and the line that says why under " Nothing to do!", which such a
# build does not write, is taken out of the new build's console.
#
# usage: bench/compare_builds.sh <old nodrix> <new nodrix> [list@selector ...]
#   list@selector  further runs on a list of your own ("list@" for a point
#                  list); each is run with no nodrix.cfg and with the others
#   NODRIX_COMPARE_MUTATIONS  mutated lists (default 300)
#   NODRIX_COMPARE_NEUTRALISE 1: lists neutralised, reasons dropped (see above)
#   NODRIX_GEN_LIST           the list generator (default build/bench/bench/nodrix_gen_list)
#   NODRIX_NEW_LAUNCHER       a program that runs the new build, e.g.
#                             /usr/lib/wine/wine64 for nodrix.exe (the list is
#                             then given by a name relative to the run's
#                             directory, as a Windows program takes it)
# Needs python3 for the mutations. Exit status 1 when any run differs; the
# differing cases are listed and kept in the printed directory.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { sed -n 2,22p "$0" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
mutations=${NODRIX_COMPARE_MUTATIONS:-300}
gen=${NODRIX_GEN_LIST:-$repo/build/bench/bench/nodrix_gen_list}
launcher=${NODRIX_NEW_LAUNCHER:-}
for tool in "$old" "$new" "$gen"; do
  [ -x "$tool" ] || { echo "missing $tool (cmake --workflow --preset bench builds the generator)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/nodrix-compare.XXXXXX")
keep=0
trap '[ "$keep" = 1 ] || rm -rf "$work"' EXIT
mkdir -p "$work/lists" "$work/cfg" "$work/differ"

# The configurations: a name, and the file's bytes (printf format).
cfg() { printf "$2" >"$work/cfg/$1"; }
long=$(printf 'x%.0s' $(seq 230))
cfg examples "$(sed 's/%/%%/g' "$repo/examples/nodrix.cfg")\n"
cfg unusual 'For_Point &surname_&zone:&net/&node.&point &fullname &station &fullname\r\nFor_Node &station &point &net/&node &surname (&fullname) &zone&zone\r\n'
cfg long "For_Point $long &fullname &station &surname\r\nFor_Node &node $long &fullname &surname &station\r\n"
cfg empty 'For_Point \r\nFor_Node \r\n'
cfg append '\xef\xbb\xbfReRecordingOutFile no\nFor_Node &zone:&net/&node_&surname\nFor_Point &point &fullname\n'

runs=0
differ=0
neutralise=${NODRIX_COMPARE_NEUTRALISE:-0}
# compare <list> <selector ("" for a point list)> <configuration or "">
compare() {
  local list=$1 sel=$2 cfgname=$3 side dir
  if [ "$neutralise" = 1 ] && [[ $list != *.zip && $list != *.gz ]]; then
    python3 "$repo/bench/neutralise_list.py" "$list" "$work/lists/neutral.lst" \
      "$([ -z "$sel" ] && echo points || echo nodelist)"
    list=$work/lists/neutral.lst
  fi
  for side in old new; do
    dir=$work/$side
    rm -rf "$dir"
    mkdir "$dir"
    [ -z "$cfgname" ] || cp "$work/cfg/$cfgname" "$dir/nodrix.cfg"
    # Appending needs an output to append to; it ends with a Ctrl-Z.
    [ "$cfgname" != append ] || printf 'old line\r\n\x1a' >"$dir/out.txt"
    local prog=($old)
    [ "$side" = new ] && prog=($launcher $new)
    # The list by a relative name, the same for both sides.
    local args=("../lists/$(basename "$list")" out.txt)
    [ -z "$sel" ] || args+=("$sel")
    # A failed run is compared too: its status is kept, not taken as the
    # script's own failure.
    (cd "$dir" && { code=0; "${prog[@]}" "${args[@]}" </dev/null >console 2>&1 || code=$?
                    echo $code >status; })
  done
  runs=$((runs + 1))
  # Console lines end as the platform ends them (LF on POSIX, CR LF on
  # Windows): they are compared with their line ends made alike.
  sed -i 's/\r$//' "$work/old/console" "$work/new/console"
  [ "$neutralise" = 0 ] || sed -i '/^ Nothing to do!\r\?$/{n;/^  /d;}' "$work/new/console"
  if cmp -s "$work/old/console" "$work/new/console" && cmp -s "$work/old/status" "$work/new/status" &&
     { [ ! -e "$work/old/out.txt" ] && [ ! -e "$work/new/out.txt" ] ||
       cmp -s "$work/old/out.txt" "$work/new/out.txt"; }; then
    return
  fi
  differ=$((differ + 1))
  keep=1
  echo "DIFFERS: $list selector '${sel}' config '${cfgname:-none}'"
  cp -r "$work/old" "$work/differ/$differ.old"
  cp -r "$work/new" "$work/differ/$differ.new"
}

configs=("" examples unusual long empty append)
value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }

# Takes the CRC out of the first line of the list $1: it states none then.
drop_crc() { sed -i '1s/ : [0-9]\{5\}\r$/\r/' "$1"; }
keep_crc=${NODRIX_COMPARE_CRC:-1}

echo "generated lists ..."
"$gen" nodelist 1M "$work/lists/n1.ndl" >"$work/lists/n1.sum"
"$gen" points 1M "$work/lists/p1.pnt" >/dev/null
[ "$keep_crc" = 1 ] || { drop_crc "$work/lists/n1.ndl"; drop_crc "$work/lists/p1.pnt"; }
s=$work/lists/n1.sum
selectors=(00 "$(value "$s" first-region)" "$(value "$s" last-region)" "$(value "$s" first-net)"
           "$(value "$s" last-net)" $(( ($(value "$s" first-net) + $(value "$s" last-net)) / 2 )) 99999)
for c in "${configs[@]}"; do
  for sel in "${selectors[@]}"; do compare "$work/lists/n1.ndl" "$sel" "$c"; done
  compare "$work/lists/p1.pnt" "" "$c"
done
if [ "$keep_crc" = 1 ]; then
  echo "packed lists ..."
  python3 - "$work/lists/n1.ndl" "$work/lists/n1.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
    z.write(sys.argv[1], "N1.NDL")
PY
  gzip -c -n "$work/lists/n1.ndl" >"$work/lists/n1.gz"
  for packed in n1.zip n1.gz; do
    for sel in 00 "${selectors[3]}"; do compare "$work/lists/$packed" "$sel" ""; done
  done
  echo "a damaged list ..."
  cp "$work/lists/n1.ndl" "$work/lists/damaged.ndl"
  printf 'X' | dd of="$work/lists/damaged.ndl" bs=1 seek=600000 conv=notrunc status=none
  for c in "" append; do
    for sel in "${selectors[@]}"; do compare "$work/lists/damaged.ndl" "$sel" "$c"; done
  done
fi

echo "example lists ..."
cp "$repo/examples/nodelist.ndl" "$repo/examples/points.pnt" "$work/lists/"
for c in "${configs[@]}"; do
  for sel in 00 2 46 47 461 462 471 999; do compare "$work/lists/nodelist.ndl" "$sel" "$c"; done
  compare "$work/lists/points.pnt" "" "$c"
done

echo "$mutations mutated lists ..."
"$gen" nodelist 200K "$work/lists/n200.ndl" 7 >"$work/lists/n200.sum"
"$gen" points 100K "$work/lists/p100.pnt" 7 >/dev/null
drop_crc "$work/lists/n200.ndl"
drop_crc "$work/lists/p100.pnt"
s=$work/lists/n200.sum
msel=(00 "$(value "$s" first-region)" "$(value "$s" last-region)" "$(value "$s" first-net)"
      "$(value "$s" last-net)" 99999)
bases=("$work/lists/n200.ndl" "$work/lists/p100.pnt" "$work/lists/nodelist.ndl" "$work/lists/points.pnt")
for ((i = 1; i <= mutations; i++)); do
  base=${bases[i % 4]}
  python3 "$repo/bench/mutate_list.py" "$base" "$work/lists/m.lst" "$i"
  case $base in
    *.pnt) sel="" ;;
    */nodelist.ndl) ex=(00 46 461 471 2); sel=${ex[i % 5]} ;;
    *) sel=${msel[i % 6]} ;;
  esac
  compare "$work/lists/m.lst" "$sel" "${configs[i % 6]}"
  compare "$work/lists/m.lst" "$sel" ""
done

n=0
for extra in "$@"; do
  n=$((n + 1))
  cp "${extra%@*}" "$work/lists/extra$n.lst"
  for c in "" unusual long append; do compare "$work/lists/extra$n.lst" "${extra##*@}" "$c"; done
done

echo "runs: $runs, identical: $((runs - differ)), differing: $differ"
[ "$differ" = 0 ] || { echo "kept in $work/differ"; exit 1; }
