#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TextEncoding.h"
#include "Utf8.h"

// Finds the encoding of a file from its bytes, fed in file order: a UTF-8
// byte-order mark; the page's own declaration in its first 1024 bytes when
// the bytes cannot gainsay it, being plain ASCII or nearly; UTF-8 when the
// bytes are UTF-8 but for a few stray bytes, whatever the page declares; a
// declared single-byte encoding; a statistical guess among the single-byte
// encodings.
class TEncodingDetector {
  public:
    // At most this many bytes, from the first piece with a stray byte on,
    // are what the statistics see: enough for any page, and a guess stays
    // quick on a huge file.
    static constexpr std::size_t SampleSize = 1024 * 1024;
    static constexpr std::size_t DeclarationReach = 1024;
    // UTF-8 text may hold one stray byte for this many well-formed characters
    // beyond ASCII, as a page does where a byte of another encoding was
    // pasted in. Text in a single-byte encoding reads as UTF-8 with a stray
    // byte for nearly every character beyond ASCII: of 620,000 titles, lines
    // and pages of message catalogs in Russian, Ukrainian, Bulgarian, German,
    // French, Spanish and Italian, in every encoding that holds them, none
    // came to more than 4 characters for each stray.
    static constexpr std::uint64_t CharactersPerStray = 10;
    // The first strays may come before the text that would excuse them, so
    // this many are let pass before the check gives up.
    static constexpr std::uint64_t StraysBeforeGivingUp = 8;
    // A declaration gives way to UTF-8 from this many well-formed characters
    // beyond ASCII on: fewer come by chance in a single-byte encoding (up to
    // 3 in those catalogs' texts, in CP866), while a page saved as UTF-8
    // under an old declaration holds more.
    static constexpr std::uint64_t CharactersAgainstDeclaration = 4;

    TEncodingDetector();
    ~TEncodingDetector();
    TEncodingDetector(const TEncodingDetector&) = delete;
    TEncodingDetector& operator=(const TEncodingDetector&) = delete;

    // The next bytes of the file; a UTF-8 sequence may be split between calls.
    void Feed(std::string_view bytes);
    // The next bytes of the file, which the caller has already found to be
    // whole, well-formed UTF-8 characters: none of them needs checking.
    void FeedWellFormed(std::string_view bytes);
    TTextEncoding Result() const;

  private:
    // Follows UTF-8 sequences across calls: what the next byte must be.
    struct TUtf8State {
        int Needed = 0;  // continuation bytes still to come
        Utf8::TByteRange Next = Utf8::Continuation;
    };

    void CheckUtf8(std::string_view bytes);
    // One byte of the check, outside the whole blocks that were found valid.
    void Step(unsigned char byte);
    void CountStray();
    void Keep(std::string_view bytes);
    // The bytes are UTF-8 but for strays few enough to be strays.
    bool IsUtf8() const;

    std::string fHead;  // the first DeclarationReach bytes
    std::string fSample;
    std::uint64_t fFed = 0;  // bytes fed so far
    TUtf8State fUtf8;
    // Well-formed sequences of two to four bytes, and bytes or cut
    // sequences that are none, so far.
    std::uint64_t fCharacters = 0;
    std::uint64_t fStrays = 0;
    // False once the strays are too many for the file to be UTF-8: the
    // check then stops, so a single-byte file costs it no more than a few
    // bytes.
    bool fMayBeUtf8 = true;
};

// The encoding of a whole file's bytes.
TTextEncoding DetectEncoding(std::string_view bytes);
// The encoding that the first <meta> with a charset in head declares, read as
// a browser's prescan reads it: comments and other tags are skipped, and
// both <meta charset="..."> and <meta http-equiv="Content-Type"
// content="...; charset=..."> count. Nothing when none declares a known one.
std::optional<TTextEncoding> DeclaredEncoding(std::string_view head);
// The statistical guess for bytes that are not UTF-8, among the single-byte
// encodings.
TTextEncoding GuessedEncoding(std::string_view sample);
