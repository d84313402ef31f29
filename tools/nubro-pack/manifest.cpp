/*
 * Turns a TOML manifest into one file name per container slot, and writes such a list back as
 * TOML. ParseManifest first gathers the files under "table.key" and then walks layout::Slots(), so
 * the result follows the slot order and not the order of the text. Faults are collected on the way
 * and end in one Error or, with keep_going, in Manifest::problems. CheckManifestPath is a separate
 * step that parsing does not call; the packer runs it on each file before reading it.
 */
#include "nubro-pack/manifest.h"

#include <toml++/toml.h>

#include <algorithm>
#include <map>
#include <set>

#include "common/files.h"
#include "common/quote.h"

#include "layout/layout.h"
#include "nubro-pack/error.h"

namespace tools::pack {
namespace {

using layout::Key;

// A manifest is a page of TOML; 1 MiB is far beyond any.
constexpr uint64_t kLargestManifest = 1u << 20;

// The tables a manifest may hold. A new table in layout::Keys() must be added here too, or
// ParseManifest refuses it before looking at its keys.
constexpr std::string_view kTables[] = {"program", "pictures", "texts", "menus", "articles", "modules"};

std::string KeyName(std::string_view table, std::string_view key) {
    return std::string(table) + "." + std::string(key);
}

} // namespace

Manifest ParseManifest(std::string_view toml_text, const std::filesystem::path& folder,
                       const std::string& name_for_messages, bool keep_going) {
    toml::table root;
    try {
        // Text that is not TOML leaves nothing to check further, so this throws at once, even with
        // keep_going.
        root = toml::parse(toml_text, std::string_view(name_for_messages));
    } catch (const toml::parse_error& e) {
        throw Error(files::ShowPath(name_for_messages) + ", line " + std::to_string(e.source().begin.line) +
                    ", column " + std::to_string(e.source().begin.column) + ": " + files::Visible(e.description()));
    }

    // Faults are gathered here and not thrown one by one, so an author sees them together.
    std::vector<std::string> problems;
    std::map<std::string, std::vector<std::string>> given; // "table.key" -> files
    // Consulted when slots without files are looked for, so that a key of the wrong type or length
    // is not also called missing.
    std::set<std::string> faulty;                          // keys that are there but wrong, already reported
    Manifest manifest;
    manifest.folder = folder;

    for (auto&& [table_key, table_node] : root) {
        std::string table_name(table_key.str());
        bool known = false;
        // A plain value at the top level, such as title = "x", also ends up here and is reported
        // as an unknown table.
        for (std::string_view t : kTables) known |= t == table_name;
        if (!known) {
            problems.push_back("unknown table [" + files::ShowPath(table_name) + "]");
            continue;
        }
        const toml::table* table = table_node.as_table();
        if (!table) {
            problems.push_back(files::ShowPath(table_name) + " must be a table ([" + files::ShowPath(table_name) +
                               "])");
            continue;
        }
        for (auto&& [key_key, node] : *table) {
            std::string key(key_key.str());
            std::string name = table_name + "." + key;
            // These two are switches and not slots, so they must be taken out before the search in
            // layout::Keys(), which would call them unknown.
            if (table_name == "pictures" && (key == "dither" || key == "quantise")) {
                std::optional<bool> value = node.value<bool>();
                // The type is tested apart from value<bool>(), so that a value of another type is
                // refused even where toml++ would convert it.
                if (!value || !node.is_boolean()) {
                    problems.push_back(name + " must be true or false");
                    continue;
                }
                (key == "dither" ? manifest.pictures.dither : manifest.pictures.quantise) = *value;
                continue;
            }
            const Key* slot_key = nullptr;
            for (const Key& k : layout::Keys())
                if (k.table == table_name && k.key == key) slot_key = &k;
            // A misspelt key usually gives two messages: this one, and "missing slot" for the key
            // that was meant.
            if (!slot_key) {
                problems.push_back("unknown key " + files::ShowPath(name));
                continue;
            }
            std::vector<std::string> files;
            // A count of 0 marks a key that takes one file as a string; any other count is the
            // exact length of its list.
            if (slot_key->count == 0) {
                if (!node.is_string()) {
                    problems.push_back(name + " must be a file name in quotes");
                    faulty.insert(name);
                    continue;
                }
                files.push_back(*node.value<std::string>());
            } else {
                const toml::array* array = node.as_array();
                // False when the value is no array. An empty array passes this test and is caught
                // by the length test below.
                bool all_strings = array != nullptr;
                if (array)
                    for (const toml::node& element : *array) all_strings &= element.is_string();
                if (!all_strings) {
                    problems.push_back(name + " must be a list of " + std::to_string(slot_key->count) + " file names");
                    faulty.insert(name);
                    continue;
                }
                // The length must be exact because items are found by position: a short list would
                // leave later slots without a file.
                if (int(array->size()) != slot_key->count) {
                    problems.push_back(name + " must list exactly " + std::to_string(slot_key->count) +
                                       " files, one for each item; it lists " + std::to_string(array->size()));
                    faulty.insert(name);
                    continue;
                }
                for (const toml::node& element : *array) files.push_back(*element.value<std::string>());
            }
            // An empty name is a fault, but the key still goes into `given`, so it is not reported
            // as missing as well.
            for (const std::string& file : files)
                if (file.empty()) problems.push_back(name + " names an empty file name");
            given[name] = std::move(files);
        }
    }

    // Each round adds exactly one entry, an empty one if need be. BuildContainer and WriteManifest
    // rely on files[s] belonging to Slots()[s].
    for (const layout::Slot& slot : layout::Slots()) {
        std::string name = KeyName(slot.table, slot.key);
        auto found = given.find(name);
        if (found == given.end()) {
            if (slot.table == "program") {
                manifest.files.emplace_back(); // the built-in program
                continue;
            }
            // A key that is there but wrong has its own message already.
            if (slot.item <= 1 && !faulty.count(name)) problems.push_back("missing slot " + name);
            manifest.files.emplace_back();
            continue;
        }
        // Items count from 1 and the list from 0: item 3 takes element 2.
        manifest.files.push_back(slot.item == 0 ? found->second.at(0) : found->second.at(size_t(slot.item - 1)));
    }

    // Here each problem carries the manifest's name, because it will stand among the faults of the
    // slots. Without keep_going the name heads one message and the problems follow, indented by
    // two blanks, which PrintFaults leaves without a prefix.
    if (keep_going) {
        for (const std::string& problem : problems)
            manifest.problems.push_back(files::ShowPath(name_for_messages) + ": " + problem);
        return manifest;
    }
    if (!problems.empty()) {
        std::string message = files::ShowPath(name_for_messages) + ":";
        for (const std::string& problem : problems) message += "\n  " + problem;
        throw Error(message);
    }
    return manifest;
}

Manifest ReadManifest(const std::filesystem::path& path, bool keep_going) {
    std::string text, reason;
    if (!files::ReadWholeFile(path.string(), kLargestManifest, &text, &reason))
        throw Error(files::ShowPath(path.string()) + ": cannot read the manifest: " + reason);
    // A bare "manifest.toml" has no parent path; "." then stands for the current folder, so that
    // later joins and checks have a folder to work from.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return ParseManifest(text, folder, path.string(), keep_going);
}

std::string CheckManifestPath(const std::filesystem::path& folder, const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path named(file);
    if (named.is_absolute()) return "an absolute path; every path is relative to the manifest's folder";
    // Whole components are compared, so "notes..txt" passes, while "art/../a.png" is refused
    // although it would end up inside the folder.
    for (const fs::path& part : named) {
        if (part == "..") return "a path with \"..\"; every path stays inside the manifest's folder";
    }
    // Links are followed: what the path reaches must lie in the folder too.
    std::error_code error;
    // weakly_canonical also resolves a path whose last parts do not exist, so a file that is
    // merely absent is reported later, when it is read.
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, error), error);
    const fs::path reached = fs::weakly_canonical(fs::absolute(folder / named, error), error);
    if (error) return "cannot resolve the path: " + error.message();
    // Compared component by component, not as text: with the base /a/issue, the path /a/issue2/x
    // differs at "issue2" and is refused. The file is inside when the whole base has been matched.
    auto inside = std::mismatch(base.begin(), base.end(), reached.begin(), reached.end());
    if (inside.first != base.end())
        return "a link that leads out of the manifest's folder (to " + files::ShowPath(reached.string()) + ")";
    return {};
}

// Needs one entry per slot in the order of layout::Slots(); a shorter list makes files.at throw.
std::string WriteManifest(const std::vector<std::string>& files, const PictureOptions& pictures) {
    const std::vector<layout::Slot>& slots = layout::Slots();
    std::string out =
        "# An issue of the magazine: which file fills which slot of NUBRO.EXE.\n"
        "# Paths are relative to this file's folder. Pack it with\n"
        "#   nubro-pack manifest.toml -o NUBRO.EXE\n";
    std::string_view table;
    for (const Key& key : layout::Keys()) {
        // Counts on layout::Keys() keeping the keys of a table together. A table that came up
        // twice would get two headings, which TOML does not allow.
        if (key.table != table) {
            table = key.table;
            out += "\n[" + std::string(table) + "]\n";
            // The switches go straight under the heading, since in TOML a key belongs to the last
            // heading above it.
            if (table == "pictures") {
                out += std::string("dither = ") + (pictures.dither ? "true" : "false") + "\n";
                out += std::string("quantise = ") + (pictures.quantise ? "true" : "false") + "\n";
            }
        }
        std::vector<std::string> key_files;
        for (size_t s = 0; s < slots.size(); ++s)
            if (slots[s].table == key.table && slots[s].key == key.key) key_files.push_back(files.at(s));
        if (key.count == 0) {
            // Leaves the [program] heading with nothing under it, which ParseManifest reads as the
            // built-in program. Another single-file key with an empty name would be left out too,
            // and be missing when the text is read again.
            if (key_files.at(0).empty()) continue; // the built-in program
            out += std::string(key.key) + " = " + files::Quote(key_files.at(0)) + "\n";
        } else {
            out += std::string(key.key) + " = [\n";
            // TOML allows the comma after the last element, so the last file needs no case of its
            // own.
            for (const std::string& file : key_files) out += "    " + files::Quote(file) + ",\n";
            out += "]\n";
        }
    }
    return out;
}

} // namespace tools::pack
