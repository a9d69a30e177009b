/*
 * Converts between integers and label text. The formatting functions all end in AppendInt, which
 * writes into the caller's string without a temporary one; the text overload goes through ParseInt
 * first.
 */
#include "game/economy/GlobalFunctions.h"

#include <charconv>
#include <cstdint>
#include <limits>

std::string GlobalFunctions::FormatNumberOrMax(int value) {
    std::string text;
    AppendNumberOrMax(text, value);
    return text;
}

void GlobalFunctions::AppendInt(std::string& out, int value) {
    char digits[12]; // an int's sign and ten digits
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room. to_chars writes no terminator, hence the explicit length.
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void GlobalFunctions::AppendNumberOrMax(std::string& out, int value) {
    if (value < 1000) {
        AppendInt(out, value);
        return;
    }
    // 12345 gives 12, then 345 / 100 = 3, so it reads "12.3 K"; 1999 reads "1.9 K".
    AppendInt(out, value / 1000);
    // One truncated digit, and none when it is 0: 1050 reads "1 K" like 1000, not "1.0 K".
    if (const int tenth = value % 1000 / 100; tenth != 0) {
        out += '.';
        AppendInt(out, tenth);
    }
    out += " K";
}

std::string GlobalFunctions::FormatNumberOrMax(std::string_view text) {
    const std::optional<int> parsed = ParseInt(text);
    return parsed ? FormatNumberOrMax(*parsed) : "0K";
}

std::optional<int> GlobalFunctions::ParseInt(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts a minus but not a plus.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign is refused here, as from_chars would otherwise take the minus in "+-5".
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    // 64 bits hold 2147483648, the magnitude of the smallest int, before the sign is applied.
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The end check rejects trailing characters, as in "12a".
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(signedValue);
}
