#!/usr/bin/env bash
# Checks what a user gets from a build of nodrix:
#  - `cmake --install` into a staging prefix puts exactly the program, the
#    manual page and the changelog (both gzipped with -9n), the copyright file
#    and the example files there, and the installed program runs;
#  - the copyright file is in Debian's machine-readable format and carries the
#    copyright line and the terms of LICENSE, and the changelog's latest entry
#    is for the project's version;
#  - the manual page renders without a single groff warning, carries the
#    project's version and quotes the program's own console and error lines;
#  - the Debian package holds the same files under /usr, owned by root, with
#    the right control fields, and its program converts its example nodelist.
#
# Usage: tests/packaging_test.sh <build dir> [<package.deb>]
# Without a package the script builds one with cpack in a scratch directory.
# Needs cmake, groff and dpkg-deb (and cpack when no package is given).
# Prints every failed check and exits 1 when there was one.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <build dir> [<package.deb>]" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
deb=${2:+$(cd "$(dirname "$2")" && pwd)/$(basename "$2")}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The files that are installed, relative to the prefix, and their sources.
# A gzipped file's source is what it must hold, compressed by `gzip -9n`.
installed=(
  bin/nodrix
  share/doc/nodrix/changelog.gz
  share/doc/nodrix/copyright
  share/doc/nodrix/examples/nodelist.ndl
  share/doc/nodrix/examples/nodrix.cfg
  share/doc/nodrix/examples/points.pnt
  share/man/man1/nodrix.1.gz
)
source_of() {
  case "$1" in
    share/man/man1/nodrix.1.gz) echo "$source_dir/docs/nodrix.1" ;;
    share/doc/nodrix/changelog.gz) echo "$source_dir/cmake/debian/changelog" ;;
    share/doc/nodrix/examples/*) echo "$source_dir/examples/${1##*/}" ;;
  esac
}

# Checks the copyright file $1: the header of the machine-readable format,
# and one paragraph for all files with the copyright line and the terms of
# LICENSE (indented by a blank, empty lines written as " .").
check_copyright() {
  local file=$1 what=$2 licence="$source_dir/LICENSE" holder terms
  [ "$(sed -n 1p "$file")" = \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "$what: the copyright file does not start with the Format line"
  grep -qx "Upstream-Name: nodrix" "$file" || fail "$what: the copyright file names no nodrix"
  grep -qx "Files: \*" "$file" || fail "$what: the copyright file has no paragraph for all files"
  holder=$(sed -n 's/^Copyright (c) //p' "$licence")
  grep -qxF "Copyright: $holder" "$file" ||
    fail "$what: the copyright file lacks 'Copyright: $holder'"
  terms=$(sed -n '/^License: Expat$/,$p' "$file" | sed 1d)
  ! grep -q '^ *$' <<<"$terms" ||
    fail "$what: the licence in the copyright file has an empty line, not \" .\""
  terms=$(sed 's/^ //; s/^\.$//' <<<"$terms")
  [ "$terms" = "$(sed -n '/^Permission is hereby granted/,$p' "$licence")" ] ||
    fail "$what: the licence in the copyright file differs from LICENSE"
}

project_version=$(sed -n 's/^project(nodrix VERSION \([0-9.]*\).*/\1/p' \
                  "$source_dir/CMakeLists.txt")
maintainer=$(sed -n 's/^NODRIX_MAINTAINER:STRING=//p' "$build_dir/CMakeCache.txt")
[ -n "$project_version" ] || fail "no project version found in CMakeLists.txt"
[ -n "$maintainer" ] || fail "no NODRIX_MAINTAINER in $build_dir/CMakeCache.txt"

# The alias lines the example lists must give (0xFF is the hard blank).
point_line=$(printf '2:461/12.1 12.1\377Ivan\377Petrov\r')
node_line=$(printf '2:461/0 0\377Bob\377Stone\r')

# Checks that the tree under $1 (a prefix) holds the installed files and
# nothing else, that each is a copy of its source and that the program runs.
check_tree() {
  local root=$1 what=$2 rel src
  local expected actual
  expected=$(printf '%s\n' "${installed[@]}")
  actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  [ "$actual" = "$expected" ] ||
    fail "$what: files are"$'\n'"$actual"$'\n'"expected"$'\n'"$expected"
  for rel in "${installed[@]}"; do
    src=$(source_of "$rel")
    [ -n "$src" ] && [ -f "$root/$rel" ] || continue
    if [[ "$rel" == *.gz ]]; then
      gzip -9n -c "$src" | cmp -s - "$root/$rel" ||
        fail "$what: $rel is not $src compressed by gzip -9n"
    elif ! cmp -s "$src" "$root/$rel"; then
      fail "$what: $rel differs from $src"
    fi
  done
  if [ -f "$root/share/doc/nodrix/copyright" ]; then
    check_copyright "$root/share/doc/nodrix/copyright" "$what"
  fi
  [ -x "$root/bin/nodrix" ] || { fail "$what: bin/nodrix is not executable"; return; }

  local status=0
  "$root/bin/nodrix" >/dev/null || status=$?
  [ "$status" -eq 2 ] || fail "$what: nodrix without arguments exited $status, not 2"

  local run="$scratch/run-$what" examples="$root/share/doc/nodrix/examples"
  mkdir -p "$run"
  (cd "$run" && "$root/bin/nodrix" "$examples/points.pnt" points.txt >/dev/null) ||
    fail "$what: converting the example point list failed"
  LC_ALL=C grep -qxF "$point_line" "$run/points.txt" 2>/dev/null ||
    fail "$what: the point list gave no line 2:461/12.1 12.1<FF>Ivan<FF>Petrov"
  (cd "$run" && "$root/bin/nodrix" "$examples/nodelist.ndl" net461.txt 461 >/dev/null) ||
    fail "$what: converting net 461 of the example nodelist failed"
  LC_ALL=C grep -qxF "$node_line" "$run/net461.txt" 2>/dev/null ||
    fail "$what: net 461 gave no line 2:461/0 0<FF>Bob<FF>Stone"
}

# --- Installation into a staging prefix ---------------------------------------
stage="$scratch/stage"
if cmake --install "$build_dir" --prefix "$stage" >"$scratch/install.log" 2>&1; then
  check_tree "$stage" install
else
  fail "cmake --install failed:"$'\n'"$(cat "$scratch/install.log")"
fi

# --- The manual page ----------------------------------------------------------
page="$source_dir/docs/nodrix.1"
if ! groff -man -Tutf8 -ww -rCHECKSTYLE=3 -z "$page" 2>"$scratch/groff.err" ||
   [ -s "$scratch/groff.err" ]; then
  fail "groff warns about docs/nodrix.1:"$'\n'"$(cat "$scratch/groff.err")"
fi
grep -q "^\.TH NODRIX 1 [^ ]* \"nodrix $project_version\"" "$page" ||
  fail "the .TH line of docs/nodrix.1 does not name nodrix $project_version"
[[ "$(sed -n 1p "$source_dir/cmake/debian/changelog")" == "nodrix ($project_version) "* ]] ||
  fail "the changelog does not open with an entry for nodrix $project_version"

# The rendered page, words joined by single blanks, must quote every console
# and error line that the run writes.
text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null | tr -s ' \n' '  ')
# The report lines are the texts of Say and Tell; an error line's text
# opens with "Error! ", wherever it stands, and a warning line's with
# " Warning! "; a warning line about nodrix.cfg ends with a reason that
# WarningReason returns (up to the text it fills in).
run_source="$source_dir/src/run/run.cpp"
messages=$({
  grep -o -E '(Say|Tell|Fail)\("[^"]*"' "$run_source" | sed -E 's/^(Say|Tell|Fail)\("//; s/"$//'
  grep -o -E '" *(Error|Warning)! [^"]*"' "$run_source" | sed -E 's/^"//; s/"$//'
  sed -n '/^std::string WarningReason(/,/^}/p' "$run_source" |
    grep -o -E 'return "[^"]*"' | sed -E 's/^return "//; s/"$//'
} | sed -E 's/^ +//; s/ +$//' | LC_ALL=C sort -u)
[ -n "$messages" ] || fail "no console lines found in src/run/run.cpp"
while IFS= read -r message; do
  [[ "$text" == *"$message"* ]] || fail "docs/nodrix.1 does not show \"$message\""
done <<<"$messages"

# --- The Debian package -------------------------------------------------------
if [ -z "$deb" ]; then
  if cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/cpack" \
       >"$scratch/cpack.log" 2>&1; then
    deb=$(find "$scratch/cpack" -maxdepth 1 -name '*.deb' -print -quit)
    [ -n "$deb" ] || fail "cpack made no .deb:"$'\n'"$(cat "$scratch/cpack.log")"
  else
    fail "cpack failed:"$'\n'"$(cat "$scratch/cpack.log")"
  fi
fi

if [ -n "$deb" ] && [ -f "$deb" ]; then
  # Every regular file of the package, with mode and owner.
  listing=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $1, $2, $6 }' | LC_ALL=C sort -k3)
  expected_listing=""
  for rel in "${installed[@]}"; do
    mode=-rw-r--r--
    [ "$rel" = bin/nodrix ] && mode=-rwxr-xr-x
    expected_listing+="$mode root/root ./usr/$rel"$'\n'
  done
  [ "$listing" = "${expected_listing%$'\n'}" ] ||
    fail "dpkg-deb -c lists"$'\n'"$listing"$'\n'"expected"$'\n'"${expected_listing%$'\n'}"

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = nodrix ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$project_version" ] ||
    fail "Version is '$(field Version)', not '$project_version'"
  [ "$(field Maintainer)" = "$maintainer" ] ||
    fail "Maintainer is '$(field Maintainer)', not '$maintainer'"
  [ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
  if command -v dpkg >/dev/null; then
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
      fail "Architecture is '$(field Architecture)'"
  fi
  summary=$(field Description | sed -n 1p)
  [ -n "$summary" ] && [ "${#summary}" -le 80 ] ||
    fail "Description needs a summary line of at most 80 bytes: '$summary'"
  [ "$(field Description | wc -l)" -gt 1 ] || fail "Description has no long text"
  [[ "$(field Depends)" == *libc6* ]] || fail "Depends is '$(field Depends)'"

  dpkg-deb -x "$deb" "$scratch/deb"
  check_tree "$scratch/deb/usr" package
  if command -v file >/dev/null; then
    [[ "$(file -b "$scratch/deb/usr/bin/nodrix")" == *", stripped"* ]] ||
      fail "the packaged program is not stripped"
  fi
elif [ -n "$deb" ]; then
  fail "no package $deb"
fi

if [ "$failures" -gt 0 ]; then
  echo "packaging: $failures check(s) failed"
  exit 1
fi
echo "packaging: install, manual page and package are right"
