// SPDX-License-Identifier: MIT
// `nubro-settings-manual`: the manual page's section on the settings file,
// made from the settings table at build time (help2man includes it beside
// the options it reads from --help). Not installed.
#include <cstdio>
#include <string>

#include "host/config.h"
#include "host/settings/settings_table.h"

namespace {

// Text for roff: backslashes and dashes escaped.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return out;
}

// A line of text that roff takes as text, not as a request.
std::string Line(const std::string& text) {
    return !text.empty() && (text[0] == '.' || text[0] == '\'') ? "\\&" + text + "\n" : text + "\n";
}

// How the command line sets the row: its option, or the option that takes
// it as a part (--sb PORT,IRQ for the port and the line).
std::string CommandLineOf(const host::settings::Setting& row) {
    if (row.option) return row.option;
    if (row.negation) return row.negation;
    for (const host::settings::Setting& whole : host::settings::Table()) {
        if (whole.kind != host::settings::Kind::kPortAndLine) continue;
        for (size_t i = 0; i < 2; ++i) {
            if (whole.choices[i] && std::string(whole.choices[i]) == row.key) {
                return std::string(whole.option) + " " + whole.value_name;
            }
        }
    }
    return "";
}

} // namespace

int main() {
    std::string page =
        "[SETTINGS FILE]\n"
        "The settings file is TOML: one line \\fIkey\\fR = \\fIvalue\\fR for each setting below, in any order;\n"
        "the command line overrides each. Shown with its default.\n";
    const host::HostOptions defaults;
    for (const host::settings::Setting& setting : host::settings::Table()) {
        if (!setting.key) continue;
        page += ".TP\n";
        if (setting.fallback) {
            page += "\\fB" + Roff(setting.key) + "\\fR = " + Roff(host::KeyValueText(setting, defaults)) + "\n";
        } else {
            page += "\\fB" + Roff(setting.key) + "\\fR\n";
        }
        std::string text = Roff(host::settings::Describe(setting, setting.comment));
        const std::string option = CommandLineOf(setting);
        if (!option.empty()) text += " On the command line: \\fB" + Roff(option) + "\\fR.";
        page += Line(text);
    }
    std::fputs(page.c_str(), stdout);
    return 0;
}
