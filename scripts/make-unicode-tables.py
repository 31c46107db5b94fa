#!/usr/bin/env python3
"""Writes the code point tables of the editing model: editing/CharWidthTables.h,
the code points that take no cell of their own and those that take two, from
the Unicode Character Database files that Debian's unicode-data package
installs, and editing/WordCharTables.h, those that make up words, from
Python's unicodedata.

    apt-get install unicode-data
    scripts/make-unicode-tables.py [UCD folder]

Run it again when the database is updated and commit the headers it writes.
"""

import pathlib
import re
import sys
import unicodedata

UCD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode")
EDITING = pathlib.Path(__file__).resolve().parent.parent / "editing"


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


def WordChars():
    # The find bar's whole words are runs of \p{L}, \p{M} and \p{N}: the
    # caret's words take the same code points, so that a word the bar finds
    # whole is a word Ctrl+Right steps over. All of N counts, Nl (Roman
    # numerals) and No (superscripts, fractions) with Nd. The categories come
    # from Python's own database, not the UCD files, as the version must be
    # the one PCRE2 reads: on Debian 12 Python and PCRE2 10.42 read Unicode
    # 14, while unicode-data holds 15. WordsTest compares the table with
    # PCRE2, so a PCRE2 of another version shows at once.
    return {code for code in range(sys.maxunicode + 1)
            if unicodedata.category(chr(code))[0] in "LMN"}


def Header(version, tables):
    return f"""#pragma once

// Written by scripts/make-unicode-tables.py from the Unicode Character
// Database {version}: run it again rather than editing this file.

#include "CodeRange.h"

{tables}
"""


def main():
    zeroWidth = ZeroWidth(GeneralCategories())
    wide = Wide() - zeroWidth
    widths = "\n\n".join([
        Table("ZeroWidthRanges", [
            "General categories Mn and Me; Cf but for the prepended concatenation",
            "marks and U+00AD SOFT HYPHEN; default ignorable code points not yet",
            "assigned; Hangul vowel and final consonant jamo.",
        ], zeroWidth),
        Table("WideRanges", [
            "East Asian Width W and F, the blocks and planes that default to W",
            "included, less what ZeroWidthRanges holds.",
        ], wide),
    ])
    words = Table("WordCharRanges", [
        "General categories L (letters), M (marks) and N (numbers).",
    ], WordChars())
    (EDITING / "CharWidthTables.h").write_text(Header(Version(), widths))
    (EDITING / "WordCharTables.h").write_text(Header(unicodedata.unidata_version, words))


main()
