/*
 * Builds the container from the files of a manifest and writes it out. PackIssue guards the inputs
 * against being overwritten, reads the manifest and hands it to BuildContainer, which has
 * ConvertSlot turn each file into exactly as many bytes as its slot holds and copies them to the
 * slot's offset. Faults of the manifest and of the slots are collected into one Error, so nothing
 * is written unless every slot came out well. The notes on menu labels are made from the finished
 * container.
 */
#include "nubro-pack/pack.h"

#include <algorithm>
#include <cctype>

#include "common/files.h"
#include "common/quote.h"
#include "host/paths/paths.h"
#include "pc/cp437.h"

#include "layout/module_check.h"
#include "nubro-pack/built_in_program.h"
#include "nubro-pack/error.h"
#include "nubro-pack/text_formats.h"

namespace tools::pack {
namespace {

using layout::Kind;
using layout::Slot;

// 64 MiB, the most ReadWholeFile takes from one input.
constexpr uint64_t kLargestInput = 64ull << 20;

// The result keeps its dot: "COVER.PNG" gives ".png". A file called just ".bin" has no extension
// by the rules of std::filesystem and gives an empty string. The cast is needed because tolower is
// undefined for negative values.
std::string Extension(std::string_view file_name) {
    std::string extension = std::filesystem::path(file_name).extension().string();
    for (char& c : extension) c = char(std::tolower(uint8_t(c)));
    return extension;
}

std::string Bytes(uint64_t count) { return std::to_string(count) + " bytes"; }

std::vector<uint8_t> TextSlot(const Slot& slot, std::string_view extension, std::string_view contents,
                              std::string* note) {
    uint32_t rows = slot.Rows();
    Cells cells;
    if (extension == ".bin") cells = ParseRawCells(contents, rows);
    else if (extension == ".ans") cells = ParseAnsi(contents, rows);
    else if (extension == ".txt") cells = ParseMarkedText(contents, rows);
    else throw Error("unknown kind of text: name it .txt (UTF-8 text), .ans (ANSI art) or .bin (raw cells)");
    // Too long a text is refused, not cut. A line that wrapped is named because it takes an extra
    // row and may be the whole reason.
    if (cells.rows > rows) {
        std::string wrapped;
        if (cells.first_wrapped_line) {
            wrapped = "; line " + std::to_string(cells.first_wrapped_line) +
                      " is wider than 80 columns and went on in the next row";
        }
        throw Error("the text has " + std::to_string(cells.rows) + " rows; the slot holds " + std::to_string(rows) +
                    " rows (" + Bytes(slot.size) + ")" + wrapped);
    }
    // Shorter texts are filled up with blank rows. A menu is one screen, but
    // the article viewer scrolls to the end of a text's slot.
    if (note && slot.kind == Kind::Text && cells.rows < rows) {
        uint64_t blank = rows - cells.rows;
        *note = "the text has " + std::to_string(cells.rows) + " rows; the slot holds " + std::to_string(rows) +
                ", so it was filled up with " + std::to_string(blank) +
                " blank rows, which the reader scrolls through " + "at its end. Write the text to " +
                std::to_string(rows) + " rows to use the whole slot";
    }
    std::vector<uint8_t> out = std::move(cells.bytes);
    size_t used = out.size();
    out.resize(slot.size);
    // A cell is a character byte and then an attribute byte, so the filling goes in steps of two
    // and counts on `used` and the slot's size being even. Without it the rest would be the zeros
    // that resize puts there.
    for (size_t i = used; i < out.size(); i += 2) {
        out[i] = kBlankCharacter;
        out[i + 1] = kBlankAttribute;
    }
    return out;
}

// Where a module of `length` bytes would fit: the module slots that hold it.
std::string WouldFit(uint64_t length) {
    // The result starts with "; " in either case, because it is appended to a message that already
    // gives the two sizes.
    std::string fits;
    for (const Slot& other : layout::Slots()) {
        if (other.kind != Kind::Module || other.size < length) continue;
        fits += (fits.empty() ? "" : ", ") + other.Name() + " (" + Bytes(other.size) + ")";
    }
    return fits.empty() ? "; no module slot holds it" : "; it would fit " + fits;
}

std::vector<uint8_t> ModuleSlot(const Slot& slot, std::string_view extension, std::string_view contents) {
    if (extension != ".mod" && extension != ".bin")
        throw Error("unknown kind of module: name it .mod (a MOD file) or .bin (the slot's raw bytes)");
    // The size of the file itself is tested first, for both kinds. A .mod with extra bytes at its
    // end is therefore refused when the file is larger than the slot, even if the length in its
    // header would fit.
    if (contents.size() > slot.size)
        throw Error("the module is " + Bytes(contents.size()) + "; the slot holds " + Bytes(slot.size) +
                    WouldFit(contents.size()));
    // A .bin is taken as the slot's raw bytes, without a look at its header.
    if (extension == ".mod") {
        ModuleInfo info = InspectModule(contents);
        if (!info.readable) throw Error(info.problem);
        // Comes before the test for a cut file: if the full module is too big for the slot, a
        // complete copy would not help, and the author learns which slots would hold it.
        if (info.length > slot.size)
            throw Error("its header gives a length of " + Bytes(info.length) + " (" + std::to_string(info.patterns) +
                        " patterns, " + Bytes(info.sample_bytes) + " of samples); the slot holds " + Bytes(slot.size) +
                        WouldFit(info.length));
        if (contents.size() < info.length)
            throw Error("the module is cut short: its header gives a length of " + Bytes(info.length) +
                        ", the file has " + Bytes(contents.size()));
    }
    // The part of the slot after the module stays zero.
    std::vector<uint8_t> out(slot.size, 0);
    std::copy(contents.begin(), contents.end(), out.begin());
    return out;
}

// Text for comparing a label with a heading: lower case, blanks collapsed.
std::string Folded(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Blanks at the start are dropped because `out` is still empty, and a run of them adds
        // one: "  The  News " becomes "the news". In the default C locale tolower leaves bytes
        // above ASCII alone, so UTF-8 characters stay whole.
        if (c == ' ') {
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        out += char(std::tolower(uint8_t(c)));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The pieces of text on one row of cells, split where frames and blocks
// (box drawing, block elements, geometric shapes) stand between them.
std::vector<std::string> RowPieces(const uint8_t* row) {
    // Starts with one empty piece, so that pieces.back() is valid from the first column on.
    std::vector<std::string> pieces(1);
    for (uint32_t c = 0; c < layout::kColumns; ++c) {
        const char32_t cp = platform::Cp437ToUnicode(row[2 * c]);
        // A separator starts a new piece even right after another one; the empty and blank pieces
        // this leaves are dropped below. Pieces keep their case and blanks, so callers fold them
        // to compare.
        if ((cp >= 0x2500 && cp <= 0x25FF) || cp == 0) {
            pieces.emplace_back();
            continue;
        }
        platform::AppendUtf8(cp, &pieces.back());
    }
    std::vector<std::string> kept;
    for (const std::string& piece : pieces)
        if (!Folded(piece).empty()) kept.push_back(piece);
    return kept;
}

// Notes where a menu item's label (the text under its bar) is not what the
// article it opens says first: no piece of its first three rows with text.
void AddConsistencyNotes(const std::vector<uint8_t>& container, const Manifest& manifest,
                         std::vector<std::string>* notes) {
    const std::vector<host::paths::Place>& places = host::paths::Places();
    // Labels are read from the container's own bytes, so this must run after the slots have been
    // copied in. The labels run parallel to the places: labels[p] belongs to places[p].
    const std::vector<std::string> labels = host::paths::Labels(container.data(), container.size());
    const std::vector<Slot>& slots = layout::Slots();
    for (size_t p = 0; p < places.size(); ++p) {
        const host::paths::Place& place = places[p];
        // An article without a parent has no menu item whose label could be compared.
        if (place.kind != host::paths::PlaceKind::kArticle || place.parent < 0) continue;
        size_t s = 0;
        while (s < slots.size() && slots[s].Name() != place.slot) ++s;
        if (s == slots.size()) continue;
        const Slot& slot = slots[s];
        std::string heading;
        bool matches = false;
        int rows_with_text = 0;
        // Rows without text are skipped and do not count towards the three.
        for (uint32_t r = 0; r < slot.Rows() && rows_with_text < 3; ++r) {
            const std::vector<std::string> pieces = RowPieces(container.data() + slot.offset + r * layout::kRowBytes);
            if (pieces.empty()) continue;
            ++rows_with_text;
            for (const std::string& piece : pieces) {
                // A piece must equal the label as a whole: the label "News" does not match a piece
                // "News of May".
                if (Folded(piece) == Folded(labels[p])) matches = true;
                // For the message, the heading is the longest piece of the first row with text; of
                // two equally long ones the left one stays.
                if (rows_with_text == 1 && Folded(piece).size() > Folded(heading).size()) heading = piece;
            }
        }
        // An article without any text has no heading to quote and gets no note.
        if (matches || heading.empty()) continue;
        const host::paths::Place& menu = places[size_t(place.parent)];
        // RowPieces keeps no blank pieces, so both searches find a character and the substring
        // below is well formed.
        const size_t first = heading.find_first_not_of(' '), last = heading.find_last_not_of(' ');
        notes->push_back(slot.Name() + " (" + files::ShowPath(manifest.files[s]) + "): item " +
                         std::to_string(place.item) + " of " + menu.slot + " says " + files::Quote(labels[p]) +
                         " and the article's first heading says " +
                         files::Quote(heading.substr(first, last - first + 1)) + "; a reader expects the two to agree");
    }
}

} // namespace

// Converts one file to the bytes of its slot, or throws an Error that does not name the slot;
// BuildContainer adds the name. The note is cleared first, so one left from an earlier call cannot
// be taken for this one's, and it may be null.
std::vector<uint8_t> ConvertSlot(const Slot& slot, std::string_view file_name, std::string_view contents,
                                 const PictureOptions& pictures, std::string* note) {
    if (note) note->clear();
    std::string extension = Extension(file_name);
    switch (slot.kind) {
    case Kind::Program:
        // The program is not padded: a shorter file is refused just like a longer one, whatever
        // its extension.
        if (contents.size() != slot.size)
            throw Error("the program is " + Bytes(contents.size()) + "; it must be exactly " + Bytes(slot.size));
        return std::vector<uint8_t>(contents.begin(), contents.end());
    case Kind::Picture:
        if (extension == ".png") return ConvertPng(contents, pictures, note);
        if (extension == ".bin") {
            if (contents.size() != slot.size)
                throw Error("a raw picture is exactly " + Bytes(slot.size) +
                            " (pixels, then the palette); this one is " + Bytes(contents.size()));
            return std::vector<uint8_t>(contents.begin(), contents.end());
        }
        throw Error("unknown kind of picture: name it .png or .bin (the slot's raw bytes)");
    case Kind::Text:
    case Kind::Menu: return TextSlot(slot, extension, contents, note);
    case Kind::Module: return ModuleSlot(slot, extension, contents);
    }
    throw Error("unknown slot kind");
}

std::vector<uint8_t> BuildContainer(const Manifest& manifest, std::vector<std::string>* notes, SlotCache* cache) {
    const std::vector<Slot>& slots = layout::Slots();
    std::vector<uint8_t> container(layout::kContainerSize, 0);
    // Entries are matched to slots by index, so a cache can be handed in again for the next build.
    if (cache) cache->entries.resize(slots.size());
    // The manifest's own problems go first. A slot other than the program with an empty file name
    // is passed over below without a message, so whoever fills a Manifest must put the reason in
    // `problems`, or the slot stays zero.
    std::vector<std::string> faults = manifest.problems;
    for (size_t s = 0; s < slots.size(); ++s) {
        const Slot& slot = slots[s];
        const std::string& file = manifest.files.at(s);
        std::vector<uint8_t> bytes;
        std::string note;
        // A slot the manifest does not name well has its fault among the manifest's.
        if (file.empty() && slot.kind != Kind::Program) continue;
        if (slot.kind == Kind::Program && file.empty()) {
            bytes = BuiltInProgram();
        } else {
            try {
                // Tested before the file is opened. Throwing inside the try sends the reason
                // through the same catch as other faults, which puts the slot and file in front.
                const std::string outside = CheckManifestPath(manifest.folder, file);
                if (!outside.empty()) throw Error(outside);
                std::string contents = ReadWholeFile(manifest.folder / file);
                // The file is read on every build, and the cache saves just the conversion. The
                // name is compared because its extension picks the converter. A new field in
                // PictureOptions must be compared here too, or a change of it would bring back old
                // bytes. Empty bytes mark an entry that has not been filled.
                SlotCache::Entry* cached = cache ? &cache->entries[s] : nullptr;
                if (cached && cached->file == file && cached->contents == contents &&
                    cached->pictures.dither == manifest.pictures.dither &&
                    cached->pictures.quantise == manifest.pictures.quantise && !cached->bytes.empty()) {
                    bytes = cached->bytes;
                    // The note is kept with the bytes, so a build from the cache reports the same
                    // as the first one.
                    note = cached->note;
                } else {
                    bytes = ConvertSlot(slot, file, contents, manifest.pictures, &note);
                    // The contents are moved away here, after ConvertSlot has used them; the bytes
                    // are copied, since they still go into the container below.
                    if (cached) *cached = {file, std::move(contents), manifest.pictures, bytes, note};
                }
            } catch (const Error& e) {
                // Drops what an earlier build stored for this slot. The loop then goes on, so that
                // one run shows the faults of the other slots too.
                if (cache) cache->entries[s] = {};
                faults.push_back(slot.Name() + " (" + files::ShowPath(file) + "): " + e.what());
                continue;
            }
        }
        if (notes && !note.empty()) notes->push_back(slot.Name() + " (" + files::ShowPath(file) + "): " + note);
        // Guards the copy below: bytes longer than the slot would run into whatever follows it in
        // the container.
        if (bytes.size() != slot.size) {
            faults.push_back(slot.Name() + " (" + files::ShowPath(file) + "): internal size mismatch");
            continue;
        }
        std::copy(bytes.begin(), bytes.end(), container.begin() + slot.offset);
    }
    if (!faults.empty()) {
        std::string message;
        // One fault a line, without indentation, so that PrintFaults puts the tool's name before
        // each.
        for (const std::string& fault : faults) message += (message.empty() ? "" : "\n") + fault;
        throw Error(message);
    }
    // Skipped when there were faults, since labels and headings are compared across slots and need
    // them filled.
    if (notes) AddConsistencyNotes(container, manifest, notes);
    return container;
}

PackSummary PackIssue(const std::filesystem::path& manifest_path, const std::filesystem::path& output, bool dither,
                      std::vector<std::string>* notes) {
    // The output is checked before the work: a target that is a device or a
    // folder, or the manifest itself, is refused at once.
    std::string problem = files::CheckOutputTarget(output.string());
    if (!problem.empty()) throw Error(problem);
    // Compares the files themselves and not the spelling of the paths, and does so before the
    // manifest is read.
    if (files::SameFile(files::IdentityOf(output.string()), files::IdentityOf(manifest_path.string())))
        throw Error("-o " + files::ShowPath(output.string()) + " is the manifest; an output never replaces an input");
    // With keep_going, so that faults in the manifest do not hide those in the files it does name.
    Manifest manifest = ReadManifest(manifest_path, true);
    const files::FileIdentity target = files::IdentityOf(output.string());
    for (const std::string& file : manifest.files) {
        // Empty names stand for the built-in program or a slot already reported, and have no file
        // to protect.
        if (!file.empty() && files::SameFile(target, files::IdentityOf((manifest.folder / file).string())))
            throw Error("-o " + files::ShowPath(output.string()) + " is " + files::ShowPath(file) +
                        ", a file the manifest names; an output never replaces an input");
    }
    // The switch can turn dithering on; leaving it out does not turn off what the manifest asks
    // for.
    if (dither) manifest.pictures.dither = true;
    std::vector<uint8_t> container = BuildContainer(manifest, notes);
    WriteFileAtomically(output, std::string_view(reinterpret_cast<const char*>(container.data()), container.size()));
    PackSummary summary;
    summary.bytes = container.size();
    for (const std::string& file : manifest.files) {
        // BuildContainer has thrown if the manifest had problems, so an empty name left here means
        // the built-in program, which is not counted among the filled slots.
        if (file.empty()) summary.built_in_program = true;
        else ++summary.slots_filled;
    }
    return summary;
}

// Reads up to kLargestInput bytes and turns a failure into an Error without the path;
// BuildContainer puts the slot and the file name before it.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::string contents, reason;
    if (!files::ReadWholeFile(path.string(), kLargestInput, &contents, &reason))
        throw Error("cannot read the file: " + reason);
    return contents;
}

// Passes on the reason from files::WriteWholeFile as it is, so that text has to say which file it
// concerns.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::string error;
    if (!files::WriteWholeFile(path.string(), bytes, &error)) throw Error(error);
}

} // namespace tools::pack
