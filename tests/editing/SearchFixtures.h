#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CoordPrinter.h"
#include "LineStore.h"
#include "MatchWalk.h"
#include "SearchMatch.h"
#include "SearchOptions.h"
#include "SearchPattern.h"
#include "TextEncoding.h"

// Helpers shared by the tests of the search core.

inline std::ostream& operator<<(std::ostream& out, const TSearchMatch& match) {
    return out << match.Start << "-" << match.End;
}

inline constexpr TSearchOptions Plain{};
inline constexpr TSearchOptions Cased{true, false, false};
inline constexpr TSearchOptions Words{false, true, false};
inline constexpr TSearchOptions CasedWords{true, true, false};
inline constexpr TSearchOptions Regex{false, false, true};
inline constexpr TSearchOptions CasedRegex{true, false, true};
inline constexpr TSearchOptions WordsRegex{false, true, true};

// The encodings a text can be written in without a character reference.
inline const std::vector<TTextEncoding> EveryEncoding(std::begin(AllEncodings),
                                                      std::end(AllEncodings));
inline const std::vector<TTextEncoding> CyrillicEncodings{
    TTextEncoding::Utf8, TTextEncoding::Windows1251, TTextEncoding::Koi8R, TTextEncoding::Cp866,
    TTextEncoding::Iso8859_5};
inline const std::vector<TTextEncoding> LatinEncodings{TTextEncoding::Utf8,
                                                       TTextEncoding::Windows1252};
inline const std::vector<TTextEncoding> Utf8Only{TTextEncoding::Utf8};

// A store in encoding, holding the lines given in UTF-8.
inline void FillEncoded(TLineStore& store, TTextEncoding encoding,
                        const std::vector<std::string>& utf8Lines) {
    store.SetEncoding(encoding);
    for (const std::string& line : utf8Lines) store.Add(EncodeUtf8(encoding, line));
}

// Every match a walk from the top finds.
inline std::vector<TSearchMatch> WalkAll(const TLineStore& store, const TSearchPattern& pattern) {
    std::vector<TSearchMatch> matches;
    TMatchWalk walk(store, pattern, {0, 0});
    while (walk.Next()) matches.push_back(walk.Match());
    return matches;
}

// The document's text in UTF-8, lines joined by '\n', with each match in
// brackets: one string shows where every match starts and ends, in any
// encoding.
inline std::string Marked(const TLineStore& store, const std::vector<TSearchMatch>& matches) {
    std::multimap<TBufferCoord, char> marks;
    for (const TSearchMatch& match : matches) {
        marks.emplace(match.Start, '[');
        marks.emplace(match.End, ']');
    }
    std::string text;
    const auto markAt = [&](TBufferCoord place) {
        const auto [first, last] = marks.equal_range(place);
        for (auto mark = first; mark != last; ++mark) text += mark->second;
    };
    for (int line = 0; line < store.Count(); ++line) {
        if (line > 0) text += '\n';
        const std::string_view bytes = store.GetLine(line);
        for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
            markAt({line, static_cast<int>(byte)});
            text += DecodeToUtf8(store.Encoding(), bytes.substr(byte, 1));
        }
        markAt({line, static_cast<int>(bytes.size())});
    }
    return text;
}
