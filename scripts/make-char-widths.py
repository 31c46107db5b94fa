#!/usr/bin/env python3
"""Writes editing/CharWidthTables.h, the code point ranges that take no cell
of their own and those that take two, from the Unicode Character Database
files that Debian's unicode-data package installs.

    apt-get install unicode-data
    scripts/make-char-widths.py [UCD folder]

Run it again when the database is updated and commit the header it writes.
"""

import pathlib
import re
import sys

UCD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode")
OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "editing" / "CharWidthTables.h"


def Version():
    match = re.search(r"Version (\d+\.\d+\.\d+)", (UCD / "ReadMe.txt").read_text())
    return match.group(1)


def PropertyLines(name):
    """(first, last, value) for every data line of a UCD file of the
    'range ; value # comment' form."""
    for line in (UCD / name).read_text().splitlines():
        data = line.split("#", 1)[0].strip()
        if not data:
            continue
        codes, value = (field.strip() for field in data.split(";")[:2])
        first, _, last = codes.partition("..")
        yield int(first, 16), int(last or first, 16), value


def CodesWith(name, wanted):
    codes = set()
    for first, last, value in PropertyLines(name):
        if value in wanted:
            codes.update(range(first, last + 1))
    return codes


def GeneralCategories():
    """Every assigned code point's category; ranges are given by a First and
    a Last line."""
    categories = {}
    first = None
    for line in (UCD / "UnicodeData.txt").read_text().splitlines():
        fields = line.split(";")
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            first = code
            continue
        for each in range(first if name.endswith(", Last>") else code, code + 1):
            categories[each] = category
    return categories


def ZeroWidth(categories):
    marks = {code for code, category in categories.items() if category in ("Mn", "Me")}
    # Format characters are invisible, except the prepended concatenation
    # marks, which are signs drawn over the digits that follow them, and the
    # soft hyphen, which monospaced text has always shown as a hyphen.
    prepended = CodesWith("PropList.txt", {"Prepended_Concatenation_Mark"})
    formats = {code for code, category in categories.items() if category == "Cf"}
    formats -= prepended | {0x00AD}
    # Default ignorable code points not yet assigned: Unicode asks that they
    # show as nothing, so that text made for a later version shows as meant.
    ignorable = CodesWith("DerivedCoreProperties.txt", {"Default_Ignorable_Code_Point"})
    unassigned = {code for code in ignorable if code not in categories}
    # A Hangul vowel or final consonant jamo joins the leading consonant
    # before it into one syllable block.
    jamo = CodesWith("HangulSyllableType.txt", {"V", "T"})
    return marks | formats | unassigned | jamo


def Wide():
    # Code points the file does not list default to N, except these blocks
    # and planes, which it says default to W.
    widths = {}
    for first, last in ((0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF),
                        (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)):
        widths.update((code, "W") for code in range(first, last + 1))
    for first, last, value in PropertyLines("EastAsianWidth.txt"):
        widths.update((code, value) for code in range(first, last + 1))
    return {code for code, width in widths.items() if width in ("W", "F")}


def Ranges(codes):
    ranges = []
    for code in sorted(codes):
        if ranges and ranges[-1][1] == code - 1:
            ranges[-1][1] = code
        else:
            ranges.append([code, code])
    return ranges


def Table(name, comment, codes):
    cells = [f"{{0x{first:04X}, 0x{last:04X}}}," for first, last in Ranges(codes)]
    lines = [f"// {line}" for line in comment]
    lines.append(f"inline constexpr TCodeRange {name}[] = {{")
    for at in range(0, len(cells), 4):
        lines.append("    " + " ".join(cell.ljust(19) for cell in cells[at:at + 4]).rstrip())
    lines.append("};")
    return "\n".join(lines)


def main():
    zeroWidth = ZeroWidth(GeneralCategories())
    wide = Wide() - zeroWidth
    header = f"""#pragma once

// Written by scripts/make-char-widths.py from the Unicode Character Database
// {Version()}: run it again rather than editing this file.

// Code points First to Last, both included. Each table is sorted and its
// ranges neither touch nor overlap, so a binary search finds a code point.
struct TCodeRange {{
    char32_t First;
    char32_t Last;
}};

{Table("ZeroWidthRanges", [
    "General categories Mn and Me; Cf but for the prepended concatenation",
    "marks and U+00AD SOFT HYPHEN; default ignorable code points not yet",
    "assigned; Hangul vowel and final consonant jamo.",
], zeroWidth)}

{Table("WideRanges", [
    "East Asian Width W and F, the blocks and planes that default to W",
    "included, less what ZeroWidthRanges holds.",
], wide)}
"""
    OUTPUT.write_text(header)


main()
