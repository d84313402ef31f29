// SPDX-License-Identifier: MIT
// Test names for parameterised tables whose cases are texts: the same text
// gives the same name in every build, so `ctest -R NAME` carries over.
#pragma once
#include <string>

namespace testnames {

// A test name from any text: letters and digits stay, a blank or a dash is
// _, other marks are spelt out (or _ and two hex digits); an empty text is
// "empty".
inline std::string TestNameOf(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            name += c;
            continue;
        }
        switch (c) {
        case ' ':
        case '-': name += '_'; break;
        case '.': name += "_dot_"; break;
        case '!': name += "_bang_"; break;
        case '#': name += "_sharp"; break;
        case '@': name += "_at_"; break;
        case '~': name += "_effect_"; break;
        case '*': name += "_times_"; break;
        case '/': name += "_per_"; break;
        case '^': name += "_up_"; break;
        case '|': name += "_bar_"; break;
        default:
            name += '_';
            name += kHex[u >> 4];
            name += kHex[u & 15];
        }
    }
    return name.empty() ? "empty" : name;
}

} // namespace testnames
