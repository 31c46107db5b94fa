// Any bytes load into the lines that the line-end rules give after the
// byte-order mark, with the line-end style and the mark they give, and are
// found to be UTF-8 exactly when the rule for stray bytes says they are; a
// loaded file saved and loaded again gives the same lines, style and mark. A 0xFF byte and the byte
// after it stand for a run of text that outgrows the reader's buffer and ends within a few bytes of
// a multiple of its size, where the reader's read steps end. The fuzzer runs both ways of the scans
// (tests/fuzz/CMakeLists.txt).

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EncodingDetector.h"
#include "Errors.h"
#include "LineStore.h"
#include "TextFileReader.h"
#include "WellFormedUtf8.h"

namespace {

constexpr std::size_t MaxFileSize = std::size_t{256} << 10;

std::size_t LongRun(std::uint8_t shape) {
    const std::size_t step = TTextFileReader::InitialBufferSize;
    return step * (1 + shape / 64) - 32 + shape % 64;
}

// tmpfs where there is one, so the save's flush to disk costs nothing.
std::filesystem::path WorkFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::filesystem::path made = base / ("velmora-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

std::string FileBytes(const std::uint8_t* data, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size && bytes.size() + LongRun(0xFF) <= MaxFileSize) {
            ++i;
            bytes.append(LongRun(data[i]), static_cast<char>('a' + i % 26));
        } else {
            bytes += static_cast<char>(data[i]);
        }
    }
    return bytes;
}

// The line-end rules, one byte at a time: CR LF, LF and CR each end a line,
// and a line end at the very end adds no empty line.
struct TSplit {
    std::vector<std::string_view> Lines;
    bool CrLf = false;
};

TSplit Split(std::string_view text) {
    TSplit split;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        split.Lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            split.CrLf = true;
            ++i;
        }
        start = i + 1;
    }
    if (start < text.size()) split.Lines.push_back(text.substr(start));
    return split;
}

bool Holds(const TLineStore& store, const TSplit& split) {
    if (store.Count() != static_cast<int>(split.Lines.size())) return false;
    if (store.CrLfLineEnds() != split.CrLf) return false;
    for (int i = 0; i < store.Count(); ++i) {
        const std::string_view line = store.GetLine(i);
        if (line != split.Lines[i] || line.data()[line.size()] != '\0') return false;
    }
    return true;
}

// Whether a file's encoding is UTF-8: it starts with a byte-order mark, or
// its bytes are UTF-8 but for few enough strays and, unless they hold enough
// characters beyond ASCII, declare no single-byte encoding. A check that vouches for a broken
// sequence, or rejects a whole one, or miscounts either, shows here.
bool IsUtf8(std::string_view bytes) {
    if (bytes.starts_with(Utf8ByteOrderMark)) return true;
    std::uint64_t characters = 0;
    if (!ReadsAsUtf8(bytes, &characters)) return false;
    const std::optional<TTextEncoding> declared =
        DeclaredEncoding(bytes.substr(0, TEncodingDetector::DeclarationReach));
    return characters >= TEncodingDetector::CharactersAgainstDeclaration || !declared ||
           !IsSingleByte(*declared);
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
    return bytes.starts_with(Utf8ByteOrderMark) ? bytes.substr(Utf8ByteOrderMark.size()) : bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = (WorkFolder() / "input.html").string();
    const std::string saved = (WorkFolder() / "saved.html").string();
    const std::string bytes = FileBytes(data, size);
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    TLineStore first;
    first.LoadFile(input);
    if (!Holds(first, Split(WithoutByteOrderMark(bytes)))) std::abort();
    if (first.ByteOrderMark() != bytes.starts_with(Utf8ByteOrderMark)) std::abort();
    if ((first.Encoding() == TTextEncoding::Utf8) != IsUtf8(bytes)) std::abort();
    first.SaveFile(saved);
    TLineStore second;
    second.LoadFile(saved);

    if (second.Count() != first.Count() || second.CrLfLineEnds() != first.CrLfLineEnds() ||
        second.ByteOrderMark() != first.ByteOrderMark())
        std::abort();
    for (int i = 0; i < first.Count(); ++i)
        if (first.GetLine(i) != second.GetLine(i)) std::abort();
    return 0;
}
