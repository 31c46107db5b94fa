#!/usr/bin/env python3
"""Writes document/EncodingTables.h, the characters that the bytes from 0x80
to 0xFF stand for in each single-byte encoding the editor reads, as glibc's
iconv (Debian's libc-bin) converts them. A byte iconv will not convert gets 0:
it stands for no character.

    scripts/make-encoding-tables.py

Run it again only to add an encoding, and commit the header it writes.
"""

import pathlib
import subprocess

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "document" / "EncodingTables.h"

# The table's name in the header and iconv's name of the encoding, in the
# order of TTextEncoding after Utf8.
ENCODINGS = [
    ("Windows1251", "WINDOWS-1251"),
    ("Koi8R", "KOI8-R"),
    ("Cp866", "CP866"),
    ("Iso8859_5", "ISO-8859-5"),
    ("Windows1252", "WINDOWS-1252"),
]


def CodePoint(encoding, byte):
    done = subprocess.run(["iconv", "-f", encoding, "-t", "UTF-32BE"], input=bytes([byte]),
                          capture_output=True)
    if done.returncode != 0 or len(done.stdout) != 4:
        return 0
    return int.from_bytes(done.stdout, "big")


def Table(name, encoding):
    codes = [CodePoint(encoding, byte) for byte in range(0x80, 0x100)]
    # Twelve a row, as clang-format packs them.
    rows = []
    for first in range(0, 128, 12):
        rows.append("    " + ", ".join(f"0x{code:04X}" for code in codes[first:first + 12]) + ",")
    return f"// {encoding}\ninline constexpr char16_t {name}High[128] = {{\n" + "\n".join(rows) + "\n};\n"


def main():
    parts = [
        "// Written by scripts/make-encoding-tables.py from glibc's iconv; do not edit.\n"
        "// The character each byte from 0x80 on stands for; 0 where there is none.\n"
        "#pragma once\n"
    ]
    parts += [Table(name, encoding) for name, encoding in ENCODINGS]
    OUTPUT.write_text("\n".join(parts))


if __name__ == "__main__":
    main()
