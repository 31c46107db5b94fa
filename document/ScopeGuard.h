#pragma once

#include <exception>
#include <utility>

// Runs an ending on every way out of a scope, so that a bracket opened just
// before it is closed whether the body returns or throws. An ending that
// throws while another exception unwinds is dropped: the failure that left
// the scope is the one told.
template <class End>
class TScopeGuard {
  public:
    explicit TScopeGuard(End end) : fEnd(std::move(end)) {}
    ~TScopeGuard() noexcept(false) {
        if (std::uncaught_exceptions() == fUncaught) {
            fEnd();
            return;
        }
        try {
            fEnd();
        } catch (...) {
        }
    }
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;

  private:
    End fEnd;
    int fUncaught = std::uncaught_exceptions();
};
