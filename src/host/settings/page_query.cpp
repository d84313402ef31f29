// SPDX-License-Identifier: MIT
// The page's query parameters through the settings table into the
// command line's parser.
#include "host/settings/page_query.h"

#include <cctype>

#include "host/settings/settings_table.h"

namespace host::settings {

namespace {

// One parameter after decoding. has_value only keeps `nosb` and `nosb=` apart for Shown, which
// quotes the decoded text in faults.
struct Parameter {
    std::string name, value;
    bool has_value = false;
    std::string Shown() const { return has_value ? name + "=" + value : name; }
};

// Gives -1 for anything but a hex digit. The cast matters because tolower is undefined for
// negative char values.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// application/x-www-form-urlencoded, as the browser's URLSearchParams
// reads it: "+" is a space, %XX a byte, a "%" without two hex digits itself.
std::string Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a "+". It goes straight to the output, so it is not
            // turned into a space.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Cuts at "&" and "=" before decoding, so an encoded %26 or %3D stays inside its name or value.
// Order and duplicates are kept.
std::vector<Parameter> Split(const std::string& query) {
    std::vector<Parameter> parameters;
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    // start may equal the size, for an empty query or after a trailing "&": the piece is then
    // empty and is dropped, and end + 1 ends the loop.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string piece = query.substr(start, end - start);
        if (!piece.empty()) {
            Parameter parameter;
            // Only the first "=" divides: "arg=a=b" is the name "arg" with the value "a=b".
            const size_t equals = piece.find('=');
            parameter.name = Decode(piece.substr(0, equals));
            if (equals != std::string::npos) {
                parameter.has_value = true;
                parameter.value = Decode(piece.substr(equals + 1));
            }
            parameters.push_back(parameter);
        }
        start = end + 1;
    }
    return parameters;
}

// The row a parameter names, with a shorthand (`nosb`, or `nosb=` as the
// browser's URLSearchParams writes it) taken for what it stands for;
// nullptr for the page's own parameters.
const Setting* RowOf(Parameter* parameter) {
    // A match rewrites the caller's parameter in place, so its text as given must be taken before
    // this call. With a value, as in `nosb=1`, the name is no shorthand.
    for (const QueryShorthand& shorthand : QueryShorthands()) {
        if (parameter->name == shorthand.name && parameter->value.empty()) {
            *parameter = {shorthand.query, shorthand.value, true};
        }
    }
    return ByQuery(parameter->name);
}

// The words of one parameter: options first, the magazine's words apart.
bool WordsOf(const Setting& setting, const Parameter& parameter, std::vector<std::string>* options,
             std::vector<std::string>* words, std::string* error) {
    if (setting.kind == Kind::kWords) {
        words->push_back(parameter.value);
        return true;
    }
    if (setting.kind == Kind::kSwitch) {
        const std::string& value = parameter.value;
        if (value != "" && value != "on" && value != "off") {
            *error = parameter.Shown() + ": must be on or off (or " + parameter.name + " alone, for on)";
            return false;
        }
        // An empty value counts as on. With kSame, "off" gives false == true, so false and the
        // negation; with the opposite sense it gives false == false, so true and the option.
        const bool on = (value != "off") == (setting.query_sense == QuerySense::kSame);
        const char* option = on ? setting.option : setting.negation;
        // A row without a word for this state adds nothing, which leaves the default in force.
        if (option) options->push_back(option);
        return true;
    }
    // The value goes on unchecked, even when empty, as a word of its own; judging it is left to
    // ParseOptions.
    options->push_back(setting.option);
    options->push_back(parameter.value);
    return true;
}

ParseResult ParseWords(const std::vector<std::string>& options, const std::vector<std::string>& words,
                       HostOptions* into) {
    // argv only borrows the strings' characters, so both vectors must stay unchanged until
    // ParseOptions returns.
    std::vector<const char*> argv = {"nubro"};
    for (const std::string& word : options) argv.push_back(word.c_str());
    if (!words.empty()) argv.push_back("--");
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), into);
}

// The parser's message without its program's name and, when it starts
// with it, the option's: what is wrong with the value.
std::string Fault(std::string message, const char* option) {
    // The program's name has to go first, since the option is looked for only at the start:
    // "nubro: --song: 9 is out of range" becomes "9 is out of range".
    const std::string program = "nubro: ";
    if (message.rfind(program, 0) == 0) message.erase(0, program.size());
    const std::string prefix = option ? std::string(option) + ": " : "";
    if (!prefix.empty() && message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
    return message;
}

std::string Escaped(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

// Checks switch values only; ranges are not looked at here. The lists are gathered locally, so
// *words is untouched on failure.
bool QueryWords(const std::string& query, std::vector<std::string>* words, std::string* error) {
    std::vector<std::string> options, magazine;
    for (Parameter parameter : Split(query)) {
        const Setting* setting = RowOf(&parameter);
        if (setting && !WordsOf(*setting, parameter, &options, &magazine, error)) return false;
    }
    *words = options;
    // The magazine's words go last wherever they stood: "arg=x&song=2" gives --song 2 -- x.
    if (!magazine.empty()) words->push_back("--");
    words->insert(words->end(), magazine.begin(), magazine.end());
    return true;
}

std::string ParseQuery(const std::string& query, HostOptions* options) {
    std::vector<std::string> all_options, all_words;
    std::string error;
    for (Parameter parameter : Split(query)) {
        // Taken before RowOf can replace a shorthand, so that a fault quotes what the address
        // said.
        const std::string shown = parameter.Shown();
        const Setting* setting = RowOf(&parameter);
        if (!setting) continue;
        std::vector<std::string> own_options, own_words;
        if (!WordsOf(*setting, parameter, &own_options, &own_words, &error)) return error;
        // Each parameter alone first, so that a fault names it.
        HostOptions alone;
        const ParseResult result = ParseWords(own_options, own_words, &alone);
        if (!result.run) return shown + ": " + Fault(result.message, setting->option);
        all_options.insert(all_options.end(), own_options.begin(), own_options.end());
        all_words.insert(all_words.end(), own_words.begin(), own_words.end());
    }
    // Catches what is wrong only in combination. No single parameter is to blame then, so Fault
    // gets no option and leaves any option's name in the message.
    const ParseResult result = ParseWords(all_options, all_words, options);
    if (!result.run) return "the address's settings: " + Fault(result.message, nullptr);
    return "";
}

std::string PageSettingsJson(const std::string& query) {
    HostOptions options;
    const std::string error = ParseQuery(query, &options);
    // After a fault the page shows the defaults, not settings that were partly taken in.
    if (!error.empty()) options = HostOptions();
    std::string values;
    for (const Setting& setting : Table()) {
        if (!setting.query) continue;
        std::string value = TextForm(setting, options);
        if (setting.kind == Kind::kSwitch) {
            // The same comparison as in WordsOf, run backwards: with the opposite sense a switch
            // that is false shows as "on", so the value can go back into the address as it is.
            const bool on = SwitchOf(setting, options) == (setting.query_sense == QuerySense::kSame);
            value = on ? "on" : "off";
        }
        values += (values.empty() ? "" : ",") + Escaped(setting.query) + ":" + Escaped(value);
    }
    return "{\"error\":" + Escaped(error) + ",\"values\":{" + values + "}}";
}

} // namespace host::settings
