#pragma once

#include <string>
#include <vector>

// What the save tests compare a file with.

// The bytes a fresh store saves: every line ends in CR LF.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Names what a file holds, so that a failure does not print megabytes.
inline std::string Holding(const std::string& bytes, const std::string& oldText,
                           const std::string& newText) {
    if (bytes == oldText) return "the old text";
    if (bytes == newText) return "the new text";
    return std::to_string(bytes.size()) + " bytes of neither";
}
