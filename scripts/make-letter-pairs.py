#!/usr/bin/env python3
"""Writes document/LetterPairTables.h, how often each pair of neighbouring
characters occurs in Cyrillic text (Russian, Ukrainian and Bulgarian, weighed
alike) and in Western European text (German, French, Spanish and Italian,
weighed alike), with a table per single-byte encoding of the character class
each byte stands for.

    scripts/make-letter-pairs.py [WORK_FOLDER]

The text comes from Debian's packages, fetched with apt-get download into
WORK_FOLDER (a temporary folder by default): the man pages of manpages-ru,
-uk, -de, -fr, -es and -it, and the sayings of fortunes-bg. A line that is
also a message of an installed catalog (/usr/share/locale/*/LC_MESSAGES) is
left out, so that the encoding detection report, which tests on those
catalogs, tests on text the statistics never saw.

Run it again only to change the classes or the text, and commit the header
it writes.
"""

import collections
import gettext
import gzip
import math
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "document" / "LetterPairTables.h"
TABLES = ROOT / "document" / "EncodingTables.h"

# Each language's packages and the folder its text lies in.
LANGUAGES = {
    "ru": ("Cyrillic", ["manpages-ru"]),
    "uk": ("Cyrillic", ["manpages-uk"]),
    "bg": ("Cyrillic", ["fortunes-bg"]),
    "de": ("Western", ["manpages-de"]),
    "fr": ("Western", ["manpages-fr"]),
    "es": ("Western", ["manpages-es"]),
    "it": ("Western", ["manpages-it"]),
}
MODELS = ["Cyrillic", "Western"]

# The table names of EncodingTables.h, in the order of TTextEncoding after Utf8.
ENCODINGS = ["Windows1251", "Koi8R", "Cp866", "Iso8859_5", "Windows1252"]

LATIN = "abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿßœšž"
CYRILLIC = "абвгдежзийклмнопрстуфхцчшщъыьэюяёђѓєѕіїјљњћќўџґ"
# Marks of text that every one of these languages uses around its words.
PUNCTUATION = "«»„“”‘’–—…№§°©·¡¿"

# Class 0 is whatever lies between words in plain ASCII: blanks (a no-break
# space too), digits, punctuation, markup. Next to an ASCII letter it is a
# class of its own, the gap beside a Latin word, so that the words around a
# word count: a lone "è" between Latin words is Italian, while the "и" that
# the same byte is in Windows-1251 would be a Russian word among Latin ones. The
# last class is every other character, and a byte that stands for none:
# nothing a page's text is made of.
CLASSES = (["ascii"] + list(LATIN[:26]) + ["latin gap"] + list(LATIN[26:]) + list(CYRILLIC) +
           list(PUNCTUATION) + ["rare"])
CLASS_OF = {c: i for i, c in enumerate(CLASSES)}
ASCII_CLASS = 0
LATIN_GAP_CLASS = 27
RARE_CLASS = len(CLASSES) - 1

# Costs are -log2 of a pair's share, in quarter bits, so that a byte holds them.
STEPS_PER_BIT = 4
# What a pair never seen counts as: a share this small.
UNSEEN_SHARE = 1e-8


def ClassOf(character):
    lower = character.lower()
    if len(lower) == 1 and lower in CLASS_OF:
        return CLASS_OF[lower]
    if ord(character) < 0x80 or character == "\u00a0":
        return ASCII_CLASS
    return RARE_CLASS


def IsAsciiLetter(letter_class):
    return 0 < letter_class < LATIN_GAP_CLASS


def Gapped(classes):
    padded = [ASCII_CLASS] + classes + [ASCII_CLASS]
    return [LATIN_GAP_CLASS if c == ASCII_CLASS and (IsAsciiLetter(before) or IsAsciiLetter(after))
            else c for before, c, after in zip(padded, padded[1:], padded[2:])]


def Fetch(work, package):
    folder = work / package
    if not folder.exists():
        subprocess.run(["apt-get", "download", package], cwd=work, check=True,
                       capture_output=True)
        deb = next(work.glob(package + "_*.deb"))
        subprocess.run(["dpkg-deb", "-x", str(deb), str(folder)], check=True)
    return folder


ROFF_ESCAPE = re.compile(r"\\(f[A-Z0-9]|f\(..|f\[[^]]*\]|\(..|\[[^]]*\]|[-&e|^ ])")


def ManPageLines(folder):
    for page in sorted(folder.glob("usr/share/man/**/*.gz")):
        for line in gzip.open(page, "rt", encoding="utf-8", errors="replace"):
            if line.startswith(".\\\"") or line.startswith("'\\\""):
                continue
            if line.startswith("."):
                # A request's arguments are text too (".SH ИМЯ", ".B слово").
                line = line.partition(" ")[2]
            yield ROFF_ESCAPE.sub(" ", line).strip()


def FortuneLines(folder):
    for file in sorted(folder.glob("usr/share/games/fortunes/**/*")):
        if file.is_file() and not file.is_symlink() and file.suffix != ".dat":
            for line in file.read_text(encoding="utf-8", errors="replace").splitlines():
                yield line.strip()


def CatalogMessages():
    messages = set()
    for catalog in pathlib.Path("/usr/share/locale").glob("*/LC_MESSAGES/*.mo"):
        try:
            with open(catalog, "rb") as file:
                translations = gettext.GNUTranslations(file)
        except Exception:
            continue
        for text in translations._catalog.values():
            for line in str(text).splitlines():
                messages.add(line.strip())
    return messages


def IsProse(line, cyrillic):
    """Whether a line is more prose than names of commands and options: Cyrillic man pages are full of
    the latter, which pages on the web are not, and would make a Russian word among Latin ones
    look common."""
    if not cyrillic:
        return True
    latin = sum(1 for c in line if c.isascii() and c.isalpha())
    return latin * 4 <= sum(1 for c in line if c.lower() in CYRILLIC)


def CaseOf(character):
    """0 for no letter, 1 for a small letter, 2 for a capital."""
    if not character.isalpha() or character.lower() == character.upper():
        return 0
    return 1 if character.islower() else 2


def PairCounts(lines, held_out, cyrillic, case_pairs):
    counts = collections.Counter()
    for line in lines:
        if not line or line in held_out or not IsProse(line, cyrillic):
            continue
        cases = [CaseOf(c) for c in line]
        case_pairs.update((a, b) for a, b in zip(cases, cases[1:]) if a and b)
        classes = Gapped([ClassOf(c) for c in " " + line + " "])
        counts.update(zip(classes, classes[1:]))
    return counts


def Costs(language_counts):
    # Each language weighs the same, however much text it has.
    shares = collections.defaultdict(float)
    for counts in language_counts:
        total = sum(counts.values())
        for pair, count in counts.items():
            shares[pair] += count / total / len(language_counts)
    size = len(CLASSES)
    costs = []
    for first in range(size):
        row = []
        for second in range(size):
            share = max(shares.get((first, second), 0.0), UNSEEN_SHARE)
            if RARE_CLASS in (first, second):
                share = UNSEEN_SHARE
            row.append(min(255, round(-math.log2(share) * STEPS_PER_BIT)))
        costs.append(row)
    return costs


def ByteCharacters():
    """Each encoding's character for each byte, None for a byte that stands for none, as
    document/EncodingTables.h has them."""
    text = TABLES.read_text()
    tables = {}
    for name, body in re.findall(r"(\w+)High\[128\] = \{([^}]*)\}", text):
        codes = [int(x, 16) for x in re.findall(r"0x([0-9A-F]+)", body)]
        tables[name] = [chr(b) for b in range(128)] + [chr(c) if c != 0 else None for c in codes]
    return [tables[name] for name in ENCODINGS]


def ByteClasses():
    return [[ClassOf(c) if c is not None else RARE_CLASS for c in table]
            for table in ByteCharacters()]


def ByteCaseTables():
    return [[CaseOf(c) if c is not None else 0 for c in table] for table in ByteCharacters()]


def Rows(values):
    return ", ".join(str(v) for v in values) + ","


def main():
    work = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(tempfile.mkdtemp())
    work.mkdir(parents=True, exist_ok=True)
    held_out = CatalogMessages()
    per_model = {model: [] for model in MODELS}
    # Pairs of letters by their cases: a capital right after a small letter
    # is rare in any language, and in a wrong encoding's reading common.
    case_pairs = collections.Counter()
    for language, (model, packages) in LANGUAGES.items():
        counts = collections.Counter()
        for package in packages:
            folder = Fetch(work, package)
            lines = FortuneLines(folder) if package.startswith("fortunes") else ManPageLines(folder)
            counts += PairCounts(lines, held_out, model == "Cyrillic", case_pairs)
        per_model[model].append(counts)
        print(f"{language}: {sum(counts.values())} pairs", file=sys.stderr)
    size = len(CLASSES)
    parts = [
        "// Written by scripts/make-letter-pairs.py from text in Debian's packages; do not edit.\n"
        "// What a pair of neighbouring characters costs in a language group: -log2 of\n"
        "// its share of all pairs, in quarter bits. Letters are folded to lower case.\n"
        "#pragma once\n\n"
        "#include <cstdint>\n\n"
        f"inline constexpr int LetterClassCount = {size};\n"
        f"inline constexpr int GapClass = {ASCII_CLASS};\n"
        f"inline constexpr int LatinGapClass = {LATIN_GAP_CLASS};\n"
    ]
    small_then_capital = case_pairs[(1, 2)] / sum(case_pairs.values())
    parts.append("// What a capital right after a small letter costs, in the same quarter bits.\n"
                 "inline constexpr int SmallThenCapitalCost = "
                 f"{round(-math.log2(small_then_capital) * STEPS_PER_BIT)};\n")
    parts.append("// The case of the letter each byte stands for, by encoding: 0 for none, 1\n"
                 "// for a small letter, 2 for a capital.\n"
                 f"inline constexpr std::uint8_t ByteCases[{len(ENCODINGS)}][256] = {{\n" +
                 "\n".join("{" + Rows(t) + "}," for t in ByteCaseTables()) + "\n};\n")
    parts.append("// The class of each byte, by encoding, in the order of TTextEncoding after Utf8.\n"
                 f"inline constexpr std::uint8_t ByteClasses[{len(ENCODINGS)}][256] = {{\n" +
                 "\n".join("{" + Rows(t) + "}," for t in ByteClasses()) +
                 "\n};\n")
    for model in MODELS:
        costs = Costs(per_model[model])
        flat = [c for row in costs for c in row]
        parts.append(f"inline constexpr std::uint8_t {model}PairCosts[{size * size}] = {{\n" +
                     Rows(flat) + "\n};\n")
    OUTPUT.write_text("\n".join(parts))
    subprocess.run(["clang-format", "-i", str(OUTPUT)], check=True)


if __name__ == "__main__":
    main()
