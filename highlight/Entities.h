#pragma once

#include <array>
#include <string_view>

constexpr int EntityCount = 151;
constexpr int NoEntity = -1;

// The character entities painted as tokens of their own, each exactly as a
// document writes it, "&" and ";" included. The first entry that matches wins.
extern const std::array<std::string_view, EntityCount> EntityTable;

// The index of the first EntityTable entry that the NUL-terminated text at
// position begins with, letter case ignored; NoEntity when none does.
int FindEntity(const char* position);
