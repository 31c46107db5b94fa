#pragma once

#include <optional>
#include <string_view>

// What the go-to field asks for: a line, and perhaps a column, both counted
// from 1 as the user counts them.
struct TLinePlace {
    long long Line = 1;
    std::optional<long long> Column;

    bool operator==(const TLinePlace&) const = default;
};

// Reads "line" or "line:column", blanks allowed around each part. A number
// beyond what a document could hold, or below 1, is still a place: the
// caller goes to the nearest one. Nothing for text that is not of that form.
std::optional<TLinePlace> ParseLinePlace(std::string_view text);
