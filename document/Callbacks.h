#pragma once

// Unhooks callbacks, as an owner does before it goes, so that nothing calls
// into it while its members are destroyed.
template <class... Callbacks>
void Detach(Callbacks&... callbacks) {
    ((callbacks = nullptr), ...);
}
