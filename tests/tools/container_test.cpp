// SPDX-License-Identifier: MIT
// A packed container: its exact size, the program at its start, and every
// piece at the place where the reader looks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "common/temporary_folder.h"
#include "fixture.h"
#include "layout/layout.h"
#include "nubro-pack/built_in_program.h"
#include "nubro-pack/manifest.h"
#include "nubro-pack/pack.h"

namespace {

using tools::layout::Find;

class PackedIssue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        commontest::TemporaryFolder folder;
        auto manifest = tools::pack::ReadManifest(tools::fixture::WriteSmallIssue(folder.path()));
        container_ = new std::vector<uint8_t>(tools::pack::BuildContainer(manifest));
    }
    static void TearDownTestSuite() {
        delete container_;
        container_ = nullptr;
    }
    static const std::vector<uint8_t>& container() { return *container_; }
    static uint16_t Word(uint32_t offset) { return uint16_t(container()[offset] | container()[offset + 1] << 8); }
    static std::string Characters(uint32_t offset, size_t count) {
        std::string text;
        for (size_t c = 0; c < count; ++c) text += char(container()[offset + 2 * c]);
        return text;
    }
    static std::vector<uint8_t>* container_;
};
std::vector<uint8_t>* PackedIssue::container_ = nullptr;

TEST_F(PackedIssue, HasTheExactSize) { EXPECT_EQ(container().size(), 4'770'422u); }

TEST_F(PackedIssue, StartsWithTheBuiltInDosProgram) {
    // The slot's size is pinned by tests/golden/reader_places.txt.
    const uint32_t program_bytes = tools::layout::kProgramSize;
    const uint32_t image_bytes = program_bytes - tools::layout::kHeaderSize;
    EXPECT_EQ(container()[0], 'M');
    EXPECT_EQ(container()[1], 'Z');
    uint32_t pages = Word(0x04), last_page = Word(0x02);
    EXPECT_EQ((pages - 1) * 512 + last_page, program_bytes); // the load image with its header
    EXPECT_EQ(Word(0x06), 0);                                // no relocations
    EXPECT_EQ(Word(0x08), 32);                               // 512-byte header
    EXPECT_EQ(Word(0x0A), Word(0x0C));                       // exactly the memory it needs beyond the image
    // One segment: the stack's top lies in the memory the header asks for,
    // and the segment stays within 64 KiB.
    uint32_t stack_top = Word(0x0E) * 16u + Word(0x10);
    EXPECT_EQ(Word(0x0E), 0);
    EXPECT_LE(stack_top, image_bytes + Word(0x0A) * 16u);
    EXPECT_GT(stack_top, image_bytes);
    EXPECT_EQ(Word(0x16), 0);           // CS
    EXPECT_LT(Word(0x14), image_bytes); // IP
    std::vector<uint8_t> program = tools::pack::BuiltInProgram();
    ASSERT_EQ(program.size(), program_bytes);
    EXPECT_TRUE(std::equal(program.begin(), program.end(), container().begin()));
    // The reader's own messages are in the program, and its image ends in zeros.
    std::string_view missing = "Not Found... Please run";
    EXPECT_NE(std::search(program.begin(), program.end(), missing.begin(), missing.end(),
                          [](uint8_t a, char b) { return a == uint8_t(b); }),
              program.end());
    EXPECT_TRUE(std::all_of(container().begin() + program_bytes - 1024, container().begin() + program_bytes,
                            [](uint8_t b) { return b == 0; }));
}

TEST_F(PackedIssue, ModulesCarryTheirTagAtTheirPlace) {
    for (uint32_t offset : {0x1957F2u, 0x1C85C2u, 0x1E7922u, 0x20352Eu}) {
        EXPECT_EQ(std::string(container().begin() + offset + 1080, container().begin() + offset + 1084), "M.K.")
            << std::hex << offset;
        EXPECT_EQ(std::string(container().begin() + offset, container().begin() + offset + 12), "fixture song");
    }
}

TEST_F(PackedIssue, PalettesLieWhereTheViewerReadsThem) {
    struct PalettePlace {
        uint32_t offset;
        int picture;
    };
    const PalettePlace places[] = {
        {0x055472, 8}, {0x0A0772, 9}, {0x27E276, 0}, {0x2C9576, 1}, {0x314876, 2},
        {0x35FB76, 3}, {0x3AAE76, 4}, {0x3F6176, 5}, {0x441476, 6}, {0x48C776, 7},
    };
    for (const PalettePlace& p : places) {
        std::vector<uint8_t> expected = tools::fixture::FixturePalette(p.picture);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), container().begin() + p.offset))
            << "palette at " << std::hex << p.offset;
    }
    // The pixels: the fixture's pattern, starting at (k x 9) in the top left corner.
    EXPECT_EQ(container()[0x00A472], 8 * 9);
    EXPECT_EQ(container()[0x441776], 7 * 9);
    EXPECT_EQ(container()[0x441776 + 3], 7 * 9 + 1);
}

TEST_F(PackedIssue, EveryTextStartsAtItsCatalogueOffset) {
    int checked = 0;
    for (const tools::layout::Slot& slot : tools::layout::Slots()) {
        if (slot.kind != tools::layout::Kind::Text && slot.kind != tools::layout::Kind::Menu) continue;
        std::string marker = tools::fixture::FixtureMarker(slot);
        EXPECT_EQ(Characters(slot.offset, marker.size()), marker) << slot.Name();
        // Filled up to the slot's end with blank rows.
        EXPECT_EQ(container()[slot.offset + slot.size - 2], 0x20) << slot.Name();
        EXPECT_EQ(container()[slot.offset + slot.size - 1], 0x07) << slot.Name();
        ++checked;
    }
    EXPECT_EQ(checked, 58 + 2 + 12);
}

} // namespace
