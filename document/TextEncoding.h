#pragma once

#include <optional>
#include <string>
#include <string_view>

// The encoding of a document's bytes: UTF-8, or one of the single-byte
// encodings a Russian or Western user's pages are written in, where every
// byte is one character. The bytes below 0x80 are ASCII in every one of them,
// so markup reads the same whatever the encoding.
enum class TTextEncoding { Utf8, Windows1251, Koi8R, Cp866, Iso8859_5, Windows1252 };

inline constexpr TTextEncoding AllEncodings[] = {
    TTextEncoding::Utf8,  TTextEncoding::Windows1251, TTextEncoding::Koi8R,
    TTextEncoding::Cp866, TTextEncoding::Iso8859_5,   TTextEncoding::Windows1252,
};

inline bool IsSingleByte(TTextEncoding encoding) { return encoding != TTextEncoding::Utf8; }

// The bytes a UTF-8 file may begin with to say that it is UTF-8: U+FEFF,
// which is no character of the text.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The name iconv and the web know the encoding by, such as "windows-1251".
std::string_view EncodingName(TTextEncoding encoding);
// The encoding a charset label names, as a browser reads a label: case and
// surrounding blanks do not matter and the usual aliases count ("cp1251",
// "koi", "latin1"); nothing for a label of an encoding this editor lacks.
std::optional<TTextEncoding> EncodingOfLabel(std::string_view label);

// The character a byte stands for in a single-byte encoding, nothing for a
// byte that stands for none (such as 0x98 in Windows-1251). Byte 0 is U+0000
// in every encoding, a character like any other.
std::optional<char32_t> DecodeByte(TTextEncoding encoding, unsigned char byte);

// The bytes of UTF-8 text in encoding. A character the encoding cannot hold
// becomes an HTML numeric character reference ("&#8364;"), which a browser
// shows as that character in a page of any encoding, so that a document
// never holds bytes of two encodings. A byte that is not part of valid UTF-8
// counts as U+FFFD. UTF-8 text in UTF-8 is returned as it is.
std::string EncodeUtf8(TTextEncoding encoding, std::string_view utf8);
// The text of bytes in encoding as UTF-8. A byte that stands for no character
// becomes U+FFFD; UTF-8 bytes are returned as they are, stray bytes and all.
std::string DecodeToUtf8(TTextEncoding encoding, std::string_view bytes);
// Bytes in one encoding as bytes in another; the same bytes when both agree.
std::string Recode(std::string_view bytes, TTextEncoding from, TTextEncoding to);
