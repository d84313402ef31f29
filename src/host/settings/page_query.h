// SPDX-License-Identifier: MIT
// The page's address as settings. Each query parameter that a row of the
// settings table names becomes the words of that row's option (`song=2` is
// `--song 2`, `card=off` is `--no-sb`, `arg=TEXT` is the magazine's own
// command line), and the words go through ParseOptions, the command line's
// own parser: the page accepts and refuses what the command line does.
// Parameters that no row names are the page's own (`issue`, the test
// mode's) and are left to it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "host/options.h"

namespace host::settings {

// A query string ("song=2&card=off&nosb", with or without its "?") as the
// words of the command line; false with *error naming the parameter whose
// value no option can take (a switch takes on, off or nothing).
bool QueryWords(const std::string& query, std::vector<std::string>* words, std::string* error);

// The settings of `query` over the defaults into options; "" when they
// hold, else the fault, naming the parameter ("song=9: 9 is out of range
// (1 to 4)").
std::string ParseQuery(const std::string& query, HostOptions* options);

// What the page shows in its controls: a JSON object {"error": "" or the
// fault of ParseQuery, "values": {parameter: its value as the address
// writes it}} for each setting the page has.
std::string PageSettingsJson(const std::string& query);

} // namespace host::settings
