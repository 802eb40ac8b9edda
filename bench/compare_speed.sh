#!/usr/bin/env bash
# Whole-program speed of two nodrix builds, side by side: generates a 100 MB
# nodelist, point list and point list in the Boss format in a temporary
# directory in memory, zips the nodelist, and times both builds on each kind
# of run in alternating rounds (which build goes first changes from round to
# round), next to a copy of the same list through user space
# (`dd bs=64K if=list of=copy`: read and written 64 KiB at a time, as nodrix
# does). Before each timed run its table (or copy) is removed, untimed: a
# table that would be replaced by the same bytes is left as it is, which
# would time that comparison instead. Prints the median elapsed times, the
# ratio of the build after to the build before, and the ratio of each build
# to dd; exits 1 when a build fails a run or the two write different tables.
#
# cat is not timed: it copies a file to a file inside the kernel
# (copy_file_range), so its bytes never pass through user space, and it is
# no floor for a program that reads and writes them.
#
# usage: bench/compare_speed.sh BEFORE_NODRIX [AFTER_NODRIX]
#   AFTER_NODRIX  default: build/bench/nodrix of this tree, whose list
#                 generator (build/bench/bench/nodrix_gen_list) makes the lists;
#                 build it with: cmake --workflow --preset bench
#   NODRIX_BENCH_RUNS  timed rounds (default 15, at least 15)
#   NODRIX_BENCH_CPU   the core every timed run is pinned to (default 0)
#   NODRIX_BENCH_TMP   where the temporary directory goes (default /dev/shm)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: bench/compare_speed.sh BEFORE_NODRIX [AFTER_NODRIX]" >&2; exit 2; }
before=$(realpath "$1")
after=$(realpath "${2:-$repo/build/bench/nodrix}")
gen=$repo/build/bench/bench/nodrix_gen_list
runs=${NODRIX_BENCH_RUNS:-15}
cpu=${NODRIX_BENCH_CPU:-0}
tmp_parent=${NODRIX_BENCH_TMP:-/dev/shm}
[ -d "$tmp_parent" ] && [ -w "$tmp_parent" ] || tmp_parent=${TMPDIR:-/tmp}

[ "$runs" -ge 15 ] || { echo "NODRIX_BENCH_RUNS: at least 15 rounds" >&2; exit 2; }
for tool in "$before" "$after" "$gen"; do
  [ -x "$tool" ] || { echo "missing $tool: run cmake --workflow --preset bench" >&2; exit 1; }
done
command -v zip >/dev/null || { echo "missing zip: apt-get install zip" >&2; exit 1; }
[ -n "${EPOCHREALTIME:-}" ] || { echo "needs bash 5 (EPOCHREALTIME)" >&2; exit 1; }
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

work=$(mktemp -d "$tmp_parent/nodrix-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT
# nodrix reads nodrix.cfg from the directory it runs in: this one has none.
cd "$work"

echo "Generating 100 MB lists in $work ..."
"$gen" nodelist 100M n100.ndl >n100.summary
"$gen" points 100M p100.pnt >/dev/null
"$gen" boss 100M b100.pnt >/dev/null
zip -q n100.zip n100.ndl
last_net=$(awk '$1 == "last-net" { print $2 }' n100.summary)

# name|list that dd copies|the arguments of nodrix. A zipped list is
# compared with the copy of the list it holds.
kinds=(
  "00 on a nodelist|n100.ndl|n100.ndl table.out 00"
  "net $last_net (near the end)|n100.ndl|n100.ndl table.out $last_net"
  "point list|p100.pnt|p100.pnt table.out"
  "Boss-format point list|b100.pnt|b100.pnt table.out"
  "zipped nodelist, 00|n100.ndl|n100.zip table.out 00"
)

# Runs one command of kind `k`: dd, before or after, its output dropped.
run() {
  local k=$1 who=$2 rest list args
  rest=${kinds[k]#*|}
  list=${rest%%|*}
  read -ra args <<<"${rest#*|}"
  case $who in
    dd) "${pin[@]}" dd bs=64K if="$list" of=copy.out status=none ;;
    before) "${pin[@]}" "$before" "${args[@]}" >/dev/null ;;
    after) "${pin[@]}" "$after" "${args[@]}" >/dev/null ;;
  esac
}

# The elapsed seconds of one run, on no table and no copy.
timed() {
  rm -f ./*.out
  local start=$EPOCHREALTIME
  run "$@" || { echo "failed: $2 on ${kinds[$1]%%|*}" >&2; exit 1; }
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# A run of each first, untimed: both builds must write the same table.
for ((k = 0; k < ${#kinds[@]}; k++)); do
  rm -f ./*.out
  run "$k" before || { echo "failed: before on ${kinds[k]%%|*}" >&2; exit 1; }
  mv table.out before.table
  run "$k" after || { echo "failed: after on ${kinds[k]%%|*}" >&2; exit 1; }
  cmp -s table.out before.table || { echo "different tables: ${kinds[k]%%|*}" >&2; exit 1; }
  rm -f before.table
done

times=$work/times
: >"$times"
for ((round = 0; round < runs; round++)); do
  if ((round % 2 == 0)); then order=(dd before after); else order=(after before dd); fi
  for ((k = 0; k < ${#kinds[@]}; k++)); do
    for who in "${order[@]}"; do
      t=$(timed "$k" "$who") || exit 1
      echo "$k $who $t" >>"$times"
    done
  done
done

# The median of the elapsed times of kind `k` run by `who`.
median() {
  awk -v k="$1" -v w="$2" '$1 == k && $2 == w { print $3 }' "$times" | sort -n |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

echo
echo "Elapsed seconds, median of $runs alternating rounds, pinned to core $cpu"
echo "before: $before"
echo "after:  $after"
echo
printf '| %-30s | %8s | %8s | %8s | %12s | %9s | %9s |\n' "run (100 MB list)" "dd" "before" \
  "after" "after/before" "before/dd" "after/dd"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..10})" \
  "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..14})" \
  "$(printf -- '-%.0s' {1..11})" "$(printf -- '-%.0s' {1..11})"
for ((k = 0; k < ${#kinds[@]}; k++)); do
  d=$(median "$k" dd)
  b=$(median "$k" before)
  a=$(median "$k" after)
  printf '| %-30s | %8.4f | %8.4f | %8.4f | %12s | %9s | %9s |\n' "${kinds[k]%%|*}" "$d" "$b" "$a" \
    "$(ratio "$a" "$b")" "$(ratio "$b" "$d")" "$(ratio "$a" "$d")"
done
echo
echo "dd: dd bs=64K if=list of=copy, a copy through user space (for the zipped"
echo "list, of the nodelist it holds). cat copies inside the kernel"
echo "(copy_file_range) and is no floor for a program that reads its input."
