#include "common/quote.h"

#include <cstdint>
#include <cstdio>

namespace files {

namespace {

// The code point of the UTF-8 sequence at text[at] and its length, or a
// length of 0 when the bytes there are not UTF-8.
size_t DecodeUtf8(std::string_view text, size_t at, uint32_t* code_point) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    size_t length;
    uint32_t value;
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        value = value << 6 | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code_point = value;
    return length;
}

// Characters that do not show as themselves: controls, the line and
// paragraph separators, the zero-width and direction marks, the byte-order mark.
bool Invisible(uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF || c == 0x00AD;
}

} // namespace

namespace {

void Escape(std::string_view text, bool quoting, std::string* out_text) {
    std::string& out = *out_text;
    char escape[16];
    for (size_t at = 0; at < text.size();) {
        uint32_t c = 0;
        size_t length = DecodeUtf8(text, at, &c);
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(text[at])));
            out += escape;
            ++at;
            continue;
        }
        if (quoting && (c == '"' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (Invisible(c)) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
}

} // namespace

std::string Quote(std::string_view text) {
    std::string out = "\"";
    Escape(text, true, &out);
    return out + "\"";
}

std::string Visible(std::string_view text) {
    std::string out;
    Escape(text, false, &out);
    return out;
}

std::string ShellWord(std::string_view word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ShowPath(std::string_view path) {
    std::string quoted = Quote(path);
    // Only the two quotes added: nothing needed escaping.
    if (quoted.size() == path.size() + 2 && !path.empty()) return std::string(path);
    return quoted;
}

} // namespace files
