#include "RecoveryRecord.h"

#include <algorithm>

#include "Errors.h"
#include "ReplayedLines.h"
#include "ScopeGuard.h"
#include "TextBetween.h"
#include "UndoStack.h"

namespace {

using namespace RecoveryPieces;

// The base text goes in pieces of this size, each with its own checksum, so
// that no piece of a large document comes near the frame's 32-bit length.
constexpr std::size_t TextPieceSize = 1 << 20;

ERecoveryError FolderError(const TFolder& folder) {
    return ERecoveryError("Unable to use the recovery folder \"" + folder.Path() + "\"");
}

// The folder is synced by the record's writer, before the record's first
// bytes: until then there is nothing in it to keep.
TFileDescriptor LockedNewFile(const TFolder& folder, std::string& name) {
    TFileDescriptor file = folder.CreateLocked("", TRecoveryRecord::Suffix, 0600, name);
    if (!file.IsOpen()) throw FolderError(folder);
    return file;
}

bool IsRecordName(const std::string& name) {
    return IsRandomName(name, "", TRecoveryRecord::Suffix);
}

bool IsEmptyStore(const TLineStore& lines) { return lines.Count() == 0; }

// Replays the pieces of a record into lines, in the order they were written.
class TReplay {
  public:
    TReplay(const TFolder& folder, const std::string& name, TLineStore& lines)
        : fFolder(folder), fName(name), fLines(lines) {}

    void Take(std::string_view piece) {
        if (fStopped) return;
        const std::optional<TKind> kind = KindOf(piece);
        if (!kind) return Stop();
        if (!fBegun) return *kind == TKind::Begin ? Begin(piece) : Stop();
        switch (*kind) {
            case TKind::Text:
                return Text(piece);
            case TKind::Edit:
                return Edit(piece);
            case TKind::Caret:
                return Caret(piece);
            case TKind::Begin:
                return Stop();
        }
    }

    TRestoredDocument Finish() {
        if (!fBegun) throw ERecoveryError("The recovery record is damaged");
        StartEditing();
        if (fEdited) fEdits->Into(fLines);
        if (fEmptyStore && fLines.Count() == 1 && fLines.GetLine(0).empty()) fLines.Clear();
        return fDocument;
    }

  private:
    void Stop() { fStopped = true; }

    void Begin(std::string_view piece) {
        const std::optional<TBegin> begin = ReadBegin(piece);
        if (!begin) return Stop();
        fBegun = true;
        fLines.Clear();
        if (begin->BaseFileSize) {
            LoadBaseFile(fFolder, fName, *begin->BaseFileSize, fLines);
            fEdits.emplace(fLines);
        }
        // The bytes read the same in any encoding; the document's is the one
        // it had, not one guessed again.
        fLines.SetEncoding(begin->Encoding);
        fLines.SetCrLfLineEnds(begin->CrLfLineEnds);
        fLines.SetByteOrderMark(begin->ByteOrderMark);
        fDocument.OwnFile = {begin->OwnFile, begin->OwnFileStamp};
    }

    // Base text after an edit was never written: the record is damaged.
    void Text(std::string_view piece) {
        if (fEdits) return Stop();
        fBase.append(ReadText(piece));
    }

    // The base text is complete once the first edit or caret follows it.
    void StartEditing() {
        if (fEdits) return;
        fLines.InsertLines(0, fBase);
        fBase = std::string();
        fEdits.emplace(fLines);
    }

    void Edit(std::string_view piece) {
        StartEditing();
        const std::optional<TEdit> edit = ReadEdit(piece);
        if (!edit || !Holds(edit->Start) || !Holds(edit->RemovedEnd) ||
            edit->RemovedEnd < edit->Start)
            return Stop();
        fEdits->Apply(edit->Start, edit->RemovedEnd, edit->Inserted);
        fEdited = true;
    }

    void Caret(std::string_view piece) {
        StartEditing();
        const std::optional<TCaret> caret = ReadCaret(piece);
        if (!caret) return Stop();
        fDocument.Caret = caret->Place;
        fEmptyStore = caret->EmptyStore;
    }

    // Whether place lies on the text: an edit that does not was never made.
    bool Holds(TBufferCoord place) const {
        return place.Line >= 0 && place.Line < fEdits->ShownCount() && place.Byte >= 0 &&
               place.Byte <= static_cast<int>(fEdits->Line(place.Line).size());
    }

    const TFolder& fFolder;
    const std::string& fName;
    TLineStore& fLines;
    // The base text's lines under the edits, once the base is whole.
    std::optional<TReplayedLines> fEdits;
    TRestoredDocument fDocument;
    std::string fBase;
    bool fBegun = false;
    bool fEdited = false;
    bool fStopped = false;
    bool fEmptyStore = false;
};

// Replays the record in file into lines; returns the bytes of its whole
// pieces.
std::uint64_t Replayed(const TFolder& folder, const std::string& name, int file, TLineStore& lines,
                       TRestoredDocument& restored) {
    TReplay replay(folder, name, lines);
    // One change for the followers of lines, however many edits the record
    // holds.
    lines.BeginUpdate();
    const TScopeGuard endUpdate([&] { lines.EndUpdate(); });
    const std::optional<std::uint64_t> whole =
        TRecordLog::Read(file, [&](std::string_view piece) { replay.Take(piece); });
    if (!whole) throw ERecoveryError("The recovery record is damaged");
    restored = replay.Finish();
    return *whole;
}

}  // namespace

TRecoveryRecord::TRecoveryRecord(const TFolder& folder, const TLineStore& lines, std::string name,
                                 TFileDescriptor file, std::uint64_t whole)
    : fFolder(folder), fLines(lines), fName(std::move(name)), fLog(std::move(file), whole) {}

std::unique_ptr<TRecoveryRecord> TRecoveryRecord::Restore(const TFolder& folder,
                                                          const std::string& name,
                                                          TLineStore& lines,
                                                          TRestoredDocument& restored) {
    // Held before it is read: two instances never carry one record on.
    TFileDescriptor file = folder.OpenUnheldForUpdate(name);
    if (!IsRecordName(name) || !file.IsOpen())
        throw ERecoveryError("Unable to read the recovery record");
    const std::uint64_t whole = Replayed(folder, name, file.Get(), lines, restored);
    return std::unique_ptr<TRecoveryRecord>(
        new TRecoveryRecord(folder, lines, name, std::move(file), whole));
}

TRecoveryRecord::TRecoveryRecord(const TFolder& folder, const TLineStore& lines,
                                 const TOwnFile& ownFile)
    : TRecoveryRecord(folder, lines, ownFile, nullptr) {}

TRecoveryRecord::TRecoveryRecord(const TFolder& folder, const TLineStore& lines,
                                 const TOwnFile& ownFile, std::unique_ptr<TRecoveryBase> base)
    : fFolder(folder),
      fLines(lines),
      fBase(std::move(base)),
      fLog(LockedNewFile(folder, fName),
           [this] { return (!fBase || fBase->Copy()) && fFolder.Sync(); }) {
    TBegin begin{lines.Encoding(), lines.CrLfLineEnds(), lines.ByteOrderMark(),
                 ownFile.Name,     ownFile.Stamp,        {}};
    if (!fBase) {
        fLog.Append(Written(begin));
        AppendBaseText();
        return;
    }
    fBase->MakeCopyFile(folder, fName);
    begin.BaseFileSize = fBase->Size();
    fLog.Append(Written(begin));
    // The copy starts now rather than at the first write-out, so that a
    // copy lost to a write into the file is known a moment later.
    fLog.Flush();
}

std::unique_ptr<TRecoveryRecord> TRecoveryRecord::AtFirstEdit(const TFolder& folder,
                                                              const TLineStore& lines,
                                                              const TOwnFile& ownFile,
                                                              const TTextEdit& edit) {
    std::unique_ptr<TRecoveryBase> base = ownFile.ReadsBackAsLines && ownFile.Stamp
                                              ? TRecoveryBase::Opened(ownFile.Name, *ownFile.Stamp)
                                              : nullptr;
    const bool baseIsBeforeEdit = base != nullptr;
    auto record = std::unique_ptr<TRecoveryRecord>(
        new TRecoveryRecord(folder, lines, ownFile, std::move(base)));
    // Text taken from the lines has the edit in it already.
    if (baseIsBeforeEdit) record->Edited(edit);
    return record;
}

void TRecoveryRecord::AppendBaseText() {
    std::string piece;
    const auto flushPiece = [&] {
        if (!piece.empty()) fLog.Append(WrittenText(piece));
        piece.clear();
    };
    const int lastLine = std::max(0, fLines.Count() - 1);
    VisitBetween(fLines, {0, 0}, {lastLine, static_cast<int>(fLines.GetLine(lastLine).size())},
                 [&](std::string_view part) {
                     while (!part.empty()) {
                         const std::size_t room = TextPieceSize - piece.size();
                         piece.append(part.substr(0, room));
                         part.remove_prefix(std::min(room, part.size()));
                         if (piece.size() == TextPieceSize) flushPiece();
                     }
                 });
    flushPiece();
}

void TRecoveryRecord::Edited(const TTextEdit& edit) {
    const std::string inserted = TextBetween(fLines, edit.Start, edit.InsertedEnd);
    fLog.Append(Written(TEdit{edit.Start, CoordAfter(edit.Start, edit.Removed), inserted}));
}

void TRecoveryRecord::AppendCaret(TBufferCoord caret) {
    const TCaret now{caret, IsEmptyStore(fLines)};
    if (fCaret && fCaret->Place == now.Place && fCaret->EmptyStore == now.EmptyStore &&
        !fLog.HasPending())
        return;
    fLog.Append(Written(now));
    fCaret = now;
}

void TRecoveryRecord::Flush(TBufferCoord caret) {
    AppendCaret(caret);
    fLog.Flush();
}

void TRecoveryRecord::Retire() { DiscardRecord(fFolder, fName); }

std::vector<std::string> IdleRecords(const TFolder& folder) {
    RemoveLoneBaseFiles(folder);
    std::vector<std::string> idle;
    for (const std::string& name : folder.Names())
        if (IsRecordName(name) && folder.OpenUnheld(name).IsOpen()) idle.push_back(name);
    std::sort(idle.begin(), idle.end());
    return idle;
}

TRestoredDocument RestoreRecord(const TFolder& folder, const std::string& name, TLineStore& lines) {
    const TFileDescriptor file = folder.OpenOwn(name);
    if (!IsRecordName(name) || !file.IsOpen())
        throw ERecoveryError("Unable to read the recovery record");
    TRestoredDocument restored;
    Replayed(folder, name, file.Get(), lines, restored);
    return restored;
}

std::optional<std::string> RecordOwnFile(const TFolder& folder, const std::string& name) {
    const TFileDescriptor file = folder.OpenOwn(name);
    if (!IsRecordName(name) || !file.IsOpen()) return std::nullopt;
    const std::optional<std::string> first = TRecordLog::ReadFirst(file.Get());
    if (!first || KindOf(*first) != TKind::Begin) return std::nullopt;
    const std::optional<TBegin> begin = ReadBegin(*first);
    if (!begin) return std::nullopt;
    return begin->OwnFile;
}

void DiscardRecord(const TFolder& folder, const std::string& name) {
    if (folder.Remove(name) && IsRecordName(name)) folder.Remove(BaseFileName(name));
}
