#pragma once

#include <string_view>
#include <vector>

// What the program knows of a highlighter class without an instance of it.
struct THighlighterClass {
    std::string_view ClassName;
};

// The highlighter classes linked into the program, in order of registration.
class THighlighterList {
  public:
    int Count() const { return static_cast<int>(fClasses.size()); }
    const THighlighterClass& At(int index) const { return *fClasses[index]; }
    bool Contains(const THighlighterClass& highlighterClass) const;
    void Add(const THighlighterClass& highlighterClass);

  private:
    std::vector<const THighlighterClass*> fClasses;
};

// The process-wide list, made on first use so no start-up order can reach it
// before it exists.
THighlighterList& HighlighterList();

// Appends the class unless it is already listed.
void RegisterHighlighterClass(const THighlighterClass& highlighterClass);
