// SPDX-License-Identifier: MIT
// The reader's settings file (TOML): what a person keeps from one start to
// the next. The command line overrides every setting of it.
#pragma once
#include <string>

#include "host/options.h"

namespace host {

namespace settings {
struct Setting;
} // namespace settings

// $XDG_CONFIG_HOME/nubro/nubro.toml, else ~/.config/nubro/nubro.toml; ""
// when neither variable is set.
std::string DefaultConfigPath();

// Where Ctrl+F5 and Ctrl+F6 put their files unless told otherwise: the
// user's pictures and music folders ($XDG_PICTURES_DIR and $XDG_MUSIC_DIR,
// from the environment or user-dirs.dirs, else ~/Pictures and ~/Music), each
// with a folder nubro in it.
std::string DefaultScreenshotFolder();
std::string DefaultRecordingFolder();

// Reads the settings in `path` into options. A file that does not exist is
// no fault unless must_exist; a syntax error, an unknown key or a bad value
// is, with *error naming the file, the line and the key.
bool LoadConfig(const std::string& path, bool must_exist, HostOptions* options, std::string* error);

// Text of a settings file that holds the settings of `options`, with a
// comment on each key; LoadConfig reads it back to the same settings.
std::string ConfigText(const HostOptions& options);

// The value of one key of the settings table as the file writes it: 2,
// true, 'auto'.
std::string KeyValueText(const settings::Setting& setting, const HostOptions& options);

// The command line over the settings file: the file that --config names
// (else the default one, when it exists) is read first, then the command
// line overrides it. --help and --version read no file, nor does a
// --headless run without --config.
ParseResult ParseOptionsAndConfig(int argc, const char* const* argv, HostOptions* options);

// --write-config: writes ConfigText(options) to options.config_file, whole
// or not at all, making its folder; false with *error on failure.
bool WriteConfig(const HostOptions& options, std::string* error);

} // namespace host
