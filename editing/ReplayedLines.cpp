/*
 * Replays edits on a list of line refs in blocks, leaving the store as it is until Into hands it
 * the final order. An edit within one line changes that line's own copy in fMade; any other builds
 * new made lines and splices their refs over the old ones. Places are found by walking the block
 * sizes, so no block may stay empty or hold a stale ref.
 */
#include "ReplayedLines.h"

#include <algorithm>

namespace {

// Blocks split past twice this many lines: small enough that an insertion
// moves little, few enough that finding a line is quick.
constexpr int BlockLines = 2048;

bool IsMade(std::int32_t ref) { return ref < 0; }

}  // namespace

// Only indexes are filled in, no text is copied: 5000 lines give blocks of 2048, 2048 and 904. An
// empty store gives no blocks.
TReplayedLines::TReplayedLines(const TLineStore& store) : fStore(store), fCount(store.Count()) {
    for (int first = 0; first < fCount; first += BlockLines) {
        std::vector<TRef>& block = fBlocks.emplace_back();
        const int end = std::min(fCount, first + BlockLines);
        for (int line = first; line < end; ++line) block.push_back(line);
    }
}

// A line equal to the count gives the block past the last one, which InsertAt takes as appending;
// RefOf must not be asked for it.
TReplayedLines::TPlace TReplayedLines::PlaceOf(int line) const {
    std::size_t block = 0;
    auto offset = static_cast<std::size_t>(line);
    while (block < fBlocks.size() && offset >= fBlocks[block].size())
        offset -= fBlocks[block++].size();
    return {block, offset};
}

TReplayedLines::TRef TReplayedLines::RefOf(int line) const {
    const TPlace place = PlaceOf(line);
    return fBlocks[place.Block][place.Offset];
}

// A view of a made line holds only until the next edit, which may change the string or move it as
// fMade grows.
std::string_view TReplayedLines::Text(TRef ref) const {
    return IsMade(ref) ? std::string_view(fMade[~ref]) : fStore.GetLine(ref);
}

std::string_view TReplayedLines::Line(int index) const {
    return index < fCount ? Text(RefOf(index)) : std::string_view();
}

TReplayedLines::TRef TReplayedLines::Made(std::string text) {
    fMade.push_back(std::move(text));
    return ~static_cast<TRef>(fMade.size() - 1);
}

// A made line is taken rather than copied: its ref is about to go.
std::string TReplayedLines::HeadOf(int line, int byte) {
    if (line >= fCount) return std::string();
    const TRef ref = RefOf(line);
    if (!IsMade(ref)) return std::string(fStore.GetLine(ref).substr(0, byte));
    std::string head = std::move(fMade[~ref]);
    head.resize(static_cast<std::size_t>(byte));
    return head;
}

std::string& TReplayedLines::MadeLine(int line) {
    const TPlace place = PlaceOf(line);
    TRef& ref = fBlocks[place.Block][place.Offset];
    // Made grows fMade and not the blocks, so ref still points at its slot when it is overwritten.
    if (!IsMade(ref)) ref = Made(std::string(fStore.GetLine(ref)));
    return fMade[~ref];
}

void TReplayedLines::Apply(TBufferCoord start, TBufferCoord removedEnd, std::string_view inserted) {
    const bool inOneLine = start.Line == removedEnd.Line && start.Line < fCount &&
                           inserted.find('\n') == std::string_view::npos;
    if (inOneLine) {
        MadeLine(start.Line).replace(start.Byte, removedEnd.Byte - start.Byte, inserted);
        return;
    }
    // Copied before HeadOf runs: when both places lie on one made line, HeadOf takes that line's
    // string away.
    const std::string tail(Line(removedEnd.Line).substr(removedEnd.Byte));
    std::string line = HeadOf(start.Line, start.Byte);
    std::vector<TRef> refs;
    // Each '\n' closes a line, and what follows the last one is joined to the tail: "x\ny" put
    // between "ab" and "cd" makes "abx" and "ycd".
    for (std::size_t from = 0;;) {
        const std::size_t end = inserted.find('\n', from);
        line.append(inserted.substr(from, end - from));
        if (end == std::string_view::npos) break;
        refs.push_back(Made(std::move(line)));
        line = std::string();
        from = end + 1;
    }
    refs.push_back(Made(line.append(tail)));
    // An empty store's one line is shown, not held.
    const int removed = start.Line < fCount ? removedEnd.Line - start.Line + 1 : 0;
    Splice(start.Line, removed, refs);
}

// Erasing leaves place where the refs go: inside its block, at the block's
// end, or at the start of the block after one that emptied.
void TReplayedLines::Splice(int line, int count, const std::vector<TRef>& refs) {
    const TPlace place = PlaceOf(line);
    EraseFrom(place, count);
    InsertAt(place, refs);
    fCount += static_cast<int>(refs.size()) - count;
}

void TReplayedLines::EraseFrom(TPlace place, int count) {
    while (count > 0) {
        std::vector<TRef>& block = fBlocks[place.Block];
        const auto first = block.begin() + static_cast<std::ptrdiff_t>(place.Offset);
        const auto erased = std::min<std::ptrdiff_t>(count, block.end() - first);
        // The text is freed but its slot stays, since removing it would shift the lines that other
        // refs name.
        for (auto ref = first; ref != first + erased; ++ref)
            if (IsMade(*ref)) fMade[~*ref] = std::string();
        block.erase(first, first + erased);
        count -= static_cast<int>(erased);
        // With the block gone, the next one has the same index; otherwise the index must step on.
        // Either way erasing goes on from that block's start.
        if (block.empty())
            fBlocks.erase(fBlocks.begin() + static_cast<std::ptrdiff_t>(place.Block));
        else
            ++place.Block;
        place.Offset = 0;
    }
}

void TReplayedLines::InsertAt(TPlace place, const std::vector<TRef>& refs) {
    if (place.Block == fBlocks.size()) {
        // Past the last line: the last block grows, or a first one starts.
        if (fBlocks.empty()) fBlocks.emplace_back();
        place = {fBlocks.size() - 1, fBlocks.back().size()};
    }
    std::vector<TRef>& block = fBlocks[place.Block];
    block.insert(block.begin() + place.Offset, refs.begin(), refs.end());
    // Splits once for each insertion, so a large one can leave longer halves. A block of 4097
    // becomes 2048 and 2049.
    if (block.size() <= 2 * static_cast<std::size_t>(BlockLines)) return;
    std::vector<TRef> second(block.begin() + block.size() / 2, block.end());
    block.resize(block.size() / 2);
    // Comes last, as inserting into fBlocks may move the blocks and leave the reference block
    // dangling.
    fBlocks.insert(fBlocks.begin() + place.Block + 1, std::move(second));
}

// A store line goes in by its index, a made one as -1 with its text; made lines no ref names are
// left out. Once the store is rearranged, the refs here may no longer match its lines.
void TReplayedLines::Into(TLineStore& store) const {
    std::vector<TLineSource> order;
    order.reserve(fCount);
    for (const std::vector<TRef>& block : fBlocks)
        for (const TRef ref : block)
            order.push_back(IsMade(ref) ? TLineSource{-1, fMade[~ref]} : TLineSource{ref, {}});
    store.Rearrange(order);
}
