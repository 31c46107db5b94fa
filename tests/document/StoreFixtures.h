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
    explicit TNotificationRecorder(TLineStore& store) {
        store.OnChanging = [this](TLineStore&) { fEvents.push_back("changing"); };
        store.OnChanged = [this](TLineStore&) { fEvents.push_back("changed"); };
        store.OnLinesCleared = [this](TLineStore&) { fEvents.push_back("cleared"); };
        store.OnLineAdded = [this](int i) { fEvents.push_back("added " + std::to_string(i)); };
        store.OnLineDeleted = [this](int i) { fEvents.push_back("deleted " + std::to_string(i)); };
        store.OnLineInserted = [this](int i) {
            fEvents.push_back("inserted " + std::to_string(i));
        };
        store.OnLineReplaced = [this](int i) {
            fEvents.push_back("replaced " + std::to_string(i));
        };
        store.OnLineEdited = [this](const TLineEdit& e) {
            fEvents.push_back("edited " + std::to_string(e.Line) + " at " + std::to_string(e.At) +
                              " -" + std::to_string(e.Removed) + " +" + std::to_string(e.Inserted));
        };
    }

    // The events since the last call, joined by commas.
    std::string Take() {
        std::string joined;
        for (const std::string& event : fEvents) joined += (joined.empty() ? "" : ", ") + event;
        fEvents.clear();
        return joined;
    }

  private:
    std::vector<std::string> fEvents;
};
