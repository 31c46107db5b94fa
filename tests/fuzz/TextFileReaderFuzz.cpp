// Any bytes load without a crash, and a loaded file saved and loaded again
// gives the same lines and the same line-end style.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Errors.h"
#include "LineStore.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = (WorkFolder() / "input.html").string();
    const std::string saved = (WorkFolder() / "saved.html").string();
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    TLineStore first;
    first.LoadFile(input);
    first.SaveFile(saved);
    TLineStore second;
    second.LoadFile(saved);

    if (second.Count() != first.Count() || second.CrLfLineEnds() != first.CrLfLineEnds())
        std::abort();
    for (int i = 0; i < first.Count(); ++i)
        if (first.GetLine(i) != second.GetLine(i)) std::abort();
    return 0;
}
