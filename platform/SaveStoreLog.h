#pragma once
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "platform/SaveValue.h"

// The one log line per failed typed read that ISaveStore promises; shared by the back-ends
// so that every store words it the same way.
inline void LogSaveTypeMismatch(std::string_view key, SaveValueType stored, SaveValueType wanted,
                                const SaveValue& defaultValue) {
    Debug::LogWarning("save store: key \"{}\" holds {}, not {}; returning the default {}", key,
                      TypeNameWithArticle(stored), TypeNameWithArticle(wanted), FormatSaveValue(defaultValue));
}

inline void LogSaveUnreadable(std::string_view key, std::string_view why, const SaveValue* defaultValue) {
    if (defaultValue)
        Debug::LogWarning("save store: key \"{}\" holds an unreadable value ({}); returning the default {}", key, why,
                          FormatSaveValue(*defaultValue));
    else
        Debug::LogWarning("save store: key \"{}\" holds an unreadable value ({}); treating it as absent", key, why);
}
