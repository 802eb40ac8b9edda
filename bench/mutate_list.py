#!/usr/bin/env python3
"""Writes a deterministic mutation of a nodelist or point list.

usage: mutate_list.py <in_file> <out_file> <seed>

The same input and seed give the same bytes. Each mutation applies a few
edits chosen by the seed: lines cut short or cut in two, keywords swapped,
LF in place of CR LF (or mixed), a Ctrl-Z somewhere, lines of 200 to 700
bytes, blanks, underscores, '&' and macro names in names, commas and line
ends inserted or deleted, bytes 0xFF and NUL. Used by compare_builds.sh.
"""
import random
import sys

KEYWORDS = [b"Zone,", b"Region,", b"Host,", b"Hub,", b"Pvt,", b"Down,", b"Hold,",
            b"Boss,", b"Point,", b";", b""]
INSERTS = [b"&fullname", b"&surname", b"&net", b"&node", b"&zone", b"&point", b"&station",
           b"&", b" ", b"_", b"  _ ", b",", b",,", b"\r", b"\n", b"\r\n", b"\x1a", b"\xff",
           b"\x00", b"Host,", b"Region,", b"Zone,", b"Host,20000,", b"Region,10,"]


def mutate(data, rng):
    lines = data.split(b"\r\n")
    for _ in range(rng.randint(1, 8)):
        if not lines:
            break
        i = rng.randrange(len(lines))
        line = lines[i]
        op = rng.randrange(9)
        if op == 0:  # cut a line short
            lines[i] = line[: rng.randint(0, len(line))]
        elif op == 1:  # swap the keyword
            comma = line.find(b",")
            lines[i] = rng.choice(KEYWORDS) + (line[comma + 1:] if comma >= 0 else line)
        elif op == 2:  # a long line
            lines[i] = line + bytes(rng.choice(b"ab _,&") for _ in range(rng.randint(200, 700)))
        elif op == 3:  # something in the middle
            at = rng.randint(0, len(line))
            lines[i] = line[:at] + rng.choice(INSERTS) + line[at:]
        elif op == 4:  # bytes deleted
            at = rng.randint(0, len(line))
            lines[i] = line[:at] + line[at + rng.randint(1, 12):]
        elif op == 5:  # a line duplicated
            lines.insert(i, line)
        elif op == 6:  # a line dropped
            del lines[i]
        elif op == 7:  # the name field with blanks, underscores and '&'
            fields = line.split(b",")
            if len(fields) > 4:
                fields[4] = rng.choice([b"A &b_c", b"_ _", b"&surname", b"X&fullname Y", b"",
                                        b"O'Neil de_la Cruz", b"\xff\xff", b"a" * 120])
                lines[i] = b",".join(fields)
        else:  # the station field
            fields = line.split(b",")
            if len(fields) > 2:
                fields[2] = rng.choice([b"&net_&zone", b"Big BBS", b"", b"&", b"s" * 200])
                lines[i] = b",".join(fields)
    ends = rng.randrange(4)
    if ends == 0:
        out = b"\r\n".join(lines)
    elif ends == 1:
        out = b"\n".join(lines)
    elif ends == 2:
        out = b"".join(l + rng.choice([b"\r\n", b"\n", b"\r"]) for l in lines)
    else:
        out = b"\r\n".join(lines) + b"\x1a"
    if rng.randrange(4) == 0:  # a Ctrl-Z somewhere, often near a 64 KiB boundary
        at = rng.choice([rng.randint(0, len(out)), 65536 + rng.randint(-300, 300)])
        at = max(0, min(at, len(out)))
        out = out[:at] + b"\x1a" + out[at:]
    return out


def main():
    src, dst, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(src, "rb") as f:
        data = f.read()
    with open(dst, "wb") as f:
        f.write(mutate(data, random.Random(seed)))


if __name__ == "__main__":
    main()
