#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "BufferCoord.h"
#include "FileStamp.h"
#include "TextEncoding.h"

// The pieces a recovery record is made of, written and read by one set of
// rules. Each piece starts with its kind; numbers are little-endian.
//
//   Begin   the document's encoding, line ends, byte-order mark and own file (with its stamp
//           when known), and where its
//           base text (what the edits apply to) lies: in Text pieces, or in
//           a file beside the record
//   Text    bytes of the base text, lines joined by '\n', in order
//   Edit    at Start, the text up to RemovedEnd gave way to Inserted
//   Caret   where the caret was, and whether the store was empty
namespace RecoveryPieces {

enum class TKind : char { Begin = 'B', Text = 'T', Edit = 'E', Caret = 'C' };

struct TBegin {
    TTextEncoding Encoding = TTextEncoding::Utf8;
    bool CrLfLineEnds = true;
    bool ByteOrderMark = false;
    std::string OwnFile;
    std::optional<TFileStamp> OwnFileStamp;
    // The size of the file beside the record that holds the base text as the
    // document's own file held it; nothing when Text pieces hold it.
    std::optional<std::uint64_t> BaseFileSize;
};

struct TEdit {
    TBufferCoord Start;
    TBufferCoord RemovedEnd;
    std::string_view Inserted;
};

struct TCaret {
    TBufferCoord Place;
    // An empty store and one empty line read alike but save differently.
    bool EmptyStore = false;
};

std::string Written(const TBegin& begin);
std::string WrittenText(std::string_view bytes);
std::string Written(const TEdit& edit);
std::string Written(const TCaret& caret);

std::optional<TKind> KindOf(std::string_view piece);
// Each reads a piece of its kind; nothing when the piece is cut short.
std::optional<TBegin> ReadBegin(std::string_view piece);
std::string_view ReadText(std::string_view piece);
std::optional<TEdit> ReadEdit(std::string_view piece);
std::optional<TCaret> ReadCaret(std::string_view piece);

}  // namespace RecoveryPieces
