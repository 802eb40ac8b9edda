#!/usr/bin/env bash
# Whole-program benchmark of nodrix: generates a 1 MB and a 100 MB nodelist,
# point list and point list in the Boss format in a temporary directory
# (each stating its CRC in its first line, as published lists do), times
# nodrix on them against `cat input > output` and `wc -l input` in the same
# run, and on the nodelist zipped against `unzip -p`, in alternating rounds,
# prints the medians of the elapsed and the processor time and their ratios
# to cat's (unzip's for the zip), then the peak resident memory. Needs zip
# and unzip. cat copies inside the kernel (copy_file_range), so it is no
# floor for a program that reads and writes the bytes: bench/compare_speed.sh
# times two builds against a copy through user space (dd bs=64K).
#
# usage: bench/run_benchmarks.sh [build_dir]   (default: build/bench)
#   Build first with: cmake --workflow --preset bench
#   NODRIX_BENCH_RUNS  timed runs per command (default 15)
#   NODRIX_BENCH_CPU   the core every timed run is pinned to (default 0)
#   NODRIX_BENCH_TMP   where the temporary directory goes (default /dev/shm,
#                      a RAM disk, so that the disk does not take part)
#   NODRIX_BENCH_BEFORE  another nodrix (an older build) timed in the same
#                      run, next to this one, with its own rows
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build/bench}" && pwd)
nodrix=$build/nodrix
gen=$build/bench/nodrix_gen_list
runs=${NODRIX_BENCH_RUNS:-15}
cpu=${NODRIX_BENCH_CPU:-0}
tmp_parent=${NODRIX_BENCH_TMP:-/dev/shm}
[ -d "$tmp_parent" ] && [ -w "$tmp_parent" ] || tmp_parent=${TMPDIR:-/tmp}

for tool in "$nodrix" "$gen"; do
  [ -x "$tool" ] || { echo "missing $tool: run cmake --workflow --preset bench" >&2; exit 1; }
done
for tool in zip unzip gzip; do
  command -v $tool >/dev/null || { echo "missing $tool: apt-get install $tool" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time: apt-get install time" >&2; exit 1; }
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

work=$(mktemp -d "$tmp_parent/nodrix-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# nodrix reads nodrix.cfg from the directory it runs in: this one has none.
cd "$work"

# Writes a list and prints the "key value" summary of it.
generate() { "$gen" "$1" "$2" "$3" >"$3.summary"; }
value() { awk -v k="$2" '$1 == k { print $2 }' "$1.summary"; }

echo "Generating lists in $work ..."
generate nodelist 1M n1.ndl
generate nodelist 100M n100.ndl
generate points 1M p1.pnt
generate points 100M p100.pnt
generate boss 1M b1.pnt
generate boss 100M b100.pnt
last_net=$(value n100.ndl last-net)
last_region=$(value n100.ndl last-region)
echo "100 MB nodelist: $(value n100.ndl lines) lines, last region $last_region, last net $last_net"
echo "100 MB point list: $(value p100.pnt lines) lines"
echo "100 MB Boss-format point list: $(value b100.pnt lines) lines"
for size in 1 100; do
  zip -q "n$size.zip" "n$size.ndl"
  gzip -c "n$size.ndl" >"n$size.gz"
done

# name|command: the command runs in sh, its console output is dropped.
cases=(
  "cat nodelist|cat n100.ndl > copy.out"
  "wc -l nodelist|wc -l n100.ndl"
  "nodrix 00|$nodrix n100.ndl all.out 00"
  "nodrix --no-crc 00|$nodrix --no-crc n100.ndl all.out 00"
  "nodrix region $last_region (last)|$nodrix n100.ndl region.out $last_region"
  "nodrix net $last_net (last)|$nodrix n100.ndl net.out $last_net"
  "unzip -p nodelist|unzip -p n100.zip > /dev/null"
  "nodrix zipped 00|$nodrix n100.zip all.out 00"
  "cat point list|cat p100.pnt > copy.out"
  "nodrix point list|$nodrix p100.pnt points.out"
  "cat Boss-format list|cat b100.pnt > copy.out"
  "nodrix Boss-format list|$nodrix b100.pnt boss.out"
  "nodrix 00 -p 1 MB point list|$nodrix n100.ndl all.out 00 -p b1.pnt"
  "nodrix 00 -p 100 MB point list|$nodrix n100.ndl all.out 00 -p b100.pnt"
)
before=${NODRIX_BENCH_BEFORE:-}
if [ -n "$before" ]; then
  before=$(realpath "$before")
  cases=(
    "cat nodelist|cat n100.ndl > copy.out"
    "before: nodrix 00|$before n100.ndl all.out 00"
    "nodrix 00|$nodrix n100.ndl all.out 00"
    "before: nodrix region (last)|$before n100.ndl region.out $last_region"
    "nodrix region $last_region (last)|$nodrix n100.ndl region.out $last_region"
    "before: nodrix net (last)|$before n100.ndl net.out $last_net"
    "nodrix net $last_net (last)|$nodrix n100.ndl net.out $last_net"
    "cat point list|cat p100.pnt > copy.out"
    "before: nodrix point list|$before p100.pnt points.out"
    "nodrix point list|$nodrix p100.pnt points.out"
    "cat Boss-format list|cat b100.pnt > copy.out"
    "before: nodrix Boss-format list|$before b100.pnt boss.out"
    "nodrix Boss-format list|$nodrix b100.pnt boss.out"
  )
fi

# Every command runs once per round, in the order of `cases`, so that each
# is timed next to the copy of its list under the same load; bash's `time`
# gives the elapsed time and the processor time (user and system, to the
# millisecond) of each run.
# Each run writes a new table, as the weekly run on a new list does: the
# tables are removed, untimed, before it (a table replaced by the same bytes
# is left as it is, which would time that comparison instead).
TIMEFORMAT='%R %U %S'
times=$work/times
: >"$times"
for entry in "${cases[@]}"; do sh -c "${entry#*|}" >/dev/null; done  # warm-up
for ((round = 0; round < runs; round++)); do
  for ((c = 0; c < ${#cases[@]}; c++)); do
    command=${cases[c]#*|}
    rm -f ./*.out
    { time "${pin[@]}" sh -c "$command" >/dev/null; } 2>"$work/one"
    echo "$c $(cat "$work/one")" >>"$times"
  done
done

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The median elapsed time and the median processor time of case `c`.
medians_of() {
  echo "$(awk -v c="$1" '$1 == c { print $2 }' "$times" | median)" \
    "$(awk -v c="$1" '$1 == c { print $3 + $4 }' "$times" | median)"
}

echo
echo "Elapsed and processor time, median of $runs alternating rounds, pinned to core $cpu:"
echo
printf '| %-32s | %10s | %10s | %10s | %10s |\n' "command (100 MB input)" "elapsed s" "x cat" \
  "cpu s" "cpu x cat"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..34})" "$(printf -- '-%.0s' {1..12})" \
  "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..12})"
floor=""
cpu_floor=""
for ((c = 0; c < ${#cases[@]}; c++)); do
  name=${cases[c]%%|*}
  read -r t cpu_time < <(medians_of "$c")
  # Each list is compared with the copy of the same list, a zipped one
  # with unzip's.
  case $name in cat* | unzip*) floor=$t cpu_floor=$cpu_time ;; esac
  ratio=$(awk -v t="$t" -v f="$floor" 'BEGIN { printf "%.2f", t / f }')
  cpu_ratio=$(awk -v t="$cpu_time" -v f="$cpu_floor" 'BEGIN { printf "%.2f", t / f }')
  printf '| %-32s | %10.4f | %10s | %10.4f | %10s |\n' "$name" "$t" "$ratio" "$cpu_time" \
    "$cpu_ratio"
done

# Peak resident memory in KiB of one command.
peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { print $2 + 0 }'
}

echo
echo "Peak resident memory (/usr/bin/time -v):"
echo
printf '| %-32s | %10s | %10s |\n' "command" "1 MB KiB" "100 MB KiB"
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..34})" "$(printf -- '-%.0s' {1..12})" \
  "$(printf -- '-%.0s' {1..12})"
printf '| %-32s | %10s | %10s |\n' "nodrix 00" \
  "$(peak_kib "$nodrix" n1.ndl all.out 00)" "$(peak_kib "$nodrix" n100.ndl all.out 00)"
printf '| %-32s | %10s | %10s |\n' "nodrix zipped 00" \
  "$(peak_kib "$nodrix" n1.zip all.out 00)" "$(peak_kib "$nodrix" n100.zip all.out 00)"
printf '| %-32s | %10s | %10s |\n' "nodrix gzipped 00" \
  "$(peak_kib "$nodrix" n1.gz all.out 00)" "$(peak_kib "$nodrix" n100.gz all.out 00)"
printf '| %-32s | %10s | %10s |\n' "nodrix point list" \
  "$(peak_kib "$nodrix" p1.pnt points.out)" "$(peak_kib "$nodrix" p100.pnt points.out)"
printf '| %-32s | %10s | %10s |\n' "nodrix Boss-format list" \
  "$(peak_kib "$nodrix" b1.pnt boss.out)" "$(peak_kib "$nodrix" b100.pnt boss.out)"
printf '| %-32s | %10s | %10s |\n' "nodrix 00 -p 1 MB point list" \
  "$(peak_kib "$nodrix" n1.ndl all.out 00 -p b1.pnt)" "$(peak_kib "$nodrix" n100.ndl all.out 00 -p b1.pnt)"
printf '| %-32s | %10s | %10s |\n' "cat (for scale)" \
  "$(peak_kib cat n1.ndl)" "$(peak_kib cat n100.ndl)"
