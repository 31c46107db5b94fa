#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TextEncoding.h"
#include "Utf8.h"

// Finds the encoding of a file from its bytes, fed in file order, as a browser
// would decide without a server's word: a UTF-8 byte-order mark; bytes that
// are all valid UTF-8 (pure ASCII included); the page's own declaration in its
// first 1024 bytes; a statistical guess among the single-byte encodings;
// Windows-1251 when even that finds nothing.
class TEncodingDetector {
  public:
    // At most this many bytes, from the first piece that is not UTF-8 on,
    // are what the statistics see: enough for any page, and a guess stays
    // quick on a huge file.
    static constexpr std::size_t SampleSize = 1024 * 1024;
    static constexpr std::size_t DeclarationReach = 1024;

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
    void Keep(std::string_view bytes);

    std::string fHead;  // the first DeclarationReach bytes
    std::string fSample;
    TUtf8State fUtf8;
    bool fValidUtf8 = true;
};

// The encoding of a whole file's bytes.
TTextEncoding DetectEncoding(std::string_view bytes);
// The encoding that the first <meta> with a charset in head declares, read as
// a browser's prescan reads it: comments and other tags are skipped, and
// both <meta charset="..."> and <meta http-equiv="Content-Type"
// content="...; charset=..."> count. Nothing when none declares a known one.
std::optional<TTextEncoding> DeclaredEncoding(std::string_view head);
// The statistical guess for bytes that are not UTF-8, among the single-byte
// encodings; Windows-1251 when no one of them fits.
TTextEncoding GuessedEncoding(std::string_view sample);
