#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileStamp.h"
#include "LineRec.h"
#include "TextChange.h"
#include "TextEncoding.h"

class TPendingText;
class TTextChunkFiller;
class TTextFileReader;
class TTextFileWriter;

// The document of an editing area: its lines with one highlighter range slot
// each, a cache of their widths, and a notification for every change.
//
// Operations that change the store bracket themselves: OnChanging goes out
// when the update depth leaves 0, OnChanged when it returns to 0, so an outer
// BeginUpdate/EndUpdate turns many changes into one pair. Every index is
// checked before anything changes, so a failed call leaves the store as it was.
// One line of a rearranged store: a line the store holds, by its index, or,
// when Index is negative, new bytes.
struct TLineSource {
    int Index = -1;
    std::string_view Text;
};

class TLineStore {
  public:
    using TStoreEvent = std::function<void(TLineStore&)>;
    using TChangeEvent = std::function<void(const TTextChange&)>;

    TStoreEvent OnChanging;
    TStoreEvent OnChanged;
    // Every change of the lines, once, after the store is consistent again:
    // lines added, inserted, deleted or cleared, or a line's text replaced
    // (by EditLine with where in the line).
    TChangeEvent OnChange;

    TLineStore() = default;
    ~TLineStore();
    TLineStore(const TLineStore&) = delete;
    TLineStore& operator=(const TLineStore&) = delete;

    int Count() const { return fCount; }
    // Lines as the caret sees them: an empty store shows one empty line.
    int ShownCount() const { return fCount > 0 ? fCount : 1; }
    int Capacity() const { return fCapacity; }
    bool CrLfLineEnds() const { return fCrLfLineEnds; }
    int TabWidth() const { return fTabWidth; }
    // How the lines' bytes are read as characters. The bytes themselves are
    // never converted: a file is saved as it was read, unless the save names
    // another encoding.
    TTextEncoding Encoding() const { return fEncoding; }
    // For a store about to be filled: no one is told, and Clear keeps them.
    void SetEncoding(TTextEncoding encoding) { fEncoding = encoding; }
    void SetCrLfLineEnds(bool crLf) { fCrLfLineEnds = crLf; }
    // Whether the file began with Utf8ByteOrderMark: kept out of the lines,
    // so no edit can reach it, and written back before them.
    bool ByteOrderMark() const { return fByteOrderMark; }
    void SetByteOrderMark(bool mark) { fByteOrderMark = mark; }

    void BeginUpdate();
    void EndUpdate();

    // Appends a line and returns its index.
    int Add(std::string_view text);
    // Inserts before index; Count appends.
    void Insert(int index, std::string_view text);
    // Appends a copy of every line of source, text and associated object.
    void AddLines(const TLineStore& source);
    // Inserts n blank lines (range 0, width 0) before index, which the caller
    // keeps within 0 to Count.
    void InsertEmptyLines(int index, int n);
    // Inserts the lines of text before index, which may be Count: one fresh
    // line for each piece between '\n' bytes, so a text ending in '\n' ends
    // with an empty line, and a CR stays in its line. One Added change at
    // index tells of them all; their range slots wait for the scan.
    void InsertLines(int index, std::string_view text);
    void Delete(int index);
    // Removes n lines from index on, fewer when the end comes first.
    void DeleteLineRange(int index, int n);
    void Clear();
    void Exchange(int index1, int index2);
    // Replaces every line by the lines of text; CR LF and LF CR each end one
    // line, CR CR and LF LF two.
    void SetText(std::string_view text);
    // Replaces every line by the lines order names, in that order: a line of
    // the store keeps its bytes where they lie, and goes in as it is, its
    // range slot waiting for the scan; the lines order leaves out go. Each
    // index may come once. A change of many lines thus costs one pass over
    // them, not one for each line it moves. Tells of it as a clearing and an
    // adding of every line.
    void Rearrange(const std::vector<TLineSource>& order);

    // The line's bytes, empty outside the store. The view's data is followed
    // by a NUL byte and stays valid until the line is changed or removed.
    std::string_view GetLine(int index) const;
    // On an empty store, index 0 appends instead.
    void SetLine(int index, std::string_view text);
    // Replaces removeCount bytes of the line from byte at by bytes, which may
    // be part of the line itself, changing the line where it lies: a small
    // edit costs a move of the bytes after it, not a copy of the line. at and
    // removeCount must lie within the line; an empty store has no line to
    // edit. Throws ELineStore for a bad index or span and for a line that
    // would pass TLineText::MaxLength, std::bad_alloc when no memory is left;
    // the line is then as it was and nothing is sent.
    void EditLine(int index, int at, int removeCount, std::string_view bytes);
    void* GetLineObject(int index) const;
    void SetLineObject(int index, void* object);

    // A line's range slot; 0 outside the store.
    TRange LineRange(int index) const;
    void SetLineRange(int index, TRange range);
    void ResetAllRanges(TRange range);

    // Fold annotations: getters give 0 outside the store, setters ignore it.
    bool Collapsed(int index) const;
    void SetCollapsed(int index, bool collapsed);
    std::int32_t LowestFoldDepth(int index) const;
    void SetLowestFoldDepth(int index, std::int32_t depth);
    std::int32_t EndFoldDepth(int index) const;
    void SetEndFoldDepth(int index, std::int32_t depth);
    std::int32_t FoldState(int index) const;
    void SetFoldState(int index, std::int32_t state);

    // The width of a line with tabs expanded; 0 outside the store.
    int LineWidth(int index) const;
    int WidestLineWidth() const;
    void SetTabWidth(int width);
    void SetCapacity(int capacity);

    // Replaces every line by the lines of the file and takes its line-end
    // style, its byte-order mark and its encoding: the one named, or else the
    // one found from its bytes. Throws EFOpenError when the file cannot be
    // opened (the store is then unchanged) and EReadError when a read falls
    // short (the lines read so far stay).
    void LoadFile(const std::string& fileName, std::optional<TTextEncoding> encoding = {});
    // LoadFile's work on a reader that is already open.
    void LoadFrom(TTextFileReader& reader, std::optional<TTextEncoding> encoding = {});
    // Writes the byte-order mark when the store has one, then every line,
    // recoded into encoding when one is named (see Recode), each followed by
    // the store's line end, and returns the stamp of the file written; the
    // store keeps its bytes and its encoding. A file that must be written in
    // place
    // has its old bytes kept meanwhile, in recoveryFolder when one is named
    // (a folder of the user's, no link), else beside it; FindLeftoverSaves
    // finds those a killed save left. Throws EFCreateError or EWriteError;
    // the file on disk is then as it was, unless even its old bytes could
    // not be put back, when the message says where they are kept.
    TFileStamp SaveFile(const std::string& fileName, const std::string& recoveryFolder = {},
                        std::optional<TTextEncoding> encoding = {}) const;
    // Whether the file SaveFile writes reads back as these very lines: not
    // when a line holds a CR, which reading takes for a line end.
    bool ReadsBackAsSaved() const;
    // The byte count SaveFile writes, which a writer is given up front.
    std::uint64_t SavedSize(std::optional<TTextEncoding> encoding = {}) const;
    // SaveFile's work before the file is committed to disk.
    void WriteTo(TTextFileWriter& writer, std::optional<TTextEncoding> encoding = {}) const;

  private:
    // Runs body inside an update bracket that is closed even when body throws.
    template <class Body>
    void Bracketed(Body&& body);

    void CheckIndex(int index) const;
    void CheckInsertIndex(int index) const;
    bool InStore(int index) const { return index >= 0 && index < fCount; }
    void Grow();
    void PlaceFresh(int index, TPendingText& text);
    void InsertFresh(int index, TLineText text, TTextChange::TKind kind);
    // Add's work for bulk loads, which hold a bracket open around all lines.
    void AppendInBracket(TLineText text);
    void ReleaseTexts(int first, int n) noexcept;
    void MoveRecords(int from, int to, int n) noexcept;
    void ZeroRecords(int first, int n) noexcept;
    int ComputedWidth(int index) const;
    // Tells OnChange of lines that came in at index or went from it, from
    // the count before the change; Lines counts the one line an empty store
    // shows.
    void SendGrown(TTextChange::TKind kind, int index, int oldCount);
    void SendDeleted(int index, int oldCount);
    void SendReplaced(int index, std::optional<TLineEdit> edit);
    void SendCleared(int oldCount);
    // Hands each line's bytes in encoding to onLine, recoded only when the
    // store's own encoding is another.
    template <class OnLine>
    void ForEachLineIn(std::optional<TTextEncoding> encoding, OnLine&& onLine) const;
    // Whether a save into encoding (none: the store's own) begins with the
    // byte-order mark.
    bool WritesByteOrderMark(std::optional<TTextEncoding> encoding) const;
    template <class OnLine>
    static void SplitText(std::string_view text, OnLine&& onLine);

    int fUpdateDepth = 0;
    TLineRec* fLines = nullptr;
    int fCount = 0;
    int fCapacity = 0;
    bool fCrLfLineEnds = true;
    bool fByteOrderMark = false;
    // Widths are derived data, refreshed lazily even through const readers.
    mutable int fWidestLineIndex = -1;
    int fTabWidth = 8;
    TTextEncoding fEncoding = TTextEncoding::Utf8;
};
