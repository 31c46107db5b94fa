/*
 * Keeps a document's lines as one array of raw records, edits them, and loads and saves them.
 * Edits run inside a bracket that sends OnChanging before the outermost change and OnChanged after
 * it, and those that alter the text also send OnChange with the index, removed count and added
 * count. New text is held by a TPendingText or a chunk filler until a record takes it. Widths are
 * measured only when asked for and cached, and an edit that could move or replace the widest line
 * resets fWidestLineIndex or carries it along. Loading clears the store and appends line by line
 * while a detector watches the bytes; saving adds up the size first, then walks the same lines to
 * write them.
 */
#include "LineStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "Callbacks.h"
#include "EncodingDetector.h"
#include "Errors.h"
#include "LargeMemory.h"
#include "LineEndScan.h"
#include "ScopeGuard.h"
#include "TabExpansion.h"
#include "TextChunkFiller.h"
#include "TextFileReader.h"
#include "TextFileWriter.h"

// Releases a text that never made it into a record, whatever fails first.
class TPendingText {
  public:
    explicit TPendingText(TLineText text) : fText(text) {}
    ~TPendingText() { fText.Release(); }
    // Not copyable: two holders of one text would both release it.
    TPendingText(const TPendingText&) = delete;
    TPendingText& operator=(const TPendingText&) = delete;

    // Leaves an empty text behind, so the destructor no longer touches the one handed over. Call
    // it only once nothing can fail before the record owns the text.
    TLineText Take() { return std::exchange(fText, TLineText()); }

  private:
    TLineText fText;
};

namespace {

std::size_t RecordBytes(int count) { return static_cast<std::size_t>(count) * sizeof(TLineRec); }

// The fields not set here start as zero: no object, not collapsed, no fold. The width of -1 is
// only a filler, since WidthUnknown makes ComputedWidth measure before anyone reads it.
TLineRec FreshRecord(TLineText text) {
    TLineRec rec{};
    rec.Text = text;
    rec.Range = NullRange;
    rec.DisplayWidth = -1;
    rec.WidthFlags = WidthUnknown;
    return rec;
}

template <class Event, class... Args>
void Notify(const Event& event, Args&&... args) {
    if (event) event(std::forward<Args>(args)...);
}

}  // namespace

TLineStore::~TLineStore() {
    Detach(OnChanged, OnChanging);
    ReleaseTexts(0, fCount);
    // The size must be that of the capacity, not of the count: Free picks munmap or the heap by
    // the byte count, so it needs the one the block was allocated with.
    LargeMemory::Free(fLines, RecordBytes(fCapacity));
}

template <class Body>
void TLineStore::Bracketed(Body&& body) {
    // Stands before the guard, so an OnChanging handler that throws leaves no EndUpdate to run.
    // Once the guard exists, the bracket is closed even when body throws.
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    body();
}

void TLineStore::BeginUpdate() {
    // Only the outermost bracket sends the event; nested ones just count. The depth rises after
    // the handler returns, so one that throws leaves it at zero.
    if (fUpdateDepth == 0) Notify(OnChanging, *this);
    ++fUpdateDepth;
}

void TLineStore::EndUpdate() {
    // Lowered before OnChanged goes out, so a handler that edits the store opens an outermost
    // bracket of its own.
    if (fUpdateDepth > 0) --fUpdateDepth;
    if (fUpdateDepth == 0) Notify(OnChanged, *this);
}

void TLineStore::CheckIndex(int index) const {
    if (!InStore(index)) throw ELineStore("Invalid stringlist index " + std::to_string(index));
}

void TLineStore::CheckInsertIndex(int index) const {
    // One past the last line is allowed here, unlike in CheckIndex: inserting there appends.
    if (index < 0 || index > fCount)
        throw ELineStore("Invalid stringlist index " + std::to_string(index));
}

// Changes room, never the count. When Resize throws, the old block is still whole and fLines and
// fCapacity still describe it. Records gained by growing hold no defined bytes until they are
// written.
void TLineStore::SetCapacity(int capacity) {
    if (capacity < fCount)
        throw ELineStore("List capacity out of bounds (" + std::to_string(capacity) + ")");
    if (capacity == fCapacity) return;
    if (capacity == 0) {
        LargeMemory::Free(fLines, RecordBytes(fCapacity));
        fLines = nullptr;
    } else {
        fLines = static_cast<TLineRec*>(
            LargeMemory::Resize(fLines, RecordBytes(fCapacity), RecordBytes(capacity)));
    }
    fCapacity = capacity;
}

// Steps of 16 up to 80 records, then a quarter more each time: 0, 16, 32, 48, 64, 80, 100, 125.
// The growing step keeps the number of moves low when lines are appended one by one.
void TLineStore::Grow() { SetCapacity(fCapacity + (fCapacity > 64 ? fCapacity / 4 : 16)); }

// The ranges may overlap, hence memmove. The source slots keep their old bytes, so the caller must
// overwrite them, zero them or leave them beyond fCount; otherwise two records would own one text.
void TLineStore::MoveRecords(int from, int to, int n) noexcept {
    std::memmove(static_cast<void*>(fLines + to), fLines + from, RecordBytes(n));
}

void TLineStore::ZeroRecords(int first, int n) noexcept {
    std::memset(static_cast<void*>(fLines + first), 0, RecordBytes(n));
}

void TLineStore::ReleaseTexts(int first, int n) noexcept {
    for (int i = first; i < first + n; ++i) fLines[i].Text.Release();
}

void TLineStore::PlaceFresh(int index, TPendingText& text) {
    // Growing is the step that can throw, so it comes before Take: until then the text still
    // belongs to the caller's holder, which releases it.
    if (fCount == fCapacity) Grow();
    if (index < fCount) MoveRecords(index, index + 1, fCount - index);
    fLines[index] = FreshRecord(text.Take());
    ++fCount;
    fWidestLineIndex = -1;
}

void TLineStore::InsertFresh(int index, TLineText text, TTextChange::TKind kind) {
    TPendingText pending(text);
    Bracketed([&] {
        PlaceFresh(index, pending);
        SendGrown(kind, index, fCount - 1);
    });
}

// For callers that already hold a bracket and append many lines. Each line still sends its own
// Added change.
void TLineStore::AppendInBracket(TLineText text) {
    TPendingText pending(text);
    PlaceFresh(fCount, pending);
    SendGrown(TTextChange::Added, fCount - 1, fCount - 1);
}

void TLineStore::SendGrown(TTextChange::TKind kind, int index, int oldCount) {
    // An empty store shows one empty line, which the first lines replace. Three lines added to an
    // empty store send Index 0, Removed 1, Added 3; added after five lines, they send Index 5,
    // Removed 0, Added 3.
    if (OnChange) OnChange({kind, {index, oldCount == 0 ? 1 : 0, fCount - oldCount}, {}});
}

void TLineStore::SendDeleted(int index, int oldCount) {
    if (OnChange)
        OnChange({TTextChange::Deleted, {index, oldCount - fCount, fCount == 0 ? 1 : 0}, {}});
}

void TLineStore::SendReplaced(int index, std::optional<TLineEdit> edit) {
    if (OnChange) OnChange({TTextChange::Replaced, {index, 1, 1}, edit});
}

void TLineStore::SendCleared(int oldCount) {
    if (OnChange) OnChange({TTextChange::Cleared, {0, oldCount, 1}, {}});
}

int TLineStore::Add(std::string_view text) {
    const int index = fCount;
    InsertFresh(index, TLineText::Copy(text), TTextChange::Added);
    return index;
}

void TLineStore::Insert(int index, std::string_view text) {
    CheckInsertIndex(index);
    InsertFresh(index, TLineText::Copy(text), TTextChange::Inserted);
}

void TLineStore::AddLines(const TLineStore& source) {
    const int n = source.fCount;
    if (n == 0) return;
    Bracketed([&] {
        const int first = fCount;
        const int needed = first + n;
        // Rounds the room up to a multiple of 16 records: 17 lines needed give 32.
        if (needed > fCapacity) SetCapacity((needed + 15) / 16 * 16);
        std::uint64_t bytes = n;
        for (int i = 0; i < n; ++i) bytes += source.GetLine(i).size();
        TTextChunkFiller filler(bytes);
        for (int i = 0; i < n; ++i) {
            // Counted as we go, so a failed copy leaves only whole lines behind.
            TLineRec rec = FreshRecord(filler.Store(source.GetLine(i)));
            // Only the text and the object pointer come from the source; range, width and fold
            // fields start fresh. Both stores then point to the same object.
            rec.AssociatedObject = source.fLines[i].AssociatedObject;
            fLines[fCount++] = rec;
        }
        fWidestLineIndex = -1;
        SendGrown(TTextChange::Added, first, first);
    });
}

void TLineStore::InsertEmptyLines(int index, int n) {
    if (n <= 0) return;
    Bracketed([&] {
        if (fCapacity < fCount + n) SetCapacity(fCount + n);
        if (index < fCount) MoveRecords(index, index + n, fCount - index);
        // An all-zero record serves as an empty line. WidthUnknown is clear in it, so
        // ComputedWidth returns the stored 0 without measuring. Its range is 0, not the NullRange
        // that FreshRecord sets.
        ZeroRecords(index, n);
        fCount += n;
        fWidestLineIndex = -1;
        SendGrown(TTextChange::Added, index, fCount - n);
    });
}

// Splits at LF alone, so a CR stays in its line, and a closing LF opens one more empty line:
// "a\nb\n" gives "a", "b" and "". SplitText differs on both points.
void TLineStore::InsertLines(int index, std::string_view text) {
    CheckInsertIndex(index);
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    // Keeps fCount + n within int: n is breaks + 1, so breaks must stay below the room that is
    // left.
    if (breaks >= std::numeric_limits<int>::max() - fCount)
        throw ELineStore("Too many lines: " + std::to_string(breaks + 1));
    const int n = static_cast<int>(breaks) + 1;
    Bracketed([&] {
        if (fCapacity < fCount + n) SetCapacity(fCount + n);
        // Opens a gap of n records that still hold old bytes. fCount stays as it was until every
        // gap record is filled, so the failure path can close the gap again.
        MoveRecords(index, index + n, fCount - index);
        int placed = 0;
        try {
            TTextChunkFiller filler(text.size());
            for (std::size_t start = 0; placed < n; ++placed) {
                const std::size_t end = std::min(text.find('\n', start), text.size());
                fLines[index + placed] = FreshRecord(filler.Store(text.substr(start, end - start)));
                start = end + 1;
            }
        } catch (...) {
            // Taken back whole, so a failed insertion leaves the store as it was.
            ReleaseTexts(index, placed);
            MoveRecords(index + n, index, fCount - index);
            throw;
        }
        fCount += n;
        fWidestLineIndex = -1;
        SendGrown(TTextChange::Added, index, fCount - n);
    });
}

void TLineStore::Delete(int index) {
    CheckIndex(index);
    Bracketed([&] {
        fLines[index].Text.Release();
        --fCount;
        MoveRecords(index + 1, index, fCount - index);
        fWidestLineIndex = -1;
        SendDeleted(index, fCount + 1);
    });
}

void TLineStore::DeleteLineRange(int index, int n) {
    if (n <= 0) return;
    CheckIndex(index);
    // Worked out in 64 bits, so a huge n cannot overflow. A range past the end is cut to it: with
    // 10 lines, index 7 and n 5 give -2, and n becomes 3.
    const std::int64_t following = std::int64_t{fCount} - index - n;
    if (following < 0) n = fCount - index;
    ReleaseTexts(index, n);
    if (following > 0) {
        Bracketed([&] {
            MoveRecords(index + n, index, static_cast<int>(following));
            // The tail slots still hold copies of records that moved down; zeroing them leaves
            // each text with one owner.
            ZeroRecords(fCount - n, n);
        });
    }
    fCount -= n;
    fWidestLineIndex = -1;
    SendDeleted(index, fCount + n);
}

void TLineStore::Clear() {
    if (fCount > 0) {
        Bracketed([&] {
            ReleaseTexts(0, fCount);
            // The count must be zero before SetCapacity(0), which throws for a capacity below the
            // count.
            const int oldCount = std::exchange(fCount, 0);
            SetCapacity(0);
            SendCleared(oldCount);
        });
    }
    fWidestLineIndex = -1;
}

// Builds the new order in a separate block: an entry with Index at or above 0 takes over that old
// line, a negative one brings new text, and old lines that no entry names are released. The checks
// and allocations come before the store is touched, so a failure among them leaves it unchanged.
void TLineStore::Rearrange(const std::vector<TLineSource>& order) {
    if (order.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ELineStore("Too many lines: " + std::to_string(order.size()));
    const int n = static_cast<int>(order.size());
    std::vector<bool> kept(fCount);
    std::uint64_t freshBytes = 0;
    for (const TLineSource& source : order) {
        if (source.Index < 0) {
            freshBytes += source.Text.size();
        } else {
            CheckIndex(source.Index);
            // A line placed twice would leave two records owning one text.
            if (kept[source.Index])
                throw ELineStore("Line " + std::to_string(source.Index) + " placed twice");
            kept[source.Index] = true;
        }
    }
    auto* records = static_cast<TLineRec*>(LargeMemory::Allocate(RecordBytes(n)));
    int placed = 0;
    try {
        TTextChunkFiller filler(freshBytes);
        for (; placed < n; ++placed) {
            const TLineSource& source = order[placed];
            if (source.Index >= 0) continue;
            records[placed] = FreshRecord(filler.Store(source.Text));
        }
    } catch (...) {
        // Only the slots of new lines have been written so far; the others hold undefined bytes
        // and must not be released.
        for (int i = 0; i < placed; ++i)
            if (order[i].Index < 0) records[i].Text.Release();
        LargeMemory::Free(records, RecordBytes(n));
        throw;
    }
    for (int i = 0; i < n; ++i) {
        if (order[i].Index < 0) continue;
        records[i] = fLines[order[i].Index];
        // The highlighter's state depends on the lines before this one, which may now be others.
        // Width, object and fold fields move along unchanged.
        records[i].Range = NullRange;
    }
    Bracketed([&] {
        for (int i = 0; i < fCount; ++i)
            if (!kept[i]) fLines[i].Text.Release();
        // Frees the records only: the kept texts now belong to the new block. The size is that of
        // the old capacity, so fCapacity may change only after this.
        LargeMemory::Free(fLines, RecordBytes(fCapacity));
        const int oldCount = std::exchange(fCount, n);
        fLines = records;
        fCapacity = n;
        fWidestLineIndex = -1;
        // Sent as a clear and an addition: 5 lines rearranged into 3 send Removed 5, Added 1, then
        // Removed 1, Added 3, the second taking the place of the empty line the first left.
        if (oldCount > 0) SendCleared(oldCount);
        if (n > 0) SendGrown(TTextChange::Added, 0, 0);
    });
}

void TLineStore::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Bracketed([&] {
        std::swap(fLines[index1], fLines[index2]);
        // Swapping changes no width, so the cached widest line is followed to its new index
        // instead of being searched for again.
        if (fWidestLineIndex == index1)
            fWidestLineIndex = index2;
        else if (fWidestLineIndex == index2)
            fWidestLineIndex = index1;
    });
}

template <class OnLine>
void TLineStore::SplitText(std::string_view text, OnLine&& onLine) {
    const char* p = text.data();
    const char* end = p + text.size();
    const char* lineStart = p;
    while ((p = FindLineEnd(p, end)) != end) {
        onLine(std::string_view(lineStart, static_cast<std::size_t>(p - lineStart)));
        const char first = *p++;
        // Two different end bytes in a row are one line end, two equal ones are two: "a\r\nb"
        // gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
        if (p != end && (*p == '\r' || *p == '\n') && *p != first) ++p;
        lineStart = p;
    }
    // Text after the last line end is a line of its own, but a closing line end opens no further
    // one: "a\n" gives just "a", and empty text gives no line.
    if (lineStart != end)
        onLine(std::string_view(lineStart, static_cast<std::size_t>(end - lineStart)));
}

// The text must not be a view into this store, because Clear releases the old lines before the new
// ones are read.
void TLineStore::SetText(std::string_view text) {
    Bracketed([&] {
        Clear();
        TTextChunkFiller filler(text.size());
        SplitText(text, [&](std::string_view line) { AppendInBracket(filler.Store(line)); });
    });
}

std::string_view TLineStore::GetLine(int index) const {
    return InStore(index) ? fLines[index].Text.View() : std::string_view("", 0);
}

void TLineStore::SetLine(int index, std::string_view text) {
    // The empty line that an empty store shows has no record to replace, so setting it adds one.
    // The change sent is still one line removed and one added at index 0.
    if (index == 0 && fCount == 0) {
        Add(text);
        return;
    }
    CheckIndex(index);
    // Copied before the old text goes: the new text may be a piece of it.
    TPendingText replacement(TLineText::Copy(text));
    Bracketed([&] {
        TLineRec& rec = fLines[index];
        fWidestLineIndex = -1;
        rec.WidthFlags = WidthUnknown;
        rec.Text.Release();
        rec.Text = replacement.Take();
        SendReplaced(index, std::nullopt);
    });
}

// Replaces removeCount bytes from at on; at may equal the length, which appends. In "hello", at 1
// with 3 bytes removed and "u" inserted makes room for 5 - 3 + 1 = 3 bytes and gives "huo".
void TLineStore::EditLine(int index, int at, int removeCount, std::string_view bytes) {
    CheckIndex(index);
    const std::size_t length = fLines[index].Text.View().size();
    // The sum is taken as size_t, so two large ints cannot wrap round and pass the check.
    if (at < 0 || removeCount < 0 || static_cast<std::size_t>(at) + removeCount > length)
        throw ELineStore("Invalid line edit at byte " + std::to_string(at) + " of line " +
                         std::to_string(index));
    // Making room may move the line, and the edit moves bytes within it, so
    // bytes taken from the line itself are copied first.
    std::string ownBytes;
    if (fLines[index].Text.Overlaps(bytes)) bytes = ownBytes.assign(bytes);
    // The only step that can fail comes before anything is sent or changed.
    fLines[index].Text.MakeRoom(length - removeCount + bytes.size());
    Bracketed([&] {
        TLineRec& rec = fLines[index];
        fWidestLineIndex = -1;
        rec.WidthFlags = WidthUnknown;
        rec.Text.Replace(at, removeCount, bytes);
        SendReplaced(index, TLineEdit{index, at, removeCount, static_cast<int>(bytes.size())});
    });
}

void* TLineStore::GetLineObject(int index) const {
    return InStore(index) ? fLines[index].AssociatedObject : nullptr;
}

void TLineStore::SetLineObject(int index, void* object) {
    CheckIndex(index);
    if (fLines[index].AssociatedObject == object) return;
    // An object is no text, so only the bracket's two events go out, without OnChange. Setting the
    // same object again sends nothing.
    Bracketed([&] { fLines[index].AssociatedObject = object; });
}

// Outside the store this is 0, not NullRange, so it does not read as a line still to be scanned.
TRange TLineStore::LineRange(int index) const { return InStore(index) ? fLines[index].Range : 0; }

// Sends no event. A wrong index throws here, while the fold setters below ignore one.
void TLineStore::SetLineRange(int index, TRange range) {
    CheckIndex(index);
    fLines[index].Range = range;
}

void TLineStore::ResetAllRanges(TRange range) {
    for (int i = 0; i < fCount; ++i) fLines[i].Range = range;
}

bool TLineStore::Collapsed(int index) const { return InStore(index) && fLines[index].Collapsed; }

void TLineStore::SetCollapsed(int index, bool collapsed) {
    if (InStore(index)) fLines[index].Collapsed = collapsed;
}

std::int32_t TLineStore::LowestFoldDepth(int index) const {
    return InStore(index) ? fLines[index].LowestFoldDepth : 0;
}

void TLineStore::SetLowestFoldDepth(int index, std::int32_t depth) {
    if (InStore(index)) fLines[index].LowestFoldDepth = depth;
}

std::int32_t TLineStore::EndFoldDepth(int index) const {
    return InStore(index) ? fLines[index].EndFoldDepth : 0;
}

void TLineStore::SetEndFoldDepth(int index, std::int32_t depth) {
    if (InStore(index)) fLines[index].EndFoldDepth = depth;
}

std::int32_t TLineStore::FoldState(int index) const {
    return InStore(index) ? fLines[index].FoldState : FoldNone;
}

void TLineStore::SetFoldState(int index, std::int32_t state) {
    if (InStore(index)) fLines[index].FoldState = state;
}

// The index must be in the store; it is not checked. Measures once and keeps the result in the
// record, even though the method is const. Writing the flags afresh clears WidthUnknown, so later
// calls return the stored width until an edit or a new tab width sets it again.
int TLineStore::ComputedWidth(int index) const {
    TLineRec& rec = fLines[index];
    if (rec.WidthFlags & WidthUnknown) {
        bool tabsPresent = false;
        rec.DisplayWidth = ExpandedWidth(rec.Text.View(), fTabWidth, tabsPresent);
        rec.WidthFlags = tabsPresent ? TabsPresent : NoTabs;
    }
    return rec.DisplayWidth;
}

int TLineStore::LineWidth(int index) const { return InStore(index) ? ComputedWidth(index) : 0; }

int TLineStore::WidestLineWidth() const {
    // Scans only when no widest line is cached. Among equal widths the first line wins. When every
    // line has width 0 the index stays -1, so the result is 0 and the next call scans again.
    if (fWidestLineIndex < 0 && fCount > 0) {
        int widest = 0;
        for (int i = 0; i < fCount; ++i) {
            const int width = ComputedWidth(i);
            if (width > widest) {
                widest = width;
                fWidestLineIndex = i;
            }
        }
    }
    return InStore(fWidestLineIndex) ? fLines[fWidestLineIndex].DisplayWidth : 0;
}

void TLineStore::SetTabWidth(int width) {
    if (width == fTabWidth) return;
    fTabWidth = width;
    fWidestLineIndex = -1;
    for (int i = 0; i < fCount; ++i) {
        TLineRec& rec = fLines[i];
        rec.DisplayWidth = -1;
        // NoTabs is dropped and TabsPresent stays until ComputedWidth writes both anew. Lines
        // without tabs are measured again as well.
        rec.WidthFlags = (rec.WidthFlags & ~NoTabs) | WidthUnknown;
    }
}

void TLineStore::LoadFile(const std::string& fileName, std::optional<TTextEncoding> encoding) {
    // Opened before LoadFrom clears the store, so if this throws, the old text is still there.
    TTextFileReader reader(fileName);
    LoadFrom(reader, encoding);
}

void TLineStore::LoadFrom(TTextFileReader& reader, std::optional<TTextEncoding> encoding) {
    Bracketed([&] {
        Clear();
        TTextChunkFiller filler(reader.FileSize());
        TEncodingDetector detector;
        // An encoding the user named is taken as it is: the bytes need no look.
        if (!encoding) {
            if (reader.ByteOrderMark()) detector.Feed(Utf8ByteOrderMark);
            reader.OnBytesRead = [&detector](std::string_view bytes, bool wellFormed) {
                wellFormed ? detector.FeedWellFormed(bytes) : detector.Feed(bytes);
            };
        }
        // The hook refers to the local detector, while the reader belongs to the caller and lives
        // on. Declared after the detector, this guard unhooks before the detector goes, also when
        // reading throws.
        const TScopeGuard unhook([&reader] { reader.OnBytesRead = nullptr; });
        while (!reader.AtEnd()) AppendInBracket(reader.ReadNextLine(filler));
        // The records grew by steps with no end in sight; a big file's room
        // for lines it does not have would stay resident.
        SetCapacity(fCount);
        fCrLfLineEnds = reader.CrLfSeen();
        fByteOrderMark = reader.ByteOrderMark();
        // Asked for only after the last line is read, when the detector has been fed all that the
        // reader passed on.
        fEncoding = encoding ? *encoding : detector.Result();
    });
}

TFileStamp TLineStore::SaveFile(const std::string& fileName, const std::string& recoveryFolder,
                                std::optional<TTextEncoding> encoding) const {
    // The writer is told the full size up front, so SavedSize must count just what WriteTo
    // appends; a change to one needs the same change in the other.
    TTextFileWriter writer(fileName, SavedSize(encoding), recoveryFolder);
    WriteTo(writer, encoding);
    return writer.Commit();
}

// InsertLines can leave a CR inside a line. Loading ends a line at CR too, so such a line would
// come back as two.
bool TLineStore::ReadsBackAsSaved() const {
    for (int i = 0; i < fCount; ++i)
        if (fLines[i].Text.View().find('\r') != std::string_view::npos) return false;
    return true;
}

template <class OnLine>
void TLineStore::ForEachLineIn(std::optional<TTextEncoding> encoding, OnLine&& onLine) const {
    // Naming the encoding the text already has counts as no recoding, so the bytes go out as they
    // are.
    const bool recoded = encoding && *encoding != fEncoding;
    for (int i = 0; i < fCount; ++i) {
        const std::string_view text = fLines[i].Text.View();
        if (recoded)
            onLine(std::string_view(Recode(text, fEncoding, *encoding)));
        else
            onLine(text);
    }
}

// The mark is UTF-8's: a save recoded into another encoding goes without it.
bool TLineStore::WritesByteOrderMark(std::optional<TTextEncoding> encoding) const {
    return fByteOrderMark &&
           (!encoding || *encoding == fEncoding || *encoding == TTextEncoding::Utf8);
}

// Recoding a line to learn its size costs a second pass over the text; a
// save that changes the encoding is rare enough to pay it rather than hold a
// recoded copy of the whole document.
std::uint64_t TLineStore::SavedSize(std::optional<TTextEncoding> encoding) const {
    // Counts a line end for every line, the last one included: "ab" and "c" with CR LF and no mark
    // come to 2 * 2 + 3 = 7 bytes. The cast comes first, so the product is taken in 64 bits.
    std::uint64_t size = static_cast<std::uint64_t>(fCount) * (fCrLfLineEnds ? 2 : 1) +
                         (WritesByteOrderMark(encoding) ? Utf8ByteOrderMark.size() : 0);
    ForEachLineIn(encoding, [&size](std::string_view text) { size += text.size(); });
    return size;
}

void TLineStore::WriteTo(TTextFileWriter& writer, std::optional<TTextEncoding> encoding) const {
    // The line-end style must be set before the first line is appended, and the mark must come
    // ahead of all text. The store keeps its own fEncoding, even after a save in another one.
    writer.SetCrLfSeen(fCrLfLineEnds);
    if (WritesByteOrderMark(encoding)) writer.AppendByteOrderMark();
    ForEachLineIn(encoding, [&writer](std::string_view text) { writer.AppendLine(text); });
}
