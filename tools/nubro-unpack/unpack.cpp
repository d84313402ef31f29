/*
 * Turns a container held in memory into a list of files, and writes such a list to disk.
 * UnpackContainer walks the slots in layout order and picks a form by the slot's kind. For
 * pictures, texts, menus and modules, the editable form is packed again with nubro-pack's own
 * ConvertSlot and compared with the slot; if it differs, the raw bytes are kept as .bin. The
 * chosen names go into the manifest. ReadContainer supplies the input and WriteOutputs takes the
 * result; they share no state, and the failures they find are thrown as Error.
 */
#include "nubro-unpack/unpack.h"

#include <algorithm>
#include <array>
#include <memory>

#include "common/files.h"
#include "common/quote.h"

#include "layout/layout.h"
#include "layout/module_check.h"
#include "nubro-pack/error.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"
#include "nubro-pack/png_io.h"
#include "nubro-unpack/text_sources.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace tools::unpack {
namespace {

using layout::Kind;
using layout::Slot;

// A sentence without its subject: callers put "the file" or the path in front. The number is
// spelled out in the text, so it has to change together with layout::kContainerSize.
std::string SizeMessage(uint64_t size) {
    return "is " + std::to_string(size) + " bytes; a magazine container is exactly 4,770,422 bytes";
}

// The path without its extension, relative to the output folder. The table becomes the subfolder;
// only the program lies at the top.
std::string BaseName(const Slot& slot) {
    if (slot.kind == Kind::Program) return "program";
    std::string name = std::string(slot.table) + "/" + std::string(slot.key);
    // Item 0 gets no suffix. Item 2 of a key K becomes pictures/K2 in the pictures table, but K-2
    // in the others.
    if (slot.item > 0) name += (slot.table == "pictures" ? "" : "-") + std::to_string(slot.item);
    return name;
}

std::string FromBytes(std::string_view bytes) { return std::string(bytes); }

// The 6-bit palette widened to 8 bits so that 63 gives 255; (v << 2) >> 2 = v
// on the way back.
std::string PictureAsPng(std::string_view bytes) {
    std::array<std::array<uint8_t, 3>, 256> palette{};
    for (size_t k = 0; k < 256; ++k)
        for (size_t c = 0; c < 3; ++c) {
            // The slot holds the pixels first and the palette after them, three bytes a colour.
            uint8_t v = uint8_t(bytes[layout::kPixelBytes + 3 * k + c]);
            // 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130. A value above 63 loses its top
            // bits in the cast: 64 gives 4, which comes back as 1. PacksBack then sees the
            // difference.
            palette[k][c] = uint8_t((v << 2) | (v >> 4));
        }
    return EncodeIndexedPng(layout::kPictureWidthPx, layout::kPictureHeightPx,
                            reinterpret_cast<const uint8_t*>(bytes.data()), palette.data());
}

// A picture for viewing only. The manifest names the text source instead, so changing this PNG
// changes nothing in a packed container.
std::string TextAsPng(std::string_view bytes, uint32_t rows) {
    platform::Frame frame;
    platform::RenderTextPage(reinterpret_cast<const uint8_t*>(bytes.data()), int(rows), &frame);
    return EncodeRgbPng(uint32_t(frame.width_px), uint32_t(frame.height_px), frame.rgba.data());
}

// The module at its own length when its header gives one and nothing but
// zeros follows it in the slot.
std::string ModuleBytes(std::string_view bytes) {
    ModuleInfo info = InspectModule(bytes);
    // A length beyond the slot would mean a module cut short, so the whole slot is kept instead of
    // a shortened copy.
    if (!info.readable || info.length > bytes.size()) return FromBytes(bytes);
    std::string_view rest = bytes.substr(size_t(info.length));
    // With a length of 1,000 in a slot of 1,024 bytes, 24 zeros are dropped and the file has 1,000
    // bytes; one nonzero byte among those 24 keeps all 1,024.
    if (std::any_of(rest.begin(), rest.end(), [](char c) { return c != 0; })) return FromBytes(bytes);
    return FromBytes(bytes.substr(0, size_t(info.length)));
}

// Whether nubro-pack turns the file back into exactly the slot's bytes.
bool PacksBack(const Slot& slot, const std::string& name, const std::string& file, std::string_view bytes) {
    // An Error from the packer counts as "not exact" and leads the caller to another form.
    // Exceptions of other types pass through and end the unpacking.
    try {
        std::vector<uint8_t> packed = pack::ConvertSlot(slot, name, file, pack::PictureOptions{});
        // The sizes are compared first because this form of std::equal takes its length from the
        // first range alone. The cast matters where char is signed: there the byte FFh would read
        // as -1 and never equal 255.
        return packed.size() == bytes.size() && std::equal(packed.begin(), packed.end(), bytes.begin(),
                                                           [](uint8_t a, char b) { return a == uint8_t(b); });
    } catch (const Error&) {
        return false;
    }
}

// Characters as an editor shows them: UTF-8 code points for .txt, bytes
// (one CP437 character each) for .ans.
size_t Utf8Characters(const std::string& text) {
    // Counts the bytes that are not continuation bytes (10xxxxxx), so a character stored as C3 A9
    // counts once.
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// The editable form of a text or menu that packs back to its exact cells:
// .txt, or .ans when that has fewer characters or is the only exact form;
// .bin (the cells themselves) when neither is. Returns the file name.
std::string TextSource(const Slot& slot, const std::string& base, std::string_view bytes) {
    // Either conversion may give nothing, and one that gives a result still has to pass PacksBack
    // before it can be chosen.
    std::optional<std::string> text = CellsAsMarkedText(bytes, slot.Rows());
    std::optional<std::string> ansi = CellsAsAnsi(bytes, slot.Rows());
    bool text_exact = text && PacksBack(slot, base + ".txt", *text, bytes);
    bool ansi_exact = ansi && PacksBack(slot, base + ".ans", *ansi, bytes);
    // A tie goes to .txt. Markup and escape sequences count too: 320 characters of .txt lose to
    // 310 bytes of .ans, if both are exact.
    if (text_exact && (!ansi_exact || Utf8Characters(*text) <= ansi->size())) return base + ".txt";
    if (ansi_exact) return base + ".ans";
    return base + ".bin";
}

// Repeats the conversion that TextSource settled on. The optionals can be dereferenced because
// TextSource returns .txt or .ans only after the same call on the same bytes gave a value.
std::string ChosenBytes(const Slot& slot, const std::string& source, std::string_view bytes) {
    if (source.ends_with(".txt")) return *CellsAsMarkedText(bytes, slot.Rows());
    if (source.ends_with(".ans")) return *CellsAsAnsi(bytes, slot.Rows());
    return FromBytes(bytes);
}

} // namespace

std::vector<OutputFile> UnpackContainer(std::string_view container, std::vector<std::string>* notes) {
    // Must come before the slots are cut out: substr throws std::out_of_range for a start past the
    // end, and quietly shortens a piece that runs over it.
    if (container.size() != layout::kContainerSize) throw Error("the file " + SizeMessage(container.size()));
    std::vector<OutputFile> files;
    std::vector<std::string> manifest_files;
    for (const Slot& slot : layout::Slots()) {
        std::string_view bytes = container.substr(slot.offset, slot.size);
        std::string base = BaseName(slot);
        switch (slot.kind) {
        case Kind::Program:
            files.push_back({base + ".bin", FromBytes(bytes)});
            manifest_files.push_back(base + ".bin");
            break;
        case Kind::Picture: {
            std::string png = PictureAsPng(bytes);
            // Tested before the move below, which leaves png without its contents.
            if (PacksBack(slot, base + ".png", png, bytes)) {
                files.push_back({base + ".png", std::move(png)});
                manifest_files.push_back(base + ".png");
            } else {
                files.push_back({base + ".bin", FromBytes(bytes)});
                manifest_files.push_back(base + ".bin");
                // Notes are optional: a caller that passes null gets the same files without the
                // explanation.
                if (notes)
                    notes->push_back(slot.Name() +
                                     ": its palette has values above 63, which a PNG cannot carry; "
                                     "kept as raw bytes in " +
                                     base + ".bin");
            }
            break;
        }
        case Kind::Text:
        case Kind::Menu: {
            std::string source = TextSource(slot, base, bytes);
            // The extension in the name decides the contents, so the name must come from
            // TextSource for this same slot.
            files.push_back({source, ChosenBytes(slot, source, bytes)});
            files.push_back({base + ".png", TextAsPng(bytes, slot.Rows())});
            manifest_files.push_back(source);
            break;
        }
        case Kind::Module: {
            std::string module = ModuleBytes(bytes);
            // ModuleBytes may have cut off trailing zeros; this proves that the packer restores
            // the slot at its full size.
            if (PacksBack(slot, base + ".mod", module, bytes)) {
                files.push_back({base + ".mod", std::move(module)});
                manifest_files.push_back(base + ".mod");
            } else {
                files.push_back({base + ".bin", FromBytes(bytes)});
                manifest_files.push_back(base + ".bin");
                if (notes)
                    notes->push_back(slot.Name() + ": " + InspectModule(bytes).problem + "; kept as raw bytes in " +
                                     base + ".bin");
            }
            break;
        }
        }
    }
    // The same default options that PacksBack converts with, so the manifest records the settings
    // the pictures were checked under.
    pack::PictureOptions options;
    files.push_back({"manifest.toml", pack::WriteManifest(manifest_files, options)});
    return files;
}

void WriteOutputs(const std::filesystem::path& folder, const std::vector<OutputFile>& files, bool force,
                  std::string_view when_refused) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Follows links, so the output folder itself may be a link to a folder. The subfolders below
    // are held to a stricter rule.
    fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) throw Error(folder.string() + " exists and is not a folder");
    // Every check first, so that a refusal writes nothing.
    std::vector<std::string> existing;
    for (const OutputFile& file : files) {
        fs::path path = folder / file.path;
        fs::path sub = path.parent_path();
        if (sub != folder) {
            // Does not follow links, so a link standing where pictures/ belongs is refused even if
            // it points to a folder.
            fs::file_status sub_status = fs::symlink_status(sub, error);
            if (fs::exists(sub_status) && !fs::is_directory(sub_status))
                throw Error(sub.string() +
                            " exists and is not a folder (a link is refused, so that nothing is "
                            "written outside " +
                            folder.string() + ")");
        }
        // Looks at the link itself as well, so a link whose target is gone still counts as an
        // existing file.
        fs::file_status file_status = fs::symlink_status(path, error);
        if (fs::exists(file_status) || fs::is_symlink(file_status)) {
            if (fs::is_directory(file_status)) throw Error(path.string() + " exists and is a folder");
            existing.push_back(path.string());
        }
    }
    // With force the list is ignored, but the checks above still refuse a folder in a file's
    // place.
    if (!existing.empty() && !force) {
        std::string message = existing.front() + " already exists";
        if (existing.size() > 1) message += " (and " + std::to_string(existing.size() - 1) + " more files)";
        throw Error(message + "; nothing was written. " + std::string(when_refused));
    }
    // Every file is written in full beside its place first; only when all of
    // them are complete are they renamed into place. A failure on the way
    // (a full disk, a read-only subfolder) removes what was written and the
    // folders that were made for it.
    std::vector<fs::path> made_folders;
    auto make_folders = [&](const fs::path& wanted) {
        std::vector<fs::path> missing;
        // Climbs from the wanted folder to the nearest one that exists, so the deepest comes first
        // in the list and creation runs backwards. For a relative out/pictures the climb ends at
        // the empty path.
        for (fs::path at = wanted; !at.empty() && !fs::exists(at, error); at = at.parent_path()) missing.push_back(at);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            // create_directory also returns false for a folder that is already there, so only an
            // error counts as failure.
            if (!fs::create_directory(*it, error) && error) return false;
            made_folders.push_back(*it);
        }
        return true;
    };
    auto remove_made_folders = [&] {
        // Newest first, so children go before their parents. fs::remove deletes only empty
        // folders, so one that still holds something stays; this is also why the outputs are
        // cleared before each call.
        for (auto it = made_folders.rbegin(); it != made_folders.rend(); ++it) fs::remove(*it, error);
    };
    std::vector<std::unique_ptr<files::OutputFile>> outputs;
    std::string problem;
    for (const OutputFile& file : files) {
        fs::path path = folder / file.path;
        if (!make_folders(path.parent_path())) {
            // Built before the cleanup, because remove_made_folders writes to the same error
            // variable.
            std::string message =
                files::ShowPath(path.parent_path().string()) + ": cannot create the folder: " + error.message();
            outputs.clear();
            remove_made_folders();
            throw Error(message);
        }
        auto output = std::make_unique<files::OutputFile>();
        // Written beside and renamed: an existing link is replaced, not followed.
        if (!output->Open(path.string(), false, &problem)) {
            outputs.clear();
            remove_made_folders();
            throw Error(problem);
        }
        output->Write(file.bytes);
        // Kept until the end of the function, since Complete and Commit run in later passes over
        // the whole list.
        outputs.push_back(std::move(output));
    }
    for (auto& output : outputs) {
        if (!output->Complete(&problem)) {
            outputs.clear();
            remove_made_folders();
            throw Error(problem);
        }
    }
    for (auto& output : outputs) {
        if (!output->Commit(&problem)) {
            outputs.clear();
            remove_made_folders();
            throw Error(problem);
        }
    }
}

std::string ReadContainer(const std::filesystem::path& path) {
    std::string problem = files::CheckInputFile(path.string());
    if (!problem.empty()) throw Error(files::ShowPath(path.string()) + ": cannot read: " + problem);
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw Error(files::ShowPath(path.string()) + ": cannot read: " + error.message());
    if (size != layout::kContainerSize) throw Error(files::ShowPath(path.string()) + " " + SizeMessage(size));
    std::string bytes;
    if (!files::ReadWholeFile(path.string(), layout::kContainerSize, &bytes, &problem))
        throw Error(files::ShowPath(path.string()) + ": cannot read: " + problem);
    // The file may have changed between the size query and the read, so the bytes actually read
    // are counted again.
    if (bytes.size() != layout::kContainerSize)
        throw Error(files::ShowPath(path.string()) + " " + SizeMessage(bytes.size()));
    return bytes;
}

} // namespace tools::unpack
