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

// A localStorage holding `items` items of 100 characters (another site's data, say) that,
// once its quota is frozen, refuses any write past what it holds as a browser does (a
// QuotaExceededError); with blocked, one the page cannot even reach (reading
// window.localStorage throws, as with site data turned off).
EM_JS(void, ClinicTestInstallRefusingLocalStorage, (int items, int blocked), {
    const map = new Map();
    const storage = {
        used: 0,
        quota: Infinity,
        getItem: (k) => (map.has(k) ? map.get(k) : null),
        setItem: (k, v) => {
            const text = String(v);
            const grows = k.length + text.length - (map.has(k) ? k.length + map.get(k).length : 0);
            if (grows > 0 && storage.used + grows > storage.quota) {
                const error = new Error("The quota has been exceeded.");
                error.name = "QuotaExceededError";
                throw error;
            }
            storage.used += grows;
            map.set(k, text);
        },
        removeItem: (k) => { if (map.has(k)) { storage.used -= k.length + map.get(k).length; map.delete(k); } },
        key: (i) => Array.from(map.keys())[i] ?? null,
        get length() { return map.size; },
    };
    for (let i = 0; i < items; ++i) storage.setItem("other-site/" + i, "x".repeat(100));
    globalThis.window = globalThis.window || {};
    Object.defineProperty(globalThis.window, "localStorage", {
        configurable: true,
        get: () => { if (blocked) throw new Error("SecurityError: access denied"); return storage; },
    });
    delete Module.clinicStorage;
});

EM_JS(void, ClinicTestFreezeQuota, (), {
    window.localStorage.quota = window.localStorage.used;
    delete Module.clinicStorage; // the next store opens it afresh, as a reloaded page does
});

EM_JS(void, ClinicTestSetRoom, (int characters), {
    window.localStorage.quota = window.localStorage.used + characters;
    delete Module.clinicStorage;
});

EM_JS(void, ClinicTestRemoveLocalStorage, (), {
    if (globalThis.window) delete globalThis.window.localStorage;
    delete Module.clinicStorage;
});
// clang-format on

void InstallTestLocalStorage() { ClinicTestInstallLocalStorage(); }

void InstallRefusingLocalStorage(int itemsStored, bool blocked) {
    ClinicTestInstallRefusingLocalStorage(itemsStored, blocked ? 1 : 0);
}

void FreezeTestStorageQuota() { ClinicTestFreezeQuota(); }

void SetTestStorageRoom(int characters) { ClinicTestSetRoom(characters); }

void ResetTestLocalStorage() {
    ClinicTestRemoveLocalStorage();
    ClinicTestInstallLocalStorage();
}
