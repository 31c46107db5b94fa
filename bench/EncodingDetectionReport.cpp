// How often the encoding of a real page is found: UTF-8 pages with Russian
// text written by others, converted by iconv into each Cyrillic single-byte
// encoding, once with their charset declaration naming the new encoding and
// once with every declaration taken out.
//
//     encoding_detection_report FOLDER...
//
// FOLDER holds UTF-8 pages (*.html, *.htm), searched recursively; pages with
// no byte from 0x80 are passed over, as they are the same in every encoding.
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "EncodingDetector.h"
#include "TextEncoding.h"

namespace {

using enum TTextEncoding;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page in encoding; a character it lacks is written as iconv's nearest
// likeness, or left out.
std::string Converted(const std::string& utf8, TTextEncoding encoding) {
    const std::string to = std::string(EncodingName(encoding)) + "//TRANSLIT";
    const iconv_t converter = iconv_open(to.c_str(), "UTF-8");
    std::string in = utf8;
    std::string out(in.size() * 4 + 16, '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1))
            break;
        ++inAt;  // a character even transliteration cannot write: drop a byte
        --inLeft;
    }
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

const std::regex Declaration(R"((charset\s*=\s*["']?)([A-Za-z0-9_:.-]+))", std::regex::icase);
const std::regex MetaWithCharset(R"(<meta[^>]*charset[^>]*>)", std::regex::icase);
const std::regex XmlDeclaration(R"(<\?xml[^>]*\?>)", std::regex::icase);

std::string Declared(const std::string& page, TTextEncoding encoding) {
    return std::regex_replace(page, Declaration, "$1" + std::string(EncodingName(encoding)));
}

std::string Undeclared(const std::string& page) {
    return std::regex_replace(std::regex_replace(page, MetaWithCharset, ""), XmlDeclaration, "");
}

struct TTally {
    int Right = 0;
    int Total = 0;
    std::map<std::string, int> Wrong;
};

void Count(TTally& tally, TTextEncoding found, TTextEncoding expected) {
    ++tally.Total;
    if (found == expected)
        ++tally.Right;
    else
        ++tally.Wrong[std::string(EncodingName(found))];
}

void Print(const char* what, TTextEncoding encoding, const TTally& tally) {
    std::printf("%-10s %-13s %4d of %4d  %6.2f %%", std::string(EncodingName(encoding)).c_str(),
                what, tally.Right, tally.Total, 100.0 * tally.Right / std::max(1, tally.Total));
    for (const auto& [name, count] : tally.Wrong) std::printf("  %s: %d", name.c_str(), count);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> pages;
    for (int i = 1; i < argc; ++i)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".html" && extension != ".htm") continue;
            std::string page = ReadFile(entry.path());
            const bool nonAscii =
                std::any_of(page.begin(), page.end(), [](char c) { return c & 0x80; });
            if (nonAscii && DetectEncoding(page) == TTextEncoding::Utf8)
                pages.push_back(std::move(page));
        }
    std::printf("%zu UTF-8 pages with text beyond ASCII\n", pages.size());
    TTally allDeclared;
    TTally allUndeclared;
    for (const TTextEncoding encoding : {Windows1251, Koi8R, Cp866, Iso8859_5}) {
        TTally declared;
        TTally undeclared;
        for (const std::string& page : pages) {
            const std::string withDeclaration = Converted(Declared(page, encoding), encoding);
            const std::string without = Converted(Undeclared(page), encoding);
            Count(declared, DetectEncoding(withDeclaration), encoding);
            Count(undeclared, DetectEncoding(without), encoding);
            Count(allDeclared, DetectEncoding(withDeclaration), encoding);
            Count(allUndeclared, DetectEncoding(without), encoding);
        }
        Print("declared", encoding, declared);
        Print("undeclared", encoding, undeclared);
    }
    std::printf("all: declared %.2f %%, undeclared %.2f %%\n",
                100.0 * allDeclared.Right / std::max(1, allDeclared.Total),
                100.0 * allUndeclared.Right / std::max(1, allUndeclared.Total));
    return 0;
}
