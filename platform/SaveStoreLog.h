#pragma once
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "platform/SaveValue.h"

// The one log line per failed typed read that ISaveStore promises; shared by the back-ends
// so that every store words it the same way.
inline void LogSaveTypeMismatch(std::string_view key, SaveValueType stored, SaveValueType wanted,
                                const SaveValue& defaultValue) {
    Debug::LogWarning("save store: key \"" + std::string(key) + "\" holds " + TypeNameWithArticle(stored) + ", not " +
                      TypeNameWithArticle(wanted) + "; returning the default " + FormatSaveValue(defaultValue));
}

inline void LogSaveUnreadable(std::string_view key, std::string_view why, const SaveValue* defaultValue) {
    std::string line =
        "save store: key \"" + std::string(key) + "\" holds an unreadable value (" + std::string(why) + ")";
    line += defaultValue ? "; returning the default " + FormatSaveValue(*defaultValue) : "; treating it as absent";
    Debug::LogWarning(line);
}
