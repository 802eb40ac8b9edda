#!/usr/bin/env python3
"""Writes a list with the lines that the stricter reading of entries treats
differently taken out or put in their plain form, so that a build that
reads entries the older way converts it to the same bytes.

usage: neutralise_list.py <in_file> <out_file> points|nodelist

Lines are split as nodrix splits them (CR, LF, CR LF; a line keeps at most
255 bytes; a Ctrl-Z at the start of a line ends the data) and written back
with their own line ends; the bytes from the Ctrl-Z on stay as they are.
- A line that looks like an entry keeps its number without the blanks and
  tabs around it; it is taken out when its number is not digits alone, or
  when it has no sysop's name (its fifth field, within its first 255
  bytes).
- In a point list, a "Boss," line keeps its address in its plain form
  (zone:net/node, the zone as written or left out); it is taken out when
  its address is not numbers alone.
- In a nodelist, every line with a comma is taken as an entry, and a line
  that holds "Host,", "Region," or "Zone," and a number and a comma other
  than at its start is taken out (such a line may be a header of a net
  whose number is empty).
Used by compare_builds.sh.
"""
import re
import sys

POINT_KEYWORDS = (b"Point,", b",", b"Pvt,", b"Hold,", b"Down,")
DIGITS = re.compile(rb"[0-9]+\Z")
# A section keyword and a number (or none) within a line, which may make it
# a header whose net is the line's empty first field.
INNER_HEADER = re.compile(rb"(?:Host|Region|Zone),[0-9 \t]*,")


def split_lines(data):
    """(line, end) pairs by the line rules, and the bytes from a Ctrl-Z on."""
    pairs = []
    i = 0
    while i < len(data) and data[i] != 0x1A:
        j = i
        while j < len(data) and data[j] not in (0x0D, 0x0A, 0x1A):
            j += 1
        line = data[i:j]
        k = j
        if k < len(data) and data[k] == 0x0A:
            k += 1
        elif k < len(data) and data[k] == 0x0D:
            k += 1
            if k < len(data) and data[k] == 0x0A:
                k += 1
        pairs.append((line, data[j:k]))
        i = k
    return pairs, data[i:]


def fields_of(line):
    return line[:255].split(b",")


def plain_entry(line):
    """The entry line in its plain form, or None to take it out."""
    fields = fields_of(line)
    if len(fields) < 5 or fields[4] == b"":
        return None
    number = fields[1].strip(b" \t")
    if not DIGITS.match(number):
        return None
    whole = line.split(b",")
    whole[1] = number
    return b",".join(whole)


def plain_boss(line):
    first = line[5:].split(b",")[0]
    rest = line[5 + len(first):]
    address = first.split(b";")[0].strip(b" \t").split(b"@")[0]
    zone = None
    if b":" in address:
        zone, address = address.split(b":", 1)
        zone = zone.strip(b" \t")
    if b"/" not in address:
        return None
    net, node = address.split(b"/", 1)
    net = net.strip(b" \t")
    node = node.split(b".")[0].strip(b" \t")
    if any(not DIGITS.match(n) for n in ([zone] if zone is not None else []) + [net, node]):
        return None
    plain = (zone + b":" if zone is not None else b"") + net + b"/" + node
    return b"Boss," + plain + rest


def neutralise(data, mode):
    pairs, tail = split_lines(data)
    out = []
    for line, end in pairs:
        if line.startswith(b";"):
            new = line
        elif mode == "points":
            if line.startswith(b"Boss,"):
                new = plain_boss(line)
            elif line.startswith(POINT_KEYWORDS) and line != b"":
                new = plain_entry(line)
            else:
                new = line
        elif b"," not in line[:255]:
            new = line
        elif INNER_HEADER.search(line[:255], 1):
            new = None
        else:
            new = plain_entry(line)
        if new is not None:
            out.append(new + end)
    return b"".join(out) + tail


def main():
    src, dst, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(src, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    with open(dst, "wb") as f:
        f.write(neutralise(data, mode))


if __name__ == "__main__":
    main()
