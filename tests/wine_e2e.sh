#!/usr/bin/env bash
# The end-to-end tests against nodrix.exe under Wine: the Linux test
# program starts `wine64 nodrix.exe ...` for every run. The tests that
# only POSIX can run skip themselves under Wine (their fixtures derive from
# PosixOnlyTest, tests/e2e.h, and end in "PosixTest"); then an interrupted
# run is checked the Windows way (a Ctrl-C event, and the process killed).
#
# usage: tests/wine_e2e.sh <nodrix_e2e_tests> <nodrix.exe>
#   NODRIX_LAUNCHER  Wine's launcher (default /usr/lib/wine/wine64)
set -euo pipefail

[ $# -eq 2 ] || { sed -n 2,10p "$0" >&2; exit 2; }
tests=$(realpath "$1")
exe=$(realpath "$2")
export NODRIX_PROGRAM=$exe
export NODRIX_LAUNCHER=${NODRIX_LAUNCHER:-/usr/lib/wine/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
# Wine reads the names of the command line and of files in the locale's
# character set: UTF-8, as the tests write them. Its ANSI code page is then
# 1252.
export LC_ALL=C.UTF-8

# A warm Wine server for the whole run: each start of nodrix.exe then
# takes milliseconds instead of seconds.
wineserver=$(dirname "$NODRIX_LAUNCHER")/wineserver
"$wineserver" -p60 2>/dev/null || true

"$tests" --gtest_brief=1

# An interrupted run: nodrix.exe reads a pipe that never ends, so the
# interrupt finds it halfway, with its temporary file written.
work=$(mktemp -d "${TMPDIR:-/tmp}/nodrix-wine.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkfifo fifo
{
  printf 'Boss,2:461/12\r\n'
  for ((i = 1; i <= 1000; i++)); do printf 'Point,%d,Station,Town,Ivan_Petrov,7-000,300,XA\r\n' "$i"; done
} >part
failed=0
# interrupt <signal> <expected exit status> <temporary file left: yes/no>
interrupt() {
  local sig=$1 want=$2 temp_left=$3 pid status=0
  printf 'old\r\n\x1a' >out
  exec 3<>fifo
  cat part >&3
  "$NODRIX_LAUNCHER" "$exe" fifo out >console &
  pid=$!
  # The temporary file holds the first alias lines once the run is halfway.
  for ((i = 0; i < 200; i++)); do
    compgen -G '.nodrix-*' >/dev/null && [ -s "$(compgen -G '.nodrix-*' | head -1)" ] && break
    sleep 0.05
  done
  kill "-$sig" "$pid"
  wait "$pid" || status=$?
  exec 3>&-
  local left=no
  compgen -G '.nodrix-*' >/dev/null && left=yes
  if [ "$status" != "$want" ] || ! cmp -s out <(printf 'old\r\n\x1a') || [ "$left" != "$temp_left" ]; then
    echo "FAILED: SIG$sig: status $status (want $want), temporary file left: $left (want $temp_left)"
    od -c out | head -3
    failed=1
  else
    echo "OK: SIG$sig: the old output byte for byte, status $status, temporary file left: $left"
  fi
  rm -f .nodrix-*
}
# Wine turns SIGINT into a Ctrl-C event: the handler removes the temporary
# file and the process ends with STATUS_CONTROL_C_EXIT (its low byte, 58).
interrupt INT 58 no
# A killed process removes nothing, but the output is not touched before
# the run has succeeded.
interrupt KILL 137 yes
exit "$failed"
