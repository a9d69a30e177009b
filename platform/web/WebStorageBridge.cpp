#include "platform/web/WebStorageBridge.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

// clang-format off
EM_JS(int, ClinicStorageOpen, (), {
    if (Module.clinicStorage) return Module.clinicStoragePersistent ? 1 : 0;
    try {
        const probe = "PocketClinic.probe";
        window.localStorage.setItem(probe, "1");
        window.localStorage.removeItem(probe);
        Module.clinicStorage = window.localStorage;
        Module.clinicStoragePersistent = true;
    } catch (e) {
        const map = new Map();
        Module.clinicStorage = {
            getItem: (k) => (map.has(k) ? map.get(k) : null),
            setItem: (k, v) => { map.set(k, String(v)); },
            removeItem: (k) => { map.delete(k); },
            key: (i) => Array.from(map.keys())[i] ?? null,
            get length() { return map.size; },
        };
        Module.clinicStoragePersistent = false;
    }
    return Module.clinicStoragePersistent ? 1 : 0;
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

EM_JS(int, ClinicStorageSet, (const char* name, const char* text), {
    try {
        Module.clinicStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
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

bool WebStorageIsPersistent() { return ClinicStorageOpen() != 0; }

std::optional<std::string> WebStorageGet(const std::string& name) {
    ClinicStorageOpen();
    char* text = ClinicStorageGet(name.c_str());
    if (!text) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
}

bool WebStorageSet(const std::string& name, const std::string& text) {
    ClinicStorageOpen();
    return ClinicStorageSet(name.c_str(), text.c_str()) != 0;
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
