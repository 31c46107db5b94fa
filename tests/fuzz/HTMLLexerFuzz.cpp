// Feeds arbitrary lines to the HTML lexer from every range and stops at the
// first broken token invariant.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "HTMLHighlighter.h"
#include "TokenWalk.h"

namespace {

const TRange EveryRange[] = {EntityRange, ASPRange,  CommentRange, TagNameRange,
                             TagRange,    TextRange, ValueRange};

}  // namespace

// The first byte picks the range the line starts in; the rest is the line,
// NUL bytes included.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static THTMLHighlighter highlighter(nullptr);
    const TRange range = EveryRange[data[0] % std::size(EveryRange)];
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string fault = TokenInvariantFault(highlighter, range, line);
    if (!fault.empty()) {
        std::fprintf(stderr, "range %ld: %s\n", static_cast<long>(range), fault.c_str());
        std::abort();
    }
    return 0;
}
