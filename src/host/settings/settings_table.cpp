// SPDX-License-Identifier: MIT
// The rows of the settings table, and what every reader of it shares:
// defaults, placeholders and the reading of a value written as text.
#include "host/settings/settings_table.h"

#include <cstring>
#include <limits>
#include <type_traits>

#include "common/quote.h"

namespace host::settings {

namespace {

using H = HostOptions;

// A new setting is one row here plus its use; --help lists them in this
// order, the settings file keeps the keyed ones in it too.
const std::vector<Setting> kTable = {
    {.option = "--headless",
     .kind = Kind::kSwitch,
     .fallback = "false",
     .help = "run without a window: keys from a script, output to files",
     .field = &H::headless},
    {.option = "--dir",
     .value_name = "DIR",
     .kind = Kind::kExistingFolder,
     .fallback = ".",
     .help = "the program's current directory (default: this one)",
     .field = &H::directory},
    {.option = "--issue",
     .value_name = "FILE",
     .help = "the magazine to read: a container of any name, anywhere, that the program finds as NUBRO.EXE in its "
             "current directory (default: NUBRO.EXE there, else the installed demo issue)",
     .field = &H::issue_file},
    {.option = "--keys",
     .value_name = "FILE",
     .help = "headless: key script, lines of TIME ACTION KEY",
     .field = &H::keys_file},
    {.option = "--until",
     .value_name = "SECONDS",
     .kind = Kind::kSeconds,
     .fallback = "600",
     .help = "stop after this many seconds of virtual time (default {default})",
     .field = &H::until_ns},
    {.option = "--screenshot",
     .value_name = "SECONDS=FILE.png",
     .kind = Kind::kScreenshots,
     .help = "headless: SECONDS=FILE.png, the frame on display at that time",
     .field = &H::screenshots},
    {.option = "--wav",
     .value_name = "FILE",
     .help = "headless: every sample the sound card played, as a WAV file",
     .field = &H::wav_file},
    {.option = "--trace",
     .value_name = "FILE",
     .help = "headless: JSON lines of what the program did on the PC",
     .field = &H::trace_file},
    {.option = "--video",
     .value_name = "FILE",
     .help = "headless: the run as a video with its sound, FILE.mkv (lossless) or FILE.mp4 (H.264 and AAC)",
     .field = &H::video_file},
    {.option = "--video-codec",
     .value_name = "NAME",
     .kind = Kind::kChoice,
     .choices = {"ffv1", "h264", "h264-lossless"},
     .help = "headless: ffv1, h264 or h264-lossless (default: h264-lossless in .mkv, h264 in .mp4)",
     .field = &H::video_codec},
    {.option = "--video-size",
     .value_name = "WIDTHxHEIGHT",
     .fallback = "1440x1080",
     .help = "headless: the video's frame (default {default}); every screen fills it as a 4:3 monitor shows it",
     .field = &H::video_size},
    {.option = "--video-fps",
     .value_name = "N",
     .kind = Kind::kWhole,
     .min = 60,
     .max = 70,
     .fallback = "60",
     .help = "headless: an .mp4's constant frame rate, 60 (the default) or 70; a Matroska video keeps each frame at "
             "its own time",
     .field = &H::video_fps},
    {.option = "--video-quality",
     .value_name = "N",
     .kind = Kind::kWhole,
     .min = 0,
     .max = 51,
     .fallback = "18",
     .help = "headless: H.264's rate factor, {range} (default {default}; 0 is the best, the lossless codecs ignore it)",
     .field = &H::video_quality},
    {.negation = "--no-audio",
     .kind = Kind::kSwitch,
     .fallback = "true",
     .negation_help = "headless: a video without a sound track",
     .field = &H::video_audio},
    {.option = "--source",
     .value_name = "MANIFEST",
     .excludes = "--issue",
     .help = "read the issue that this manifest names, packed in memory (no NUBRO.EXE is written); in the window, "
             "every change of its files shows at once, at the same place",
     .field = &H::source_manifest},
    {.option = "--open",
     .value_name = "PLACE",
     .help = "go straight to this place of the visit (a1-1, gallery3, section_b, intro, closing, ...), at full "
             "speed; headless, the times of --keys, --screenshot and --until count from there",
     .field = &H::open_place},
    {.option = "--verbose",
     .kind = Kind::kSwitch,
     .fallback = "false",
     .help = "detail lines on stderr",
     .field = &H::verbose},
    {.option = "--scale",
     .value_name = "N",
     .key = "scale",
     .kind = Kind::kWhole,
     .min = 0,
     .max = 16,
     .fallback = "0",
     .help = "window: N times 720 x 540 (the 4:3 picture; 720 x 480 with --no-aspect), 1 to {max}, capped at the "
             "largest that fits the screen; 0 (the default): the largest that fits",
     .comment = "Window: whole-number scale of the picture, 1 to {max}; 0 picks the largest that fits the screen.",
     .field = &H::scale},
    {.option = "--aspect",
     .negation = "--no-aspect",
     .key = "aspect",
     .query = "square",
     .query_sense = QuerySense::kOpposite,
     .kind = Kind::kSwitch,
     .fallback = "true",
     .help = "window: a 4:3 picture, as a monitor of the time showed it (the default)",
     .negation_help = "window: square pixels instead of a 4:3 picture",
     .comment = "Window: true shows the picture at 4:3, as a monitor of the time did; false gives square pixels.",
     .field = &H::aspect},
    {.option = "--fullscreen",
     .negation = "--no-fullscreen",
     .key = "fullscreen",
     .kind = Kind::kSwitch,
     .fallback = "false",
     .help = "window: start in full screen",
     .negation_help = "window: start in a window (the default)",
     .comment = "Window: true starts in full screen (F11 or Alt+Enter switches at any time).",
     .field = &H::fullscreen},
    {.option = "--renderer",
     .value_name = "NAME",
     .key = "renderer",
     .kind = Kind::kChoice,
     .choices = {"auto", "gpu", "software"},
     .fallback = "auto",
     .help = "window: auto (a graphics processor when there is one), gpu or software (default {default})",
     .comment = "Window: how the picture is drawn: \"auto\" (a graphics processor when there is one), \"gpu\" or "
                "\"software\".",
     .field = &H::renderer},
    {.option = "--audio-latency",
     .value_name = "MS",
     .key = "audio_latency_ms",
     .kind = Kind::kWhole,
     .min = 10,
     .max = 1000,
     .unit = " of ms",
     .fallback = "40",
     .help = "window: how far the sound may lag its time, in milliseconds, {range} (default {default}; at least the "
             "audio device's buffer and 8 ms); more rides out a busy machine, less follows the picture closer",
     .comment = "Window: how far the sound may lag its time, in milliseconds, {range}; more rides out a busy machine.",
     .field = &H::audio_latency_ms},
    {.option = "--sb",
     .value_name = "PORT,IRQ",
     .kind = Kind::kPortAndLine,
     .choices = {"sound_port", "sound_line", "sound_card"},
     .excludes = "--no-sb",
     .help = "sound card at PORT (hexadecimal) on line IRQ, e.g. 220,7",
     .field = &H::sb_port},
    {.negation = "--no-sb",
     .key = "sound_card",
     .query = "card",
     .kind = Kind::kSwitch,
     .fallback = "true",
     .negation_help = "no sound card in the PC (the program then says so and ends; read in silence with ARG nosb)",
     .comment = "The emulated PC has a sound card (false: none, as --no-sb).",
     .field = &H::sb_present},
    {.key = "sound_port",
     .kind = Kind::kPort,
     .fallback = "220",
     .comment = "The sound card's I/O port, in hexadecimal and in quotes, e.g. \"220\".",
     .field = &H::sb_port},
    {.key = "sound_line",
     .kind = Kind::kWhole,
     .min = 0,
     .max = 15,
     .fallback = "7",
     .comment = "The sound card's interrupt line, {range}.",
     .field = &H::sb_irq},
    {.option = "--song",
     .value_name = "N",
     .key = "song",
     .query = "song",
     .kind = Kind::kWhole,
     .min = 1,
     .max = 4,
     .fallback = "1",
     .help = "the tune of the main pass, {range} (default {default}); the ending always plays 4",
     .comment = "The tune of the main pass, {range}; the ending always plays 4.",
     .field = &H::main_song},
    {.option = "--vesa-granularity",
     .value_name = "KB",
     .kind = Kind::kWhole,
     .min = 0,
     .max = 65535,
     .unit = " of KB",
     .fallback = "64",
     .help = "window granularity in KB that VESA reports (default {default})",
     .field = &H::vesa_granularity_kb},
    {.option = "--memory",
     .value_name = "KB",
     .kind = Kind::kWhole,
     .min = 0,
     .max = 640,
     .unit = " of KB",
     .fallback = "640",
     .help = "conventional memory in KB (default {default})",
     .field = &H::memory_kb},
    {.option = "--start-ticks",
     .value_name = "N",
     .kind = Kind::kWhole,
     .min = 0,
     .max = 0x1800AF, // the last tick of a day
     .unit = " of ticks",
     .fallback = "0",
     .help = "BIOS tick count at start (default {default})",
     .field = &H::start_ticks},
    {.option = "--screenshot-dir",
     .value_name = "DIR",
     .key = "screenshots",
     .kind = Kind::kFolder,
     .help = "window: where Ctrl+F5 saves the frame on display as a PNG (default ~/Pictures/nubro)",
     .comment = "Where Ctrl+F5 in the window saves the frame on display as a PNG (made when needed).",
     .field = &H::screenshot_folder},
    {.option = "--recording-dir",
     .value_name = "DIR",
     .key = "recordings",
     .kind = Kind::kFolder,
     .help = "window: where Ctrl+F6 records the sound card as a WAV (default ~/Music/nubro)",
     .comment = "Where Ctrl+F6 in the window records what the sound card plays as a WAV (made when needed).",
     .field = &H::recording_folder},
    {.option = "--config",
     .value_name = "FILE",
     .help = "the settings file (default $XDG_CONFIG_HOME/nubro/nubro.toml or ~/.config/nubro/nubro.toml); the "
             "command line overrides it",
     .field = &H::config_file},
    {.option = "--write-config",
     .kind = Kind::kSwitch,
     .fallback = "false",
     .help = "write the settings of this command line and the settings file into that file, and end",
     .field = &H::write_config},
    {.option = "ARG",
     .value_name = "...",
     .query = "arg",
     .kind = Kind::kWords,
     .help = "the magazine's own command line, e.g. nosb",
     .field = &H::command_tail},
};

// The middle value has to be the `query` of a row in kTable, or ByQuery finds no row for it; "arg"
// belongs to the row that gathers words in command_tail.
const std::vector<QueryShorthand> kShorthands = {
    {"nosb", "arg", "nosb"},
};

// `column` picks the member to compare, so one scan serves options, keys and query names. The
// first row that matches wins: a name used twice would hide the later row. The pointer leads into
// kTable, which is const, so it stays good while the program runs.
const Setting* Find(const char* Setting::*column, const std::string& name) {
    for (const Setting& setting : kTable) {
        // A row leaves the columns it does not use at nullptr, as sound_port has no `option`.
        // Comparing a std::string with a null pointer is undefined, so this test comes first.
        if (setting.*column && name == setting.*column) return &setting;
    }
    return nullptr;
}

// The search goes on after the text just put in, so a `to` that contains `from` is not replaced
// again and the loop ends. `from` must not be empty, as an empty string is found again at every
// step.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// bool counts as an integral type in C++, so it is taken out here; otherwise WholeOf and SetWhole
// would treat a switch's field as a number.
template <typename T>
constexpr bool kIsWhole = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// A whole number: decimal digits, no sign, from min to max.
std::string ReadWhole(const Setting& setting, const std::string& text, HostOptions* options) {
    uint64_t value = 0;
    // The limit is far above the range of the kWhole rows, so a number that is merely too big for
    // its row gets the range message below, not this one. It also lies under the int64_t maximum,
    // which keeps the later cast exact.
    if (!ParseUnsigned(text, 10, std::numeric_limits<uint64_t>::max() / 10, &value)) {
        // `unit` brings its own leading space: for --memory the message ends in "is not a whole
        // number of KB", and with the empty default nothing follows "number".
        return files::Quote(text) + " is not a whole number" + setting.unit;
    }
    // Both ends are valid: --audio-latency takes 10 and 1000, and 9 gives "9 is out of range (10
    // to 1000)". The casts compare unsigned with unsigned, so a row's min and max must not be
    // negative: a min of -1 would become a huge number and refuse every value.
    if (value < static_cast<uint64_t>(setting.min) || value > static_cast<uint64_t>(setting.max)) {
        return text + " is out of range (" + std::to_string(setting.min) + " to " + std::to_string(setting.max) + ")";
    }
    SetWhole(setting, static_cast<int64_t>(value), options);
    return "";
}

// Reads "220,7" by handing each half to the row that owns it, so port and line follow the same
// rules as in the rows sound_port and sound_line. The `field` of the row passed in plays no part.
std::string ReadPortAndLine(const Setting& setting, const std::string& text, HostOptions* options) {
    // The keys in `choices` must exist in kTable, as the pointers are used untested: renaming
    // sound_port, sound_line or sound_card means changing the --sb row as well.
    const Setting* port = ByKey(setting.choices[0]);
    const Setting* line = ByKey(setting.choices[1]);
    const Setting* card = ByKey(setting.choices[2]);
    const size_t comma = text.find(',');
    // Both halves are tried on a copy. With "220,99" the port is good and the line is not, and
    // *options must not keep half of the pair.
    HostOptions parts = *options;
    // The text is split at the first comma, so in "220,7,1" the line's row gets "7,1" and refuses
    // it. The messages of the two rows are dropped for a single one that shows the whole form.
    if (comma == std::string::npos || !Read(*port, text.substr(0, comma), &parts).empty() ||
        !Read(*line, text.substr(comma + 1), &parts).empty()) {
        return files::Quote(text) + " is not PORT,IRQ (port in hexadecimal, line " + std::to_string(line->min) + "-" +
               std::to_string(line->max) + "), e.g. " + port->fallback + "," + line->fallback;
    }
    SetWhole(*port, WholeOf(*port, parts), options);
    SetWhole(*line, WholeOf(*line, parts), options);
    // Naming a port and a line implies a card, so this turns one on even where sb_present was
    // false before.
    SwitchOf(*card, options) = true;
    return "";
}

} // namespace

// kTable is a vector filled while the program's static objects are built, so the initializer of a
// static object in another source file must not count on it.
const std::vector<Setting>& Table() { return kTable; }
// Compares `option` alone. "--no-aspect" and "--no-sb" stand in `negation` and give nullptr here,
// so code that takes them has to look at that column itself.
const Setting* ByOption(const std::string& option) { return Find(&Setting::option, option); }
const Setting* ByKey(const std::string& key) { return Find(&Setting::key, key); }
// Neither this nor Read looks at `query_sense`, so whoever takes `square` from the address has to
// turn its value round before Read stores it in `aspect`.
const Setting* ByQuery(const std::string& query) { return Find(&Setting::query, query); }
const std::vector<QueryShorthand>& QueryShorthands() { return kShorthands; }

std::string Describe(const Setting& setting, const char* text) {
    std::string out = text ? text : "";
    // {range} has to go first, because it turns into {min} and {max}, which the next two steps
    // fill. For --song the text goes from "{range}" to "{min} to {max}", then "1 to {max}", then
    // "1 to 4".
    out = Replace(out, "{range}", "{min} to {max}");
    out = Replace(out, "{min}", std::to_string(setting.min));
    out = Replace(out, "{max}", std::to_string(setting.max));
    // In a row without a `fallback`, {default} vanishes from the text, so its help has to state
    // the default in words.
    return Replace(out, "{default}", setting.fallback ? setting.fallback : "");
}

bool ParsePort(std::string text, uint16_t* port) {
    // The length test leaves a bare "0x" whole; it then fails, as x is no hexadecimal digit.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = text.substr(2);
    // No hexadecimal digit is an h, so dropping it never shortens the number. The test does not
    // depend on the prefix, so "0x220h" passes too.
    if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
    uint64_t value;
    // The limit of 0xFFFF makes the cast below lossless. On false, *port keeps its old value.
    if (!ParseUnsigned(text, 16, 0xFFFF, &value)) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

// `kind` picks the parser and must agree with the type of `field`: SwitchOf and TextOf throw
// std::bad_variant_access on a mismatch, while SetWhole silently stores nothing. Each refusal
// returns before anything is written, so a bad value leaves *options as it was. A later call
// replaces an earlier value, except for screenshots and words, which add up.
std::string Read(const Setting& setting, const std::string& text, HostOptions* options) {
    switch (setting.kind) {
    case Kind::kSwitch:
        // Only these two lowercase words pass. An option given without a value, such as
        // --headless, has to reach this point as "true", and a negation as "false".
        if (text != "true" && text != "false") return files::Quote(text) + " is not true or false";
        SwitchOf(setting, options) = text == "true";
        return "";
    case Kind::kWhole: return ReadWhole(setting, text, options);
    case Kind::kSeconds: {
        uint64_t ns;
        if (!ParseSeconds(text, &ns)) return files::Quote(text) + " is not a number of seconds";
        // Nanoseconds travel as int64_t because SetWhole and WholeOf use that one type for every
        // number field; 600 seconds arrive as 600'000'000'000, so the field must be a 64-bit one.
        SetWhole(setting, static_cast<int64_t>(ns), options);
        return "";
    }
    case Kind::kChoice: {
        std::string names;
        for (const char* choice : setting.choices) {
            // `choices` has three slots, and a row with fewer names leaves the rest null. The
            // names passed over are gathered on the way, so after the loop the message can list
            // them all, as in "auto, gpu, software".
            if (!choice) continue;
            if (text == choice) {
                TextOf(setting, options) = text;
                return "";
            }
            names += std::string(names.empty() ? "" : ", ") + choice;
        }
        return files::Quote(text) + " is not one of " + names;
    }
    case Kind::kPort: {
        uint16_t port;
        if (!ParsePort(text, &port)) return files::Quote(text) + " is not a port in hexadecimal, 0 to FFFF";
        // `min` and `max` are not consulted for a port; ParsePort's 16-bit limit is the whole
        // range check.
        SetWhole(setting, port, options);
        return "";
    }
    case Kind::kPortAndLine: return ReadPortAndLine(setting, text, options);
    case Kind::kScreenshots: {
        Screenshot screenshot;
        // Each use of the option adds one entry in the order given; nothing here removes earlier
        // ones or looks for two with the same time.
        if (!ParseScreenshot(text, &screenshot)) return files::Quote(text) + " is not SECONDS=FILE.png";
        (options->*std::get<std::vector<Screenshot> HostOptions::*>(setting.field)).push_back(screenshot);
        return "";
    }
    case Kind::kWords: {
        std::string& words = TextOf(setting, options);
        // One call adds one text, with a space only between two: "nosb" and then "x" make "nosb
        // x". The words are not quoted, so the borders between them are lost if one holds a space
        // itself.
        words += (words.empty() ? "" : " ") + text;
        return "";
    }
    case Kind::kText:
    case Kind::kFolder:
    case Kind::kExistingFolder:
        // Nothing here looks at the disk or expands "~/": the text is stored as given, and the two
        // folder kinds are treated just like kText.
        if (text.empty()) return "an empty value";
        TextOf(setting, options) = text;
        return "";
    }
    return "";
}

std::string TextForm(const Setting& setting, const HostOptions& options) {
    switch (setting.kind) {
    case Kind::kSwitch: return SwitchOf(setting, options) ? "true" : "false";
    case Kind::kWhole: return std::to_string(WholeOf(setting, options));
    case Kind::kSeconds: {
        const uint64_t ns = static_cast<uint64_t>(WholeOf(setting, options));
        // Adding a full second gives ten digits, and dropping the leading 1 leaves nine with their
        // zeros in place. For 2'050'000'000 ns the remainder 50'000'000 becomes "050000000",
        // trimmed to "05", and the result is "2.05".
        std::string fraction = std::to_string(ns % 1'000'000'000 + 1'000'000'000).substr(1);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        // For whole seconds all nine zeros have been trimmed away, so the point is left out too:
        // "600", not "600.".
        return std::to_string(ns / 1'000'000'000) + (fraction.empty() ? "" : "." + fraction);
    }
    case Kind::kPort: {
        static const char kHex[] = "0123456789ABCDEF";
        std::string hex;
        // Takes the lowest four bits each time and puts their digit in front: 0x220 grows as "0",
        // "20", "220". The test for an empty `hex` forces one round, so port 0 gives "0" and not
        // an empty text.
        for (uint64_t port = static_cast<uint64_t>(WholeOf(setting, options)); hex.empty() || port; port >>= 4) {
            hex.insert(hex.begin(), kHex[port & 0xF]);
        }
        return hex;
    }
    case Kind::kScreenshots:
    case Kind::kPortAndLine: return "";
    // Choices, texts, folders and words are stored as written. A text or choice that was never set
    // comes out empty, which Read refuses, so check for that before feeding it back.
    default: return TextOf(setting, options);
    }
}

void ApplyDefaults(HostOptions* options) {
    // A default that does not fit its own row leaves its field empty; the
    // settings tests read every default and name such a row.
    for (const Setting& setting : kTable) {
        // A row without a `fallback` is skipped and its field keeps what it held, so this does not
        // reset options already in use. --sb has none, which leaves the default of sb_port to the
        // sound_port row alone.
        if (setting.fallback) Read(setting, setting.fallback, options);
    }
}

int64_t WholeOf(const Setting& setting, const HostOptions& options) {
    // std::visit calls the lambda with whichever member pointer the row holds. The lambda is
    // compiled for every type in Field, so the choice has to be made with `if constexpr`: a cast
    // from a string to int64_t would not compile.
    return std::visit(
        [&options](auto field) -> int64_t {
            using T = std::remove_cvref_t<decltype(options.*field)>;
            if constexpr (kIsWhole<T>) {
                return static_cast<int64_t>(options.*field);
            } else {
                // A switch, a text or the screenshot list reads as 0, which cannot be told from a
                // real 0; check the row's kind first.
                return 0;
            }
        },
        setting.field);
}

// The cast to the field's type is not checked, so the caller must have tested the range, and a
// row's `max` has to fit its field: 0x1800AF, for one, needs more than 16 bits.
void SetWhole(const Setting& setting, int64_t value, HostOptions* options) {
    std::visit(
        [options, value](auto field) {
            using T = std::remove_cvref_t<decltype(options->*field)>;
            // For a field that is no number this does nothing and reports nothing.
            if constexpr (kIsWhole<T>) options->*field = static_cast<T>(value);
        },
        setting.field);
}

// Returns the field itself, so that Read can assign to it. std::get throws std::bad_variant_access
// when the row's field is not a bool, so a mismatched row shows at its first use.
bool& SwitchOf(const Setting& setting, HostOptions* options) {
    return options->*std::get<bool HostOptions::*>(setting.field);
}
bool SwitchOf(const Setting& setting, const HostOptions& options) {
    return options.*std::get<bool HostOptions::*>(setting.field);
}
std::string& TextOf(const Setting& setting, HostOptions* options) {
    return options->*std::get<std::string HostOptions::*>(setting.field);
}
// The reference points into `options`, so it must not outlive them; do not keep it from a
// temporary HostOptions.
const std::string& TextOf(const Setting& setting, const HostOptions& options) {
    return options.*std::get<std::string HostOptions::*>(setting.field);
}

} // namespace host::settings
