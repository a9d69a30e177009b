#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One value of the key-value save store, carrying its own type. Typed reads
// (GetInt, GetBool, GetIntList) accept only their own alternative; untyped reads
// (the developer's SaveManager) hand the variant back as it was stored.
using SaveValue = std::variant<std::int32_t, bool, std::vector<std::int32_t>, double, std::string>;

enum class SaveValueType { Int, Bool, IntList, Double, String };

[[nodiscard]] SaveValueType TypeOf(const SaveValue& value);

// Stable lower-case names ("int", "bool", "int_list", "double", "string"); the
// SQLite back-end stores them in its type column, so never rename one.
[[nodiscard]] std::string_view TypeName(SaveValueType type);
[[nodiscard]] std::optional<SaveValueType> TypeFromName(std::string_view name);
// "an int", "a bool", "an int_list", ...: for messages.
[[nodiscard]] std::string TypeNameWithArticle(SaveValueType type);

// Text form used by the developer tool and log lines: 50, true, [1,2,3], 1.5,
// "text" (strings are JSON-quoted so that "5" and 5 stay distinguishable).
[[nodiscard]] std::string FormatSaveValue(const SaveValue& value);

// Reads the text form back. Without a type the form decides: true/false, a
// decimal integer in 32-bit range, a JSON list of such integers, a number with a
// fraction or exponent, a JSON-quoted string, else the raw text as a string.
// With a type the text must be of that type (a string may then be unquoted).
// Returns nullopt and fills `error` when the text cannot be read.
[[nodiscard]] std::optional<SaveValue> ParseSaveValue(std::string_view text, std::optional<SaveValueType> type,
                                                      std::string& error);
