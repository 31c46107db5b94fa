// How often the encoding of a page is found: text in Russian, Ukrainian,
// Bulgarian, German, French, Spanish and Italian written by others, made into
// pages of three sizes (a title, a line, a whole page) in every encoding that
// can hold it, once with a charset declaration naming the encoding and once
// without; and UTF-8 pages with one stray byte of a single-byte encoding.
//
//     encoding_detection_report FOLDER...
//
// FOLDER is searched recursively for message catalogs (*.mo), whose messages
// give titles of 20 to 60 characters, lines of 61 to 200 and pages of them
// put together, and for UTF-8 pages (*.html, *.htm). A file's language is the
// first part of its path, or of its name between dots, that names one ("ru"
// in /usr/share/locale/ru/LC_MESSAGES/apt.mo, "de" in index.de.html). Text
// with no character beyond ASCII is passed over: it reads the same in every
// encoding.
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EncodingDetector.h"
#include "TextEncoding.h"

namespace {

using enum TTextEncoding;

struct TLanguage {
    std::string_view Code;
    bool Cyrillic;
};

constexpr TLanguage Languages[] = {
    {"ru", true},  {"uk", true},  {"bg", true},  {"de", false},
    {"fr", false}, {"es", false}, {"it", false},
};

constexpr const char* Sizes[] = {"title", "line", "page"};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<TLanguage> LanguageOf(const std::filesystem::path& path) {
    for (const auto& part : path) {
        std::string piece;
        std::istringstream pieces(part.string());
        while (std::getline(pieces, piece, '.'))
            for (const TLanguage& language : Languages)
                if (piece == language.Code) return language;
    }
    return std::nullopt;
}

// The translations of a GNU message catalog, each plural form on its own.
std::vector<std::string> CatalogMessages(const std::string& catalog) {
    const auto word = [&](std::size_t at) -> std::uint32_t {
        if (at + 4 > catalog.size()) return 0;
        std::uint32_t value;
        std::memcpy(&value, catalog.data() + at, 4);
        return value;
    };
    std::vector<std::string> messages;
    if (word(0) != 0x950412de) return messages;
    const std::uint32_t count = word(8);
    const std::uint32_t table = word(16);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = word(table + 8 * i);
        const std::uint32_t offset = word(table + 8 * i + 4);
        if (offset + length > catalog.size()) break;
        std::string text = catalog.substr(offset, length);
        if (text.find("Content-Type:") != std::string::npos) continue;  // the header
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find_first_of(std::string("\n\0", 2), start);
            if (end == std::string::npos) end = text.size();
            messages.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return messages;
}

std::size_t CharacterCount(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool BeyondAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
}

// The text in encoding, or nothing when it holds a character the encoding
// lacks: a page in that language would not be written in it.
// Text that is not UTF-8 at all, as in a catalog of another charset, gives
// nothing in every encoding.
std::optional<std::string> Converted(const std::string& utf8, TTextEncoding encoding) {
    const iconv_t converter = iconv_open(std::string(EncodingName(encoding)).c_str(), "UTF-8");
    std::string in = utf8;
    std::string out(in.size() * 4 + 16, '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

std::string Meta(TTextEncoding encoding) {
    return "<meta charset=\"" + std::string(EncodingName(encoding)) + "\">";
}

std::string TitlePage(const std::string& title, const std::string& head) {
    return "<html><head>" + head + "<title>" + Escaped(title) + "</title></head></html>\n";
}

std::string LinePage(const std::string& line, const std::string& head) {
    return "<html><head>" + head + "</head>\n<p>" + Escaped(line) + "</p>\n";
}

// Messages of one catalog put together into a page of about this many bytes.
constexpr std::size_t CatalogPageSize = 4096;

std::string Joined(const std::vector<std::string>& paragraphs) {
    std::string text;
    for (const std::string& paragraph : paragraphs) text += paragraph + "\n";
    return text;
}

// Paragraphs, one a line, as a page.
std::string WholePage(const std::string& paragraphs, const std::string& head) {
    std::string page = "<html><head>" + head + "<title>x</title></head>\n<body>\n";
    std::istringstream lines(paragraphs);
    for (std::string paragraph; std::getline(lines, paragraph);)
        page += "<p>" + Escaped(paragraph) + "</p>\n";
    return page + "</body></html>\n";
}

const std::regex Declaration(R"((charset\s*=\s*["']?)([A-Za-z0-9_:.-]+))", std::regex::icase);
const std::regex MetaWithCharset(R"(<meta[^>]*charset[^>]*>)", std::regex::icase);
const std::regex XmlDeclaration(R"(<\?xml[^>]*\?>)", std::regex::icase);

// A UTF-8 page of others, with its declaration made to name encoding, or
// taken out when there is none.
std::string Redeclared(const std::string& page, std::optional<TTextEncoding> encoding) {
    if (encoding)
        return std::regex_replace(page, Declaration, "$1" + std::string(EncodingName(*encoding)));
    return std::regex_replace(std::regex_replace(page, MetaWithCharset, ""), XmlDeclaration, "");
}

struct TText {
    std::string Utf8;
    // A page of others, whose own head holds the declaration.
    bool OwnPage = false;
};

struct TSample {
    std::map<std::string, std::vector<TText>> BySize;
};

struct TTally {
    int Right = 0;
    int Total = 0;
    std::map<std::string, int> Wrong;

    void Count(TTextEncoding found, TTextEncoding expected) {
        ++Total;
        if (found == expected)
            ++Right;
        else
            ++Wrong[std::string(EncodingName(found))];
    }
    double Rate() const { return 100.0 * Right / std::max(1, Total); }
};

void Print(const std::string& what, const TTally& tally) {
    std::printf("%-36s %6d of %6d  %7.2f %%", what.c_str(), tally.Right, tally.Total, tally.Rate());
    for (const auto& [name, count] : tally.Wrong) std::printf("  %s: %d", name.c_str(), count);
    std::printf("\n");
}

std::map<std::string, TSample> Collect(int argc, char** argv) {
    std::map<std::string, std::set<std::string>> titles, lines;
    std::map<std::string, TSample> samples;
    for (int i = 1; i < argc; ++i)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file()) continue;
            const std::optional<TLanguage> language = LanguageOf(entry.path());
            if (!language) continue;
            const std::string code(language->Code);
            const std::string extension = entry.path().extension().string();
            if (extension == ".html" || extension == ".htm") {
                std::string page = ReadFile(entry.path());
                if (BeyondAscii(page) && Converted(page, TTextEncoding::Utf8))
                    samples[code].BySize["page"].push_back({std::move(page), true});
                continue;
            }
            if (extension != ".mo") continue;
            std::vector<std::string> paragraphs;
            std::size_t pageSize = 0;
            for (const std::string& message : CatalogMessages(ReadFile(entry.path()))) {
                if (!BeyondAscii(message) || !Converted(message, TTextEncoding::Utf8)) continue;
                const std::size_t length = CharacterCount(message);
                if (length >= 20 && length <= 60) titles[code].insert(message);
                if (length > 60 && length <= 200) lines[code].insert(message);
                paragraphs.push_back(message);
                pageSize += message.size();
                if (pageSize >= CatalogPageSize) {
                    samples[code].BySize["page"].push_back({Joined(paragraphs)});
                    paragraphs.clear();
                    pageSize = 0;
                }
            }
        }
    for (auto& [code, set] : titles)
        for (const std::string& title : set) samples[code].BySize["title"].push_back({title});
    for (auto& [code, set] : lines)
        for (const std::string& line : set) samples[code].BySize["line"].push_back({line});
    return samples;
}

std::string Document(const std::string& size, const TText& text, const std::string& head) {
    if (size == "title") return TitlePage(text.Utf8, head);
    if (size == "line") return LinePage(text.Utf8, head);
    return WholePage(text.Utf8, head);
}

// The page with one stray byte of a single-byte encoding put in between two
// characters of its text, as a paste from a page of that encoding leaves it.
std::string WithStrayByte(const std::string& page, bool cyrillic, std::mt19937& random) {
    std::vector<std::size_t> places;
    for (std::size_t at = page.find("<body"); at != std::string::npos && at < page.size(); ++at)
        if ((page[at] & 0xC0) != 0x80 && page[at] != '<' && page[at - 1] == ' ')
            places.push_back(at);
    if (places.empty()) return {};
    const std::size_t at = places[random() % places.size()];
    // "№" in Windows-1251, "é" in Windows-1252.
    return page.substr(0, at) + (cyrillic ? "\xB9" : "\xE9") + page.substr(at);
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, TSample> samples = Collect(argc, argv);
    TTally undeclaredAll, declaredAll, strayAll;
    std::map<std::string, TTally> undeclaredBySize;
    double worstTitles = 100.0;
    std::string worstTitlesName;
    std::mt19937 random(24);
    for (const TLanguage& language : Languages) {
        const auto found = samples.find(std::string(language.Code));
        if (found == samples.end()) continue;
        const std::vector<TTextEncoding> encodings =
            language.Cyrillic ? std::vector<TTextEncoding>{Windows1251, Koi8R, Cp866, Iso8859_5,
                                                           TTextEncoding::Utf8}
                              : std::vector<TTextEncoding>{Windows1252, TTextEncoding::Utf8};
        for (const char* size : Sizes) {
            const auto texts = found->second.BySize.find(size);
            if (texts == found->second.BySize.end()) continue;
            for (const TTextEncoding encoding : encodings) {
                TTally undeclared, declared;
                for (const TText& text : texts->second) {
                    const std::optional<std::string> bare =
                        Converted(text.OwnPage ? Redeclared(text.Utf8, std::nullopt)
                                               : Document(size, text, ""),
                                  encoding);
                    if (!bare) continue;
                    const std::optional<std::string> withMeta =
                        Converted(text.OwnPage ? Redeclared(text.Utf8, encoding)
                                               : Document(size, text, Meta(encoding)),
                                  encoding);
                    const TTextEncoding bareFound = DetectEncoding(*bare);
                    undeclared.Count(bareFound, encoding);
                    undeclaredAll.Count(bareFound, encoding);
                    undeclaredBySize[size].Count(bareFound, encoding);
                    if (withMeta) {
                        declared.Count(DetectEncoding(*withMeta), encoding);
                        declaredAll.Count(DetectEncoding(*withMeta), encoding);
                    }
                }
                const std::string name = std::string(language.Code) + " " + size + " " +
                                         std::string(EncodingName(encoding));
                Print(name + " undeclared", undeclared);
                Print(name + " declared", declared);
                if (std::string(size) == "title" && undeclared.Total > 0 &&
                    undeclared.Rate() < worstTitles) {
                    worstTitles = undeclared.Rate();
                    worstTitlesName = name;
                }
            }
            if (std::string(size) != "page") continue;
            TTally stray;
            for (const TText& text : texts->second) {
                const std::string page = WithStrayByte(
                    text.OwnPage ? text.Utf8 : Document(size, text, ""), language.Cyrillic, random);
                if (page.empty()) continue;
                stray.Count(DetectEncoding(page), TTextEncoding::Utf8);
                strayAll.Count(DetectEncoding(page), TTextEncoding::Utf8);
            }
            Print(std::string(language.Code) + " page UTF-8, one stray byte", stray);
        }
    }
    std::printf("\n");
    for (const char* size : Sizes)
        Print(std::string("all undeclared ") + size, undeclaredBySize[size]);
    Print("all undeclared", undeclaredAll);
    Print("all declared", declaredAll);
    Print("all UTF-8 pages with a stray byte", strayAll);
    std::printf("worst undeclared titles: %s, %.2f %%\n", worstTitlesName.c_str(), worstTitles);
    return 0;
}
