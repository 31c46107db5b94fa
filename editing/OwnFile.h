#pragma once

#include <optional>
#include <string>

#include "FileStamp.h"

// The file a document belongs to, which Save writes to without asking for a
// name, as the document last knew it on disk.
struct TOwnFile {
    // Empty when the document has none.
    std::string Name;
    // The file as the last load or save left it; nothing when that is not
    // known, and the file then counts as changed by another program.
    std::optional<TFileStamp> Stamp;
    // Whether the file then read back as exactly the document's lines.
    bool ReadsBackAsLines = false;
};
