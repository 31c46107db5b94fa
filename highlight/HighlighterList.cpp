/*
 * Keeps addresses, not copies, of class records, so a record must outlive the list; being listed
 * is judged by address, so two records with equal names are listed side by side.
 */
#include "HighlighterList.h"

#include <algorithm>

bool THighlighterList::Contains(const THighlighterClass& highlighterClass) const {
    return std::find(fClasses.begin(), fClasses.end(), &highlighterClass) != fClasses.end();
}

void THighlighterList::Add(const THighlighterClass& highlighterClass) {
    fClasses.push_back(&highlighterClass);
}

THighlighterList& HighlighterList() {
    static THighlighterList list;
    return list;
}

void RegisterHighlighterClass(const THighlighterClass& highlighterClass) {
    THighlighterList& list = HighlighterList();
    if (!list.Contains(highlighterClass)) list.Add(highlighterClass);
}
