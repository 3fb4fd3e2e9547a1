#!/usr/bin/env python3
"""Compiles string-table files (number, tab, UTF-8 text) into a sorted C++ array.

A text may hold the escapes \\n, \\t and \\\\. Blank lines and lines starting with '#' are
skipped. A number given twice, or a malformed line, stops the build.
"""
import sys


def unescape(text, where):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            if nxt in "nt\\":
                out.append({"n": "\n", "t": "\t", "\\": "\\"}[nxt])
                i += 2
                continue
            sys.exit(f"{where}: unknown escape \\{nxt}")
        out.append(c)
        i += 1
    return "".join(out)


def c_literal(text):
    parts = []
    for b in text.encode("utf-8"):
        if b in (0x22, 0x5C):
            parts.append("\\" + chr(b))
        elif 0x20 <= b < 0x7F and b != 0x3F:
            parts.append(chr(b))
        else:
            parts.append("\\%03o" % b)
    return '"' + "".join(parts) + '"'


def main():
    out_path, inputs = sys.argv[1], sys.argv[2:]
    entries = {}
    for path in inputs:
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.rstrip("\n").rstrip("\r")
                if not line or line.startswith("#"):
                    continue
                where = f"{path}:{n}"
                number, sep, text = line.partition("\t")
                if not sep or not number.isdigit():
                    sys.exit(f"{where}: expected number<TAB>text")
                key = int(number)
                if key in entries:
                    sys.exit(f"{where}: text {key} already given at {entries[key][1]}")
                entries[key] = (unescape(text, where), where)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write('#include "resources/StringTableData.h"\n\n')
        f.write("const SStringTableEntry gaStringTableEntries[] = {\n")
        for key in sorted(entries):
            f.write(f"    {{{key}u, {c_literal(entries[key][0])}}},\n")
        if not entries:
            f.write("    {0u, nullptr},\n")
        f.write("};\n\n")
        f.write(f"const unsigned int gnStringTableEntryCount = {len(entries)}u;\n")


if __name__ == "__main__":
    main()
