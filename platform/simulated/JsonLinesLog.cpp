/*
 * Builds flat JSON objects field by field and logs them one per line, in memory and, when a path
 * is given, in a file. JsonLine keeps keys and encoded values in one string, with offsets in
 * _fields, and sorts them only when AppendTo writes the object. Send appends that object to _text,
 * records where it ends and copies the same bytes to the file. Lines parses the kept text back on
 * request.
 */
#include "platform/simulated/JsonLinesLog.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "platform/PlatformScheduler.h"

namespace {

// The length of the UTF-8 character at the start of `text`, or 0 when its first byte
// starts none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t Utf8Length(std::string_view text) {
    // The text must not be empty, as its first byte is read unchecked. The cast keeps bytes from
    // 0x80 up from turning negative where char is signed.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrower ranges for the second byte shut out overlong forms (after E0 and F0),
        // surrogates (after ED) and values past U+10FFFF (after F4).
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so a character cut off at the end of the text is never read past.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// `text` as a JSON string, escaped as nlohmann::json's dump() escapes it.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                const auto code = static_cast<unsigned char>(c);
                out += "\\u00";
                out += kHex[code >> 4];
                out += kHex[code & 0xF];
            } else if (const std::size_t length = Utf8Length(text.substr(i)); length > 0) {
                out.append(text.data() + i, length);
                // Steps over the whole character; continue skips the single-byte step below.
                i += length;
                continue;
            } else {
                // One replacement per bad byte: a cut-off E2 82 gives two, since 82 alone starts
                // no character either.
                out += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
            }
        }
        ++i;
    }
    out += '"';
}

} // namespace

void JsonLine::Clear() {
    _fields.clear();
    _text.clear();
}

void JsonLine::BeginField(std::string_view key) {
    // A key named again keeps its last value, as an object's operator[] would.
    const auto same = std::find_if(_fields.begin(), _fields.end(), [&](const Field& f) {
        return std::string_view(_text).substr(f.at, f.keyLength) == key;
    });
    // Only the field entry goes; its old bytes stay unused in _text until Clear.
    if (same != _fields.end()) _fields.erase(same);
    // The value must follow its key directly in _text, and each Add fills in valueLength
    // afterwards. On an empty line, key "n" with value 42 stores "n42" with at 0, keyLength 1 and
    // valueLength 2.
    _fields.push_back({_text.size(), key.size(), 0});
    _text += key;
}

JsonLine& JsonLine::Add(std::string_view key, std::string_view text) {
    BeginField(key);
    const std::size_t start = _text.size();
    AppendString(_text, text);
    _fields.back().valueLength = _text.size() - start;
    return *this;
}

JsonLine& JsonLine::Add(std::string_view key, bool value) {
    BeginField(key);
    _text += value ? "true" : "false";
    _fields.back().valueLength = value ? 4 : 5;
    return *this;
}

JsonLine& JsonLine::Add(std::string_view key, long long value) {
    BeginField(key);
    char digits[24]; // a long long's sign and nineteen digits
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    _text.append(digits, static_cast<std::size_t>(end - digits));
    _fields.back().valueLength = static_cast<std::size_t>(end - digits);
    return *this;
}

JsonLine& JsonLine::Add(std::string_view key, double value) {
    BeginField(key);
    // JSON has no NaN or infinity, and the conversion below needs a finite number.
    if (!std::isfinite(value)) {
        _text += "null";
        _fields.back().valueLength = 4;
        return *this;
    }
    // nlohmann::json's own shortest form ("2.0", "0.0125", "1e+20"), so the bytes match its dump().
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
    _text.append(digits, static_cast<std::size_t>(end - digits));
    _fields.back().valueLength = static_cast<std::size_t>(end - digits);
    return *this;
}

void JsonLine::AppendTo(std::string& out) {
    _order.clear();
    for (std::size_t i = 0; i < _fields.size(); ++i) _order.push_back(i);
    const auto key = [this](std::size_t i) {
        return std::string_view(_text).substr(_fields[i].at, _fields[i].keyLength);
    };
    // nlohmann::json's default object keeps its keys sorted, so this order matches its dump().
    // Only indexes are moved, and BeginField has left no equal keys.
    std::sort(_order.begin(), _order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    out += '{';
    bool first = true;
    for (std::size_t i : _order) {
        if (!first) out += ',';
        first = false;
        // Keys are stored raw and escaped here, while values were encoded when added.
        AppendString(out, key(i));
        out += ':';
        out.append(_text, _fields[i].at + _fields[i].keyLength, _fields[i].valueLength);
    }
    out += '}';
}

JsonLinesLog::JsonLinesLog(std::filesystem::path file, const PlatformScheduler* clock)
    : _file(std::move(file)), _clock(clock) {}

void JsonLinesLog::Send() {
    if (_ends.empty()) {
        _text.reserve(kKeptBytes);
        _ends.reserve(kKeptLines);
    }
    // Added last, so the clock's time replaces a "t" the caller had set.
    if (_clock) _line.Add("t", _clock->Now());
    const std::size_t start = _text.size();
    _line.AppendTo(_text);
    _text += '\n';
    // The position of the newline, which LineText uses as this line's end and, plus one, as the
    // next line's start.
    _ends.push_back(_text.size() - 1);
    if (_file.empty() || _fileFailed) return;
    // Opened on the first line, so a run that sends nothing leaves no empty file.
    if (!_out.is_open()) {
        // With an error code the call does not throw; a folder that could not be made shows up as
        // a failed open.
        std::error_code ec;
        if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
        _out.open(_file, std::ios::app);
    }
    if (_out) {
        _out.write(_text.data() + start, static_cast<std::streamsize>(_text.size() - start));
        // Puts each line in the file at once and lets the check below see a failed write.
        _out.flush();
    }
    if (!_out) {
        // Later calls return before touching the file, so the error is logged once.
        _fileFailed = true;
        Debug::LogError("sdk log: cannot write {}; further lines are kept in memory only", _file.string());
    }
}

std::string_view JsonLinesLog::LineText(std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : _ends[index - 1] + 1;
    return std::string_view(_text).substr(start, _ends[index] - start);
}

// The size of _parsed is the index of the next line to parse, so each line is parsed once and a
// later call adds only those sent since.
const std::vector<nlohmann::json>& JsonLinesLog::Lines() const {
    while (_parsed.size() < _ends.size()) _parsed.push_back(nlohmann::json::parse(LineText(_parsed.size())));
    return _parsed;
}
