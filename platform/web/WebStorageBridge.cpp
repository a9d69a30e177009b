#include "platform/web/WebStorageBridge.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

// clang-format off
// Opens the page's storage once: localStorage whenever the browser lets the page read it, even
// when a probe write fails (a full quota still holds the player's save); a page-lifetime map
// only when localStorage cannot be reached at all (site data blocked). Returns the problem
// the probe found, 0 for none.
EM_JS(int, ClinicStorageOpen, (), {
    if (Module.clinicStorage) return Module.clinicStorageProblem;
    // Why a write was refused: 1 full, 2 blocked, 3 private mode (see Trouble below). A
    // quota error with (nearly) nothing stored is a browser that gives the site no room at
    // all, as private windows of some browsers do; with items filling it, it is full.
    Module.clinicStorageRefusal = (error) => {
        const quota = error && (error.name === "QuotaExceededError" || error.name === "NS_ERROR_DOM_QUOTA_REACHED" ||
                                error.code === 22 || error.code === 1014);
        if (!quota) return 2;
        let stored = 0;
        try {
            for (let i = 0; i < Module.clinicStorage.length; ++i) {
                const name = Module.clinicStorage.key(i);
                stored += name.length + (Module.clinicStorage.getItem(name) || "").length;
            }
        } catch (e) {}
        return stored < 1024 ? 3 : 1;
    };
    let storage = null;
    try {
        storage = window.localStorage;
        storage.getItem("PocketClinic.probe");
    } catch (e) {
        storage = null;
    }
    if (!storage) {
        const map = new Map();
        Module.clinicStorage = {
            getItem: (k) => (map.has(k) ? map.get(k) : null),
            setItem: (k, v) => { map.set(k, String(v)); },
            removeItem: (k) => { map.delete(k); },
            key: (i) => Array.from(map.keys())[i] ?? null,
            get length() { return map.size; },
        };
        Module.clinicStoragePersistent = false;
        Module.clinicStorageProblem = 2;
        return 2;
    }
    Module.clinicStorage = storage;
    Module.clinicStoragePersistent = true;
    // A write that needs room: a full storage still takes one that only replaces an item of
    // the same length, so only this tells whether there is room.
    Module.clinicStorageProbe = () => {
        try {
            storage.setItem("PocketClinic.probe", "room for one more item");
            storage.removeItem("PocketClinic.probe");
            return 0;
        } catch (e) {
            return Module.clinicStorageRefusal(e);
        }
    };
    Module.clinicStorageProblem = Module.clinicStorageProbe();
    return Module.clinicStorageProblem;
});

EM_JS(int, ClinicStorageProbe, (), {
    return Module.clinicStorageProbe ? Module.clinicStorageProbe() : 2;
});

// A malloc'ed UTF-8 copy of the item, or 0 when it is absent; the caller frees it.
EM_JS(char*, ClinicStorageGet, (const char* name), {
    const text = Module.clinicStorage.getItem(UTF8ToString(name));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

// 0 when stored, else the WebStorageProblem that refused it.
EM_JS(int, ClinicStorageSet, (const char* name, const char* text), {
    try {
        Module.clinicStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 0;
    } catch (e) {
        return Module.clinicStorageRefusal(e);
    }
});

EM_JS(void, ClinicStorageRemove, (const char* name), {
    try { Module.clinicStorage.removeItem(UTF8ToString(name)); } catch (e) {}
});

// The matching names, prefix removed, as a malloc'ed JSON array of strings.
EM_JS(char*, ClinicStorageNames, (const char* prefix), {
    const start = UTF8ToString(prefix);
    const names = [];
    for (let i = 0; i < Module.clinicStorage.length; ++i) {
        const name = Module.clinicStorage.key(i);
        if (name !== null && name.startsWith(start)) names.push(name.substring(start.length));
    }
    const text = JSON.stringify(names);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
// clang-format on

namespace {
// The bridge's numbers for the browser's refusals.
SaveTrouble Trouble(int refusal) {
    switch (refusal) {
    case 0: return SaveTrouble::None;
    case 1: return SaveTrouble::QuotaFull;
    case 3: return SaveTrouble::PrivateMode;
    default: return SaveTrouble::StorageBlocked;
    }
}
} // namespace

SaveTrouble WebStorageOpenTrouble() { return Trouble(ClinicStorageOpen()); }

SaveTrouble WebStorageRoomCheck() {
    ClinicStorageOpen();
    return Trouble(ClinicStorageProbe());
}

bool WebStorageIsPersistent() {
    ClinicStorageOpen();
    return EM_ASM_INT({ return Module.clinicStoragePersistent ? 1 : 0; }) != 0;
}

std::optional<std::string> WebStorageGet(const std::string& name) {
    ClinicStorageOpen();
    char* text = ClinicStorageGet(name.c_str());
    if (!text) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
}

SaveTrouble WebStorageWrite(const std::string& name, const std::string& text) {
    ClinicStorageOpen();
    return Trouble(ClinicStorageSet(name.c_str(), text.c_str()));
}

bool WebStorageSet(const std::string& name, const std::string& text) {
    return WebStorageWrite(name, text) == SaveTrouble::None;
}

void WebStorageRemove(const std::string& name) {
    ClinicStorageOpen();
    ClinicStorageRemove(name.c_str());
}

std::vector<std::string> WebStorageNamesWithPrefix(const std::string& prefix) {
    ClinicStorageOpen();
    char* text = ClinicStorageNames(prefix.c_str());
    nlohmann::json names = nlohmann::json::parse(text, nullptr, false);
    std::free(text);
    std::vector<std::string> result;
    if (names.is_array())
        for (const auto& name : names)
            if (name.is_string()) result.push_back(name.get<std::string>());
    return result;
}
