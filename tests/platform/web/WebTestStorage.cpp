#include <emscripten.h>

#include "tests/platform/web/WebTestStorage.h"

// Node has no window: the tests give the store a localStorage that behaves as a
// browser's does (persistent for the process), so the store runs its real path and not
// its private-mode fall-back. Installed before the store first opens its storage.
// clang-format off
EM_JS(void, ClinicTestInstallLocalStorage, (), {
    if (typeof window !== "undefined" && window.localStorage) return;
    const map = new Map();
    globalThis.window = globalThis.window || {};
    globalThis.window.localStorage = {
        getItem: (k) => (map.has(k) ? map.get(k) : null),
        setItem: (k, v) => { map.set(k, String(v)); },
        removeItem: (k) => { map.delete(k); },
        key: (i) => Array.from(map.keys())[i] ?? null,
        get length() { return map.size; },
    };
    delete Module.clinicStorage;
});
// clang-format on

void InstallTestLocalStorage() { ClinicTestInstallLocalStorage(); }
