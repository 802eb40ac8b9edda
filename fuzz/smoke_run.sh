#!/usr/bin/env bash
# Runs every fuzz target of a "fuzz" preset build for a short, bounded time:
# first over its seed corpus as it is (so every regression input is replayed),
# then fuzzing a copy of it in a temporary directory.
#   fuzz/smoke_run.sh [build dir] [seconds per target]
# Fails when a target crashes or breaks one of its checks; the input that did
# it is left in the build dir's fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-10}
artifacts="$(pwd)/$build/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  program="$build/fuzz/$target"
  cp -r "$corpus" "$work/$target"
  echo "== $target: replaying $(ls "$corpus" | wc -l) inputs, then fuzzing for ${seconds}s"
  "$program" -artifact_prefix="$artifacts/$target-" "$corpus"/* 2>"$work/$target.replay" ||
    { cat "$work/$target.replay"; exit 1; }
  "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$work/$target" 2>"$work/$target.log" ||
    { tail -n 60 "$work/$target.log"; exit 1; }
  grep -E '^(Done|stat::number_of_executed_units)' "$work/$target.log" || true
done
