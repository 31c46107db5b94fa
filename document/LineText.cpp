#include "LineText.h"

#include <cstring>
#include <string>

#include "Errors.h"
#include "LargeMemory.h"
#include "TextChunkFiller.h"

namespace {

std::size_t BlockSize(std::uint32_t length) { return sizeof(std::uint32_t) + length + 1; }

}  // namespace

TLineText TLineText::Copy(std::string_view bytes) {
    if (bytes.empty()) return TLineText();
    if (bytes.size() > MaxLength)
        throw ELineStore("Line too long: " + std::to_string(bytes.size()) + " bytes");
    const auto length = static_cast<std::uint32_t>(bytes.size());
    char* block = static_cast<char*>(LargeMemory::Allocate(BlockSize(length)));
    std::memcpy(block, &length, HeaderSize);
    std::memcpy(block + HeaderSize, bytes.data(), length);
    block[HeaderSize + length] = '\0';
    return TLineText(block);
}

std::uint32_t TLineText::Header() const noexcept {
    std::uint32_t header;
    std::memcpy(&header, fBlock, HeaderSize);
    return header;
}

std::string_view TLineText::View() const noexcept {
    if (fBlock == nullptr) return std::string_view("", 0);
    return std::string_view(fBlock + HeaderSize, Header() & MaxLength);
}

void TLineText::Release() noexcept {
    if (fBlock == nullptr) return;
    const std::uint32_t header = Header();
    if (header & InChunkFlag)
        TTextChunkFiller::ReleaseChunkText(fBlock);
    else
        LargeMemory::Free(fBlock, BlockSize(header));
    fBlock = nullptr;
}
