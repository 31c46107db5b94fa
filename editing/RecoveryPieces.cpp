/*
 * Turns the pieces of a recovery record into bytes and back. Written and the Read functions must
 * keep the same fields in the same order, since nothing in a piece names them. Readers take fields
 * off the front through TPieceReader, whose failure sticks, so they read straight through and ask
 * Failed once at the end. They skip the kind byte unchecked, so KindOf has to choose the reader
 * first.
 */
#include "RecoveryPieces.h"

#include "LittleEndian.h"

namespace RecoveryPieces {

namespace {

void PutPlace(std::string& into, TBufferCoord place) {
    LittleEndian::Put32(into, static_cast<std::uint32_t>(place.Line));
    LittleEndian::Put32(into, static_cast<std::uint32_t>(place.Byte));
}

// Five numbers of 8 bytes, 40 in all, in the order TPieceReader::Stamp takes them.
void PutStamp(std::string& into, const TFileStamp& stamp) {
    for (const std::uint64_t number :
         {stamp.Device, stamp.Inode, stamp.Size, static_cast<std::uint64_t>(stamp.ModifiedSeconds),
          static_cast<std::uint64_t>(stamp.ModifiedNanoseconds)})
        LittleEndian::Put64(into, number);
}

// Reads a piece front to back; any read past its end leaves it failed.
class TPieceReader {
  public:
    // The piece must not be empty, or substr throws; KindOf gives nothing for such a piece.
    explicit TPieceReader(std::string_view piece) : fRest(piece.substr(1)) {}

    bool Failed() const { return fFailed; }
    std::string_view Rest() const { return fRest; }

    std::uint32_t Uint32() {
        if (fRest.size() < 4) return Fail();
        const std::uint32_t value = LittleEndian::Get32(fRest.data());
        fRest.remove_prefix(4);
        return value;
    }
    std::uint64_t Uint64() {
        if (fRest.size() < 8) return Fail();
        const std::uint64_t value = LittleEndian::Get64(fRest.data());
        fRest.remove_prefix(8);
        return value;
    }
    std::uint32_t Byte() {
        if (fRest.empty()) return Fail();
        // Without the cast, a byte of 0xFF could widen from a signed char to 4294967295 instead of
        // 255.
        const auto value = static_cast<unsigned char>(fRest[0]);
        fRest.remove_prefix(1);
        return value;
    }
    TFileStamp Stamp() {
        TFileStamp stamp;
        stamp.Device = Uint64();
        stamp.Inode = Uint64();
        stamp.Size = Uint64();
        stamp.ModifiedSeconds = static_cast<std::int64_t>(Uint64());
        stamp.ModifiedNanoseconds = static_cast<std::int64_t>(Uint64());
        return stamp;
    }
    // Numbers from 2^31 up come back negative and are not turned down here; for an edit, TReplay
    // holds both places against the text.
    TBufferCoord Place() {
        const auto line = static_cast<int>(Uint32());
        return {line, static_cast<int>(Uint32())};
    }
    // The result points into the piece and lasts no longer than it. The size is compared first, so
    // a damaged length fails instead of giving fewer bytes.
    std::string_view Bytes(std::uint32_t size) {
        if (fRest.size() < size) return Fail(), std::string_view();
        const std::string_view bytes = fRest.substr(0, size);
        fRest.remove_prefix(size);
        return bytes;
    }

  private:
    // Dropping the rest makes later numbers read as 0 as well, so a reader can go on without
    // testing each field.
    std::uint32_t Fail() {
        fFailed = true;
        fRest = {};
        return 0;
    }

    std::string_view fRest;
    bool fFailed = false;
};

// The bits of the Begin piece's byte of flags. The byte-order mark came
// later: a record written before it holds 0 or 1, a file without a mark.
constexpr std::uint32_t CrLfFlag = 1;
constexpr std::uint32_t ByteOrderMarkFlag = 2;

std::string Started(TKind kind) { return std::string(1, static_cast<char>(kind)); }

}  // namespace

// An own file named "a.txt", with no stamp and no base file, gives 1 + 1 + 1 + 4 + 5 + 1 + 1 = 14
// bytes; a stamp adds 40 and a base size 8.
std::string Written(const TBegin& begin) {
    std::string piece = Started(TKind::Begin);
    piece += static_cast<char>(begin.Encoding);
    piece += static_cast<char>((begin.CrLfLineEnds ? CrLfFlag : 0) |
                               (begin.ByteOrderMark ? ByteOrderMarkFlag : 0));
    LittleEndian::Put32(piece, static_cast<std::uint32_t>(begin.OwnFile.size()));
    piece += begin.OwnFile;
    piece += static_cast<char>(begin.OwnFileStamp ? 1 : 0);
    if (begin.OwnFileStamp) PutStamp(piece, *begin.OwnFileStamp);
    piece += static_cast<char>(begin.BaseFileSize ? 1 : 0);
    if (begin.BaseFileSize) LittleEndian::Put64(piece, *begin.BaseFileSize);
    return piece;
}

std::string WrittenText(std::string_view bytes) { return Started(TKind::Text).append(bytes); }

// The inserted text needs no length, as it runs to the piece's end: one byte inserted makes a
// piece of 1 + 8 + 8 + 1 = 18 bytes.
std::string Written(const TEdit& edit) {
    std::string piece = Started(TKind::Edit);
    PutPlace(piece, edit.Start);
    PutPlace(piece, edit.RemovedEnd);
    return piece.append(edit.Inserted);
}

std::string Written(const TCaret& caret) {
    std::string piece = Started(TKind::Caret);
    PutPlace(piece, caret.Place);
    piece += static_cast<char>(caret.EmptyStore ? 1 : 0);
    return piece;
}

std::optional<TKind> KindOf(std::string_view piece) {
    if (piece.empty()) return std::nullopt;
    // The byte may match no enumerator. The switch has no default, so such a value drops through
    // to nothing.
    const auto kind = static_cast<TKind>(piece[0]);
    switch (kind) {
        case TKind::Begin:
        case TKind::Text:
        case TKind::Edit:
        case TKind::Caret:
            return kind;
    }
    return std::nullopt;
}

std::optional<TBegin> ReadBegin(std::string_view piece) {
    TPieceReader reader(piece);
    TBegin begin;
    const std::uint32_t encoding = reader.Byte();
    const std::uint32_t flags = reader.Byte();
    begin.CrLfLineEnds = (flags & CrLfFlag) != 0;
    begin.ByteOrderMark = (flags & ByteOrderMarkFlag) != 0;
    begin.OwnFile = std::string(reader.Bytes(reader.Uint32()));
    if (reader.Byte() != 0) begin.OwnFileStamp = reader.Stamp();
    if (reader.Byte() != 0) begin.BaseFileSize = reader.Uint64();
    // A failed read leaves encoding at 0, which passes the range test, so Failed is asked too. The
    // bound takes Windows1252 as the highest encoding; one numbered above it would be turned down.
    if (reader.Failed() || encoding > static_cast<std::uint32_t>(TTextEncoding::Windows1252))
        return std::nullopt;
    begin.Encoding = static_cast<TTextEncoding>(encoding);
    return begin;
}

std::string_view ReadText(std::string_view piece) { return piece.substr(1); }

std::optional<TEdit> ReadEdit(std::string_view piece) {
    TPieceReader reader(piece);
    TEdit edit;
    edit.Start = reader.Place();
    edit.RemovedEnd = reader.Place();
    // Points into piece, which must outlive the edit. A cut within the inserted text cannot be
    // noticed here, only one within the two places.
    edit.Inserted = reader.Rest();
    if (reader.Failed()) return std::nullopt;
    return edit;
}

std::optional<TCaret> ReadCaret(std::string_view piece) {
    TPieceReader reader(piece);
    TCaret caret;
    caret.Place = reader.Place();
    // A whole caret piece has 1 + 8 + 1 = 10 bytes; a shorter one fails, and bytes after the tenth
    // are ignored.
    caret.EmptyStore = reader.Byte() != 0;
    if (reader.Failed()) return std::nullopt;
    return caret;
}

}  // namespace RecoveryPieces
