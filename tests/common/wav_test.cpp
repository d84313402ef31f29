// SPDX-License-Identifier: MIT
// The one WAV writer and reader: exact header bytes, streaming, the 4 GiB
// limit, and files the reader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/temporary_folder.h"
#include "common/wav.h"

namespace {

TEST(Wav, AFileOf16000HzUnsignedMonoHasTheseBytes) {
    commontest::TemporaryFolder folder;
    const std::string path = folder.File("a.wav");
    std::string error;
    ASSERT_TRUE(files::WriteWav8Mono(path, {128, 1, 255}, 16000, &error)) << error;
    // Numbers are little-endian: 0x80, 0x3E is 0x3E80 = 16000, given twice because one channel of
    // one byte makes the byte rate equal the sample rate. The RIFF size 40 is 36 + 3 samples + 1
    // pad byte; the data size stays 3, as the closing zero only makes the chunk even.
    const std::string expected = {'R',        'I',  'F', 'F', 40,         0,    0, 0, 'W',       'A', 'V',       'E',
                                  'f',        'm',  't', ' ', 16,         0,    0, 0, 1,         0,   1,         0,
                                  char(0x80), 0x3E, 0,   0,   char(0x80), 0x3E, 0, 0, 1,         0,   8,         0,
                                  'd',        'a',  't', 'a', 3,          0,    0, 0, char(128), 1,   char(255), 0};
    EXPECT_EQ(folder.Read("a.wav"), expected);
}

TEST(Wav, StreamedPiecesGiveTheSameFileAsOneWrite) {
    commontest::TemporaryFolder folder;
    // An odd count, so the pad byte is covered too; in steps of 333 it also leaves a shorter last
    // piece, 100,001 - 300 * 333 = 101 bytes.
    std::vector<uint8_t> samples(100'001);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7);
    std::string error;
    ASSERT_TRUE(files::WriteWav8Mono(folder.File("whole.wav"), samples, 22050, &error)) << error;
    files::WavWriter writer;
    ASSERT_TRUE(writer.Open(folder.File("pieces.wav"), false, &error)) << error;
    for (size_t at = 0; at < samples.size(); at += 333)
        writer.Append(samples.data() + at, std::min<size_t>(333, samples.size() - at), 22050);
    // Nothing is at the target until the file is complete.
    EXPECT_FALSE(std::filesystem::exists(folder.File("pieces.wav")));
    // The rate given here differs on purpose: the file must still equal the one written at 22050,
    // so the rate passed with the samples wins over this one.
    ASSERT_TRUE(writer.Finish(11025, &error)) << error;
    EXPECT_EQ(folder.Read("pieces.wav"), folder.Read("whole.wav"));

    files::Wav wav;
    ASSERT_TRUE(files::ParseWav(folder.Read("pieces.wav"), &wav, &error)) << error;
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bits, 8);
    EXPECT_EQ(wav.rate_hz, 22050u);
    EXPECT_EQ(wav.data, std::string(samples.begin(), samples.end()));
}

TEST(Wav, ASilentRunGetsTheGivenRate) {
    commontest::TemporaryFolder folder;
    files::WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(folder.File("s.wav"), false, &error));
    // Nothing was appended, so no samples brought a rate and the one given here must end up in the
    // header.
    ASSERT_TRUE(writer.Finish(11025, &error)) << error;
    files::Wav wav;
    ASSERT_TRUE(files::ParseWav(folder.Read("s.wav"), &wav, &error)) << error;
    EXPECT_EQ(wav.rate_hz, 11025u);
    EXPECT_TRUE(wav.data.empty());
}

TEST(Wav, TheHeaderNeverClaimsMoreThan32BitsCanHold) {
    // The largest data that fits: RIFF size = 36 + data + pad stays 32-bit.
    const uint64_t largest = files::kWavMaxDataBytes;
    EXPECT_LE(36 + largest + (largest & 1), 0xFFFFFFFFull);
    const std::string header = files::WavHeader(8000, static_cast<uint32_t>(largest));
    ASSERT_EQ(header.size(), files::kWavHeaderBytes);
    // The size field is bytes 4 to 7, lowest first. The top byte is widened before its shift
    // because a uint8_t is promoted to int, where a value of 0x80 or more shifted by 24 would not
    // fit.
    const uint32_t riff =
        uint8_t(header[4]) | uint8_t(header[5]) << 8 | uint8_t(header[6]) << 16 | uint32_t(uint8_t(header[7])) << 24;
    EXPECT_EQ(riff, 36 + largest + (largest & 1));
}

TEST(Wav, AFullWavEndsCleanlyAtItsLimit) {
    // The same path as at 4 GiB, with a limit a test can reach.
    commontest::TemporaryFolder folder;
    // The limit counts data bytes. Three pieces of 300 make 900, so the writer is not yet full;
    // the fourth is cut to the 100 bytes that still fit, and the fifth adds nothing.
    files::WavWriter writer(1000);
    std::string error;
    ASSERT_TRUE(writer.Open(folder.File("full.wav"), false, &error));
    const std::vector<uint8_t> piece(300, 77);
    for (int i = 0; i < 3; ++i) writer.Append(piece.data(), piece.size(), 8000);
    EXPECT_FALSE(writer.Full());
    writer.Append(piece.data(), piece.size(), 8000);
    EXPECT_TRUE(writer.Full());
    writer.Append(piece.data(), piece.size(), 8000);
    EXPECT_EQ(writer.DataBytes(), 1000u);
    // Reaching the limit is no error: Finish still succeeds and leaves a file that parses, with
    // the first 1000 bytes.
    ASSERT_TRUE(writer.Finish(8000, &error)) << error;
    files::Wav wav;
    ASSERT_TRUE(files::ParseWav(folder.Read("full.wav"), &wav, &error)) << error;
    EXPECT_EQ(wav.data, std::string(1000, char(77)));
}

TEST(Wav, TheReaderRefusesWhatIsNoWav) {
    const struct {
        const char* what;
        // Rows with zero bytes inside give their length, or the text would stop at the first zero.
        // In the last row the header promises 100 data bytes and only 5 follow.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", std::string("RIFX\0\0\0\0WAVE", 12)},
        {"no fmt chunk", std::string("RIFF\4\0\0\0WAVEdata\0\0\0\0", 20)},
        {"data beyond the end", files::WavHeader(8000, 100) + "short"},
    };
    for (const auto& c : cases) {
        files::Wav wav;
        // Declared anew for each row, so that a message left by an earlier row cannot satisfy the
        // check that a refusal gives its reason.
        std::string error;
        EXPECT_FALSE(files::ParseWav(c.bytes, &wav, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
