#pragma once

// A change inside one line: from byte At, Removed bytes gave way to Inserted
// bytes. Bytes before At are untouched, and the bytes after the change are
// the old ones from At + Removed on.
struct TLineEdit {
    int Line = 0;
    int At = 0;
    int Removed = 0;
    int Inserted = 0;

    // Where an old byte offset of the line lies now, for offsets outside
    // the removed bytes.
    int Moved(int byte) const { return byte < At ? byte : byte + Inserted - Removed; }
    bool operator==(const TLineEdit&) const = default;
};
