#!/usr/bin/env bash
# A check of nodediffs on a real nodelist, apart from the tests: a copy of
# the given list is changed as a week changes one (nodes leave, arrive, and
# change their names, places and phones), its first line given the new day
# and the new CRC; a diff writer of this script's own (Python's difflib)
# writes the diff that turns the list into the changed one. nodrix then
# reads the list and the diff by their stem, and the diff named as the
# input, with -u: each table must be the changed list's own, byte for
# byte, and the list -u writes the changed list itself. Nothing of the
# given list is written; the work is done in a temporary directory.
#
# usage: bench/nodediff_check.sh NODELIST [NODRIX] [SELECTOR]
#   NODELIST  a nodelist as it is sent out (CR LF lines, a Ctrl-Z at its end)
#   NODRIX    default: build/bench/nodrix of this tree
#             (cmake --workflow --preset bench)
#   SELECTOR  what the tables take (default 00, the whole list)
#   NODRIX_DIFF_SEED  the seed of the week's changes (default 1)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: bench/nodediff_check.sh NODELIST [NODRIX] [SELECTOR]" >&2; exit 2; }
list=$(realpath "$1")
nodrix=$(realpath "${2:-$repo/build/bench/nodrix}")
selector=${3:-00}
seed=${NODRIX_DIFF_SEED:-1}

work=$(mktemp -d "${TMPDIR:-/tmp}/nodrix-diff.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/spool" "$work/alone"

# Last week's day and this week's, back from today as the stem ranks them.
read -r old_day new_day < <(python3 -c '
import time
today = time.localtime().tm_yday
back = lambda days: (today - days - 1) % 365 + 1
print("%03d %03d" % (back(7), back(0)))')

python3 - "$list" "$work" "$old_day" "$new_day" "$seed" <<'EOF'
import difflib, random, re, sys

path, work, old_day, new_day, seed = sys.argv[1:]
rng = random.Random(int(seed))

def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc

def lines_of(data):
    data = data.split(b"\x1a", 1)[0]
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines

def sent(lines):
    return b"".join(line + b"\r\n" for line in lines) + b"\x1a"

def with_first_line(first, day, body):
    rest = b"".join(line + b"\r\n" for line in body)
    first = re.sub(rb"Day number \d+", b"Day number " + str(int(day)).encode(), first)
    first = re.sub(rb":\s*\d{5}\s*$", b": %05d" % crc16(rest), first)
    return [first] + body

old = lines_of(open(path, "rb").read())
body = old[1:]
entries = [i for i, line in enumerate(body) if line and not line.startswith(b";")]
# The nodes: entries without a keyword, or a node's own (Pvt, Hold, Down).
nodes = [i for i in entries if body[i].split(b",", 1)[0] in (b"", b"Pvt", b"Hold", b"Down")]
# A week: about 1% of the nodes leave, 1% change, and as many arrive.
count = max(1, len(nodes) // 100)
leaving = set(rng.sample(nodes, count))
changing = set(rng.sample([i for i in nodes if i not in leaving], count))
arriving = set(rng.sample(nodes, count))
new_body = []
for i, line in enumerate(body):
    if i in changing:
        fields = line.split(b",")
        if len(fields) > 5:
            fields[2] = fields[2] + b"_New"
            fields[4] = b"Changed_Sysop"
            fields[5] = b"7-000-000-0000"
        line = b",".join(fields)
    if i not in leaving:
        new_body.append(line)
    if i in arriving:
        fields = line.split(b",")
        if len(fields) > 4 and fields[1].isdigit():
            fields[1] = str(int(fields[1]) + 30000).encode()
            fields[4] = b"New_Arrival"
            new_body.append(b",".join(fields))
new = with_first_line(old[0], new_day, new_body)
open(work + "/spool/NODELIST." + old_day, "wb").write(sent(old))
open(work + "/alone/NODELIST." + new_day, "wb").write(sent(new))

# The diff writer: the old first line, then the commands of difflib's
# opcodes.
out = [old[0]]
matcher = difflib.SequenceMatcher(None, old, new, autojunk=False)
for tag, i1, i2, j1, j2 in matcher.get_opcodes():
    if tag == "equal":
        out.append(b"C%d" % (i2 - i1))
        continue
    if i2 > i1:
        out.append(b"D%d" % (i2 - i1))
    if j2 > j1:
        out.append(b"A%d" % (j2 - j1))
        out.extend(new[j1:j2])
open(work + "/spool/NODEDIFF." + new_day, "wb").write(sent(out))
print("lists of %d and %d lines; %d left, %d changed, %d arrived; a diff of %d lines"
      % (len(old), len(new), len(leaving), len(changing), len(arriving), len(out)))
EOF

failed=0
check() {  # check WHAT EXPECTED ACTUAL
  if cmp -s "$2" "$3"; then
    echo "same: $1"
  else
    echo "DIFFERS: $1"
    failed=1
  fi
}

(cd "$work/alone" && "$nodrix" -q "NODELIST.$new_day" table.txt "$selector")
(cd "$work/spool" && "$nodrix" NODELIST table.txt "$selector")
check "the table of the list and its diff, read by their stem" \
  "$work/alone/table.txt" "$work/spool/table.txt"
(cd "$work/spool" && "$nodrix" -q -u "NODEDIFF.$new_day" diffed.txt "$selector")
check "the table of the diff named as the input" "$work/alone/table.txt" "$work/spool/diffed.txt"
check "the list -u wrote" "$work/alone/NODELIST.$new_day" "$work/spool/NODELIST.$new_day"
exit "$failed"
