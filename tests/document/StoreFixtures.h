/*
 * Gives tests a plain view of a line store: lines go in and come out as vectors of strings, and
 * notifications come back as text. A recorder takes over three callbacks of the store, and each
 * call appends an event to a list that Take joins and empties. A test therefore builds the
 * recorder first, then acts on the store, then compares.
 */
#pragma once

#include <string>
#include <vector>

#include "LineStore.h"

// Helpers shared by the document tests.

inline std::vector<std::string> LinesOf(const TLineStore& store) {
    std::vector<std::string> lines;
    for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.GetLine(i));
    return lines;
}

inline void Fill(TLineStore& store, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) store.Add(line);
}

// Turns every notification of a store into a word, so that a whole sequence
// of notifications is compared in one assertion.
class TNotificationRecorder {
  public:
    // The callbacks capture this, so the store must not notify after the recorder is gone.
    explicit TNotificationRecorder(TLineStore& store) {
        store.OnChanging = [this](TLineStore&) { fEvents.push_back("changing"); };
        store.OnChanged = [this](TLineStore&) { fEvents.push_back("changed"); };
        store.OnChange = [this](const TTextChange& change) { fEvents.push_back(Word(change)); };
    }

    // The events since the last call, joined by commas.
    std::string Take() {
        std::string joined;
        for (const std::string& event : fEvents) joined += (joined.empty() ? "" : ", ") + event;
        fEvents.clear();
        return joined;
    }

  private:
    static std::string Word(const TTextChange& change) {
        const std::string index = std::to_string(change.Index());
        switch (change.Kind) {
            case TTextChange::Added:
                return "added " + index;
            case TTextChange::Inserted:
                return "inserted " + index;
            case TTextChange::Deleted:
                return "deleted " + index;
            case TTextChange::Cleared:
                return "cleared";
            case TTextChange::Replaced:
                break;
        }
        // Without edit details only the line is named; with them the text reads like "edited 1 at
        // 4 -2 +3".
        if (!change.Edit) return "replaced " + index;
        const TLineEdit& e = *change.Edit;
        return "edited " + std::to_string(e.Line) + " at " + std::to_string(e.At) + " -" +
               std::to_string(e.Removed) + " +" + std::to_string(e.Inserted);
    }

    std::vector<std::string> fEvents;
};
