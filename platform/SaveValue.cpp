/*
 * Turns a save value into text and text back into a value, and maps the value types to their
 * names. Parsing runs through small helpers that each accept one form and return nullopt for the
 * rest, so ParseSaveValue only chooses which to try and words the error. Numbers with a fraction,
 * lists and quoted strings go through the JSON library, while booleans and plain integers are
 * matched by hand. No state is kept between calls.
 */
#include "platform/SaveValue.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>

namespace {
using nlohmann::json;

// Merges several lambdas into one callable, so that std::visit picks the one whose parameter
// matches the alternative held.
template <class... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

// An optional minus and then digits only: "-7" and "007" pass; "", "-", "+5" and "1.0" do not.
bool IsDecimalInteger(std::string_view text) {
    std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == start) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    if (!IsDecimalInteger(text)) return std::nullopt;
    // Read wide first, so 2147483648 is parsed and then refused by the range check instead of
    // wrapping. Digits beyond 64 bits already fail in from_chars.
    std::int64_t wide = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(wide);
}

std::optional<std::vector<std::int32_t>> ParseIntList(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is no array and so ends
    // as nullopt.
    json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_array()) return std::nullopt;
    std::vector<std::int32_t> list;
    list.reserve(parsed.size());
    for (const auto& item : parsed) {
        // One wrong item refuses the whole list: [1,2.0] fails because 2.0 is a float in JSON. An
        // empty list [] is fine.
        if (!item.is_number_integer()) return std::nullopt;
        std::int64_t wide = item.get<std::int64_t>();
        if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        list.push_back(static_cast<std::int32_t>(wide));
    }
    return list;
}

std::optional<double> ParseDouble(std::string_view text) {
    json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_number()) return std::nullopt;
    return parsed.get<double>();
}

std::optional<std::string> ParseQuotedString(std::string_view text) {
    // The JSON parser would skip leading blanks; this check wants the quote as the very first
    // character.
    if (text.size() < 2 || text.front() != '"') return std::nullopt;
    json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_string()) return std::nullopt;
    return parsed.get<std::string>();
}
} // namespace

// The cast relies on SaveValueType listing its types in the same order as the variant's
// alternatives; change both together.
SaveValueType TypeOf(const SaveValue& value) { return static_cast<SaveValueType>(value.index()); }

std::string_view TypeName(SaveValueType type) {
    switch (type) {
    case SaveValueType::Int: return "int";
    case SaveValueType::Bool: return "bool";
    case SaveValueType::IntList: return "int_list";
    case SaveValueType::Double: return "double";
    case SaveValueType::String: return "string";
    }
    return "unknown";
}

std::string TypeNameWithArticle(SaveValueType type) {
    const std::string_view name = TypeName(type);
    return (name.front() == 'i' ? "an " : "a ") + std::string(name);
}

std::optional<SaveValueType> TypeFromName(std::string_view name) {
    // A new type has to be added to this list as well, or its name will not be found.
    for (auto type : {SaveValueType::Int, SaveValueType::Bool, SaveValueType::IntList, SaveValueType::Double,
                      SaveValueType::String})
        if (TypeName(type) == name) return type;
    return std::nullopt;
}

std::string FormatSaveValue(const SaveValue& value) {
    return std::visit(Overloaded{
                          [](std::int32_t v) { return std::to_string(v); },
                          [](bool v) { return std::string(v ? "true" : "false"); },
                          [](const std::vector<std::int32_t>& v) { return json(v).dump(); },
                          [](double v) { return json(v).dump(); },
                          [](const std::string& v) { return json(v).dump(); },
                      },
                      value);
}

std::optional<SaveValue> ParseSaveValue(std::string_view text, std::optional<SaveValueType> type, std::string& error) {
    if (!type) {
        if (text == "true" || text == "false") return SaveValue(text == "true");
        // Tested before the double, so an integer that is too large is an error and does not
        // quietly become a double.
        if (IsDecimalInteger(text)) {
            if (auto v = ParseInt32(text)) return SaveValue(*v);
            error = "'" + std::string(text) + "' is outside the 32-bit integer range";
            return std::nullopt;
        }
        if (!text.empty() && text.front() == '[') {
            if (auto v = ParseIntList(text)) return SaveValue(std::move(*v));
            error = "'" + std::string(text) + "' is not a JSON list of 32-bit integers, such as [1,2,3]";
            return std::nullopt;
        }
        // Integers were dealt with above, so what gets here as a number looks like 1.5 or 2e3.
        if (auto v = ParseDouble(text)) return SaveValue(*v);
        if (auto v = ParseQuotedString(text)) return SaveValue(std::move(*v));
        // Anything left over is kept as it stands, the empty text and a badly quoted string
        // included, so this path sets no error.
        return SaveValue(std::string(text));
    }
    switch (*type) {
    case SaveValueType::Int:
        if (auto v = ParseInt32(text)) return SaveValue(*v);
        error = "'" + std::string(text) + "' is not a 32-bit integer";
        return std::nullopt;
    case SaveValueType::Bool:
        if (text == "true" || text == "false") return SaveValue(text == "true");
        error = "'" + std::string(text) + "' is not a boolean (write true or false)";
        return std::nullopt;
    case SaveValueType::IntList:
        if (auto v = ParseIntList(text)) return SaveValue(std::move(*v));
        error = "'" + std::string(text) + "' is not a JSON list of 32-bit integers, such as [1,2,3]";
        return std::nullopt;
    case SaveValueType::Double:
        if (auto v = ParseDouble(text)) return SaveValue(*v);
        error = "'" + std::string(text) + "' is not a number";
        return std::nullopt;
    case SaveValueType::String:
        // Quotes are removed when they form a valid JSON string; otherwise the text is taken
        // literally, so 5 becomes the string "5".
        if (auto v = ParseQuotedString(text)) return SaveValue(std::move(*v));
        return SaveValue(std::string(text));
    }
    error = "unknown value type";
    return std::nullopt;
}
