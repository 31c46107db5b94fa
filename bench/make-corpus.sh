#!/usr/bin/env bash
# Build a 64 MiB benchmark corpus of real HTML shipped in Debian documentation packages.
#
#   bench/make-corpus.sh  # builds into /tmp/velmora-corpus (or $VELMORA_CORPUS_DIR)
#
# Output (all deterministic for a given set of package versions; see manifest.txt):
#   corpus-lf.html      ~64 MiB, LF line ends (cut at the last LF <= 64 MiB)
#   corpus-crlf.html    the same text with CRLF line ends
#   oneline-16m.html    16 MiB, no line end at all: corpus-lf with every LF replaced by
#                       one space, cut to 16 MiB at a UTF-8 character boundary
#   oneline-256k.html, oneline-1m.html, oneline-4m.html   prefixes of oneline-16m.html (scaling check)
#   manifest.txt        package versions + ordered list of the source files
#   stats.txt           size, line count, mean/max line length, sha256 of each output
#
# Sources (three different HTML generators => varied real-world markup):
#   python3.11-doc     Sphinx   (inline scripts, big index tables, entities, code blocks)
#   postgresql-doc-15  DocBook  (tables, entities, navigation headers)
#   libstdc++-12-doc   Doxygen + DocBook (heavy tables, inline JS, style attributes)
# File order: each package's .html files sorted with LC_ALL=C; files are taken one at a
# time from the package that has contributed the fewest bytes so far (ties: the order
# above; a package whose files are used up drops out), repeating the whole set only if
# all are used up, until 64 MiB are reached.
set -euo pipefail
OUT=${VELMORA_CORPUS_DIR:-/tmp/velmora-corpus}
PKGS=(python3.11-doc postgresql-doc-15 libstdc++-12-doc)
export LC_ALL=C

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

mkdir -p "$OUT"
lists=()
: > "$OUT/manifest.txt"
for p in "${PKGS[@]}"; do
  echo "package $p $(dpkg-query -W -f='${Version}' "$p")" >> "$OUT/manifest.txt"
  dpkg -L "$p" | grep '\.html$' | while IFS= read -r f; do
    [[ -f $f && ! -L $f ]] && printf '%s\n' "$f"
  done | sort > "$OUT/list-$p.txt"
  lists+=("$OUT/list-$p.txt")
done

python3 - "$OUT" "${lists[@]}" <<'PY'
import sys, os, hashlib
out, lists = sys.argv[1], sys.argv[2:]
TARGET = 64 * 1024 * 1024
ONE = 16 * 1024 * 1024
srcs = [[l.rstrip('\n') for l in open(p)] for p in lists]
srcs = [s for s in srcs if s]
pos = [0] * len(srcs)
contrib = [0] * len(srcs)
parts, total, used = [], 0, []
rnd = 0  # full passes over the whole set (a package that runs out waits for the others)
while total < TARGET:
    cand = [k for k in range(len(srcs)) if pos[k] < len(srcs[k]) * (rnd + 1)]
    if not cand:
        rnd += 1
        continue
    i = min(cand, key=lambda k: (contrib[k], k))
    f = srcs[i][pos[i] % len(srcs[i])]
    pos[i] += 1
    data = open(f, 'rb').read().replace(b'\r\n', b'\n').replace(b'\r', b'\n')
    if not data.endswith(b'\n'):
        data += b'\n'
    parts.append(data); used.append(f)
    contrib[i] += len(data); total += len(data)
buf = b''.join(parts)
buf = buf[:buf.rindex(b'\n', 0, TARGET) + 1]

def utf8_cut(b, n):
    # largest prefix <= n bytes that does not split a UTF-8 sequence
    n = min(n, len(b))
    while n > 0 and n < len(b) and (b[n] & 0xC0) == 0x80:
        n -= 1
    return b[:n]

outs = {
    'corpus-lf.html': buf,
    'corpus-crlf.html': buf.replace(b'\n', b'\r\n'),
}
one = utf8_cut(buf.replace(b'\n', b' '), ONE)
outs['oneline-16m.html'] = one
outs['oneline-4m.html'] = utf8_cut(one, 4 * 1024 * 1024)
outs['oneline-1m.html'] = utf8_cut(one, 1024 * 1024)
outs['oneline-256k.html'] = utf8_cut(one, 256 * 1024)
for name, data in outs.items():
    with open(os.path.join(out, name), 'wb') as fh:
        fh.write(data)

with open(os.path.join(out, 'manifest.txt'), 'a') as m:
    m.write('files %d (in order):\n' % len(used))
    for f in used:
        m.write(f + '\n')

with open(os.path.join(out, 'stats.txt'), 'w') as st:
    lines = buf.split(b'\n')[:-1]
    lens = sorted(len(l) for l in lines)
    n = len(lines)
    st.write('corpus-lf.html: %d bytes (%.2f MiB), %d lines, mean line length %.1f bytes '
             '(without line end), median %d, max %d, empty lines %d, non-ASCII bytes %d\n' % (
                 len(buf), len(buf) / 2**20, n, sum(lens) / n, lens[n // 2], lens[-1],
                 sum(1 for x in lens if x == 0), sum(1 for c in buf if c >= 0x80)))
    st.write('source files used: %d; bytes per package: %s\n' % (
        len(used), ', '.join('%s=%d' % (os.path.basename(lists[k])[5:-4], contrib[k])
                             for k in range(len(srcs)))))
    for name, data in outs.items():
        st.write('%-18s %10d bytes  %8d LF  sha256 %s\n' % (
            name, len(data), data.count(b'\n'), hashlib.sha256(data).hexdigest()))
PY
cat "$OUT/stats.txt"
