#pragma once
#include <optional>
#include <string>
#include <string_view>

// Number helpers shared by the wallet label and the zone price labels.
class GlobalFunctions {
public:
    GlobalFunctions() = delete;

    // Compact money text: below 1000 the plain digits (negatives too); from 1000 on
    // "12 K" for whole thousands, else "12.3 K" with one truncated digit of the rest.
    // There is no larger unit: one million reads "1000 K".
    [[nodiscard]] static std::string FormatNumberOrMax(int value);
    // The same text added to the end of `out`, which keeps its memory: for labels written
    // many times a minute.
    static void AppendNumberOrMax(std::string& out, int value);
    // The plain digits of `value` (with its sign) added to the end of `out`.
    static void AppendInt(std::string& out, int value);
    // The same for a value given as text; text that is not a 32-bit integer reads "0K".
    [[nodiscard]] static std::string FormatNumberOrMax(std::string_view text);

    // A 32-bit decimal integer with optional surrounding spaces and one leading sign;
    // nothing when the text is anything else or out of range.
    [[nodiscard]] static std::optional<int> ParseInt(std::string_view text);
};
