#!/usr/bin/env bash
# Checks the Windows build in <build dir> (the "windows" preset): nodrix.exe
# needs no DLL but Windows' own, and the texts of the zip (the manual set as
# nodrix.txt, the licence) have CR LF line ends only.
#
# usage: tests/windows_package_test.sh <build dir>
set -euo pipefail
build=${1:?usage: tests/windows_package_test.sh <build dir>}
status=0

dlls=$(x86_64-w64-mingw32-objdump -p "$build/nodrix.exe" | awk '/DLL Name:/ { print $3 }' | sort)
for dll in $dlls; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | advapi32.dll | user32.dll | shell32.dll) ;;
    *) echo "nodrix.exe needs $dll, which Windows does not have"; status=1 ;;
  esac
done

for text in "$build/win64/nodrix.txt" "$build/win64/LICENSE.txt"; do
  # As many CRs as LFs, and each LF after a CR.
  lf=$(tr -cd '\n' <"$text" | wc -c)
  crlf=$(LC_ALL=C grep -c $'\r$' "$text" || true)
  cr=$(tr -cd '\r' <"$text" | wc -c)
  if [ "$lf" = 0 ] || [ "$lf" != "$crlf" ] || [ "$cr" != "$lf" ]; then
    echo "$text: $lf LF, $crlf CR LF, $cr CR: not CR LF throughout"
    status=1
  fi
done
grep -q 'nodrix' "$build/win64/nodrix.txt" || { echo "nodrix.txt has no manual in it"; status=1; }
# No overstriking or escape sequences left from the typesetting.
if LC_ALL=C grep -q $'\b\|\033' "$build/win64/nodrix.txt"; then
  echo "nodrix.txt holds backspaces or escape sequences"
  status=1
fi
exit "$status"
