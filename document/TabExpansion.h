#pragma once

#include <string_view>

// The number of columns a line takes when every tab advances to the next
// multiple of tabWidth; below 2 a tab takes one column like any byte. Sets
// tabsPresent when the line holds a tab. Saturates at the largest int.
int ExpandedWidth(std::string_view text, int tabWidth, bool& tabsPresent) noexcept;
