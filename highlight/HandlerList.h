#pragma once

#include <algorithm>
#include <functional>
#include <vector>

// Who added a handler: usually the object the handler is bound to. A
// std::function cannot be compared, so removal goes by this key instead.
using THandlerKey = const void*;

// An ordered list of callbacks, each under the key of the one who added it.
template <class... Args>
class THandlerList {
  public:
    using THandler = std::function<void(Args...)>;

    // Appends; a key already present is added again.
    void Add(THandlerKey key, THandler handler) { fEntries.push_back({key, std::move(handler)}); }

    // Removes every entry added under key.
    void Remove(THandlerKey key) {
        std::erase_if(fEntries, [key](const TEntry& entry) { return entry.Key == key; });
    }

    // Calls the handlers in the order they were added. A handler that throws
    // stops the rest. Works on a copy, so a handler may add or remove entries.
    void Call(Args... args) const {
        const std::vector<TEntry> entries = fEntries;
        for (const TEntry& entry : entries) entry.Handler(args...);
    }

  private:
    struct TEntry {
        THandlerKey Key;
        THandler Handler;
    };

    std::vector<TEntry> fEntries;
};
