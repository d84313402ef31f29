// SPDX-License-Identifier: MIT
// --help of every program in the form that help2man turns into a manual
// page: each option with the name of its value on its own line, what it
// needs or excludes at the end of its text, and no CLI11 type notes.
#pragma once
#include <CLI/CLI.hpp>

#include <cctype>
#include <memory>
#include <string>

namespace help {

class Formatter : public CLI::Formatter {
public:
    // The value's name: the option text when the program set one, else the
    // long name in capitals (--output OUTPUT); nothing for a flag or a
    // positional, whose name says it.
    std::string make_option_opts(const CLI::Option* option) const override {
        if (!option->get_option_text().empty()) return " " + option->get_option_text();
        if (option->get_type_size() == 0 || option->get_type_name().empty() || option->get_lnames().empty()) return "";
        std::string name = option->get_lnames().front();
        for (char& c : name) c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return " " + name;
    }

    std::string make_option_desc(const CLI::Option* option) const override {
        std::string text = option->get_description();
        std::string notes;
        auto add = [&notes](const std::string& note) { notes += (notes.empty() ? "" : "; ") + note; };
        if (option->get_required()) add("required");
        for (const CLI::Option* other : option->get_needs()) add("needs " + other->get_name());
        std::string excludes;
        for (const CLI::Option* other : option->get_excludes())
            excludes += (excludes.empty() ? "" : ", ") + other->get_name();
        if (!excludes.empty()) add("not with " + excludes);
        return notes.empty() ? text : text + " (" + notes + ")";
    }
};

inline void Use(CLI::App* app) { app->formatter(std::make_shared<Formatter>()); }

} // namespace help
