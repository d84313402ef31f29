#include "nubro-pack/pack.h"

#include <algorithm>
#include <cctype>

#include "common/files.h"
#include "common/quote.h"

#include "layout/module_check.h"
#include "nubro-pack/built_in_program.h"
#include "nubro-pack/error.h"
#include "nubro-pack/text_formats.h"

namespace tools::pack {
namespace {

using layout::Kind;
using layout::Slot;

constexpr uint64_t kLargestInput = 64ull << 20;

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
    for (size_t i = used; i < out.size(); i += 2) {
        out[i] = kBlankCharacter;
        out[i + 1] = kBlankAttribute;
    }
    return out;
}

std::vector<uint8_t> ModuleSlot(const Slot& slot, std::string_view extension, std::string_view contents) {
    if (extension != ".mod" && extension != ".bin")
        throw Error("unknown kind of module: name it .mod (a MOD file) or .bin (the slot's raw bytes)");
    if (contents.size() > slot.size)
        throw Error("the module is " + Bytes(contents.size()) + "; the slot holds " + Bytes(slot.size));
    if (extension == ".mod") {
        ModuleInfo info = InspectModule(contents);
        if (!info.readable) throw Error(info.problem);
        if (info.length > slot.size)
            throw Error("its header gives a length of " + Bytes(info.length) + " (" + std::to_string(info.patterns) +
                        " patterns, " + Bytes(info.sample_bytes) + " of samples); the slot holds " + Bytes(slot.size));
        if (contents.size() < info.length)
            throw Error("the module is cut short: its header gives a length of " + Bytes(info.length) +
                        ", the file has " + Bytes(contents.size()));
    }
    std::vector<uint8_t> out(slot.size, 0);
    std::copy(contents.begin(), contents.end(), out.begin());
    return out;
}

} // namespace

std::vector<uint8_t> ConvertSlot(const Slot& slot, std::string_view file_name, std::string_view contents,
                                 const PictureOptions& pictures, std::string* note) {
    if (note) note->clear();
    std::string extension = Extension(file_name);
    switch (slot.kind) {
    case Kind::Program:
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

std::vector<uint8_t> BuildContainer(const Manifest& manifest, std::vector<std::string>* notes) {
    const std::vector<Slot>& slots = layout::Slots();
    std::vector<uint8_t> container(layout::kContainerSize, 0);
    for (size_t s = 0; s < slots.size(); ++s) {
        const Slot& slot = slots[s];
        const std::string& file = manifest.files.at(s);
        std::vector<uint8_t> bytes;
        if (slot.kind == Kind::Program && file.empty()) {
            bytes = BuiltInProgram();
        } else {
            try {
                const std::string outside = CheckManifestPath(manifest.folder, file);
                if (!outside.empty()) throw Error(outside);
                std::string contents = ReadWholeFile(manifest.folder / file);
                std::string note;
                bytes = ConvertSlot(slot, file, contents, manifest.pictures, notes ? &note : nullptr);
                if (!note.empty()) notes->push_back(slot.Name() + " (" + files::ShowPath(file) + "): " + note);
            } catch (const Error& e) {
                throw Error(slot.Name() + " (" + files::ShowPath(file) + "): " + e.what());
            }
        }
        if (bytes.size() != slot.size)
            throw Error(slot.Name() + " (" + files::ShowPath(file) + "): internal size mismatch");
        std::copy(bytes.begin(), bytes.end(), container.begin() + slot.offset);
    }
    return container;
}

void PackIssue(const std::filesystem::path& manifest_path, const std::filesystem::path& output, bool dither,
               std::vector<std::string>* notes) {
    // The output is checked before the work: a target that is a device or a
    // folder, or the manifest itself, is refused at once.
    // "-" is standard output, checked by what it was sent to.
    const bool to_stdout = output.string() == files::kStandardOutput;
    if (!to_stdout) {
        std::string problem = files::CheckOutputTarget(output.string());
        if (!problem.empty()) throw OutputError(problem);
    }
    const files::FileIdentity target = files::OutputIdentityOf(output.string());
    auto same = [&](const files::FileIdentity& input) {
        return (!to_stdout || (target.exists && input.exists)) && files::SameFile(target, input);
    };
    if (same(files::IdentityOf(manifest_path.string())))
        throw OutputError("-o " + files::ShowPath(output.string()) +
                          " is the manifest; an output never replaces an input");
    Manifest manifest = ReadManifest(manifest_path);
    for (const std::string& file : manifest.files) {
        if (!file.empty() && same(files::IdentityOf((manifest.folder / file).string())))
            throw OutputError("-o " + files::ShowPath(output.string()) + " is " + files::ShowPath(file) +
                              ", a file the manifest names; an output never replaces an input");
    }
    if (dither) manifest.pictures.dither = true;
    std::vector<uint8_t> container = BuildContainer(manifest, notes);
    WriteFileAtomically(output, std::string_view(reinterpret_cast<const char*>(container.data()), container.size()));
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::string contents, reason;
    if (!files::ReadWholeFile(path.string(), kLargestInput, &contents, &reason))
        throw Error("cannot read the file: " + reason);
    return contents;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::string error;
    files::OutputFile out;
    if (!out.Open(path.string(), true, &error)) throw OutputError(error);
    out.Write(bytes);
    if (!out.Commit(&error)) throw OutputError(error);
}

} // namespace tools::pack
