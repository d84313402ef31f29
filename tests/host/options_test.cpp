// SPDX-License-Identifier: MIT
// The command line of nubro.
#include <gtest/gtest.h>

#include <vector>

#include "host/options.h"

namespace {

// Puts a program name in front of the given words, as argv has it, and passes them to
// host::ParseOptions, which fills a HostOptions and returns a ParseResult. When run is true the
// options are ready to use; when it is false, status is the exit status and message the text to
// show, with 0 for help and 2 for a bad option. One test follows the values on into the machine's
// configuration through MachineConfig. The last test calls host::ParseSeconds on its own.
host::ParseResult Parse(std::vector<const char*> args, host::HostOptions* options) {
    args.insert(args.begin(), "nubro");
    return host::ParseOptions(static_cast<int>(args.size()), args.data(), options);
}

TEST(Options, Defaults) {
    host::HostOptions options;
    host::ParseResult result = Parse({}, &options);
    ASSERT_TRUE(result.run) << result.message;
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.directory, ".");
    // 600 seconds, ten minutes, in nanoseconds.
    EXPECT_EQ(options.until_ns, 600'000'000'000u);
    EXPECT_TRUE(options.sb_present);
    EXPECT_EQ(options.sb_port, 0x220);
    EXPECT_EQ(options.sb_irq, 7);
    EXPECT_EQ(options.memory_kb, 640u);
    EXPECT_EQ(options.vesa_granularity_kb, 64);
    EXPECT_EQ(options.command_tail, "");
}

TEST(Options, EveryOption) {
    host::HostOptions options;
    // The folder is "/" because --dir refuses one that does not exist. The other file names need
    // no file behind them here, as the test creates none of them.
    host::ParseResult result = Parse({"--headless", "--dir",
                                      "/",          "--keys",
                                      "k.txt",      "--until",
                                      "12.5",       "--screenshot",
                                      "1=a.png",    "--screenshot",
                                      "2.25=b.png", "--wav",
                                      "w.wav",      "--trace",
                                      "t.jsonl",    "--sb",
                                      "240,5",      "--vesa-granularity",
                                      "4",          "--memory",
                                      "512",        "--start-ticks",
                                      "1573000",    "--verbose",
                                      "--song",     "3",
                                      "nosb"},
                                     &options);
    ASSERT_TRUE(result.run) << result.message;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.directory, "/");
    EXPECT_EQ(options.keys_file, "k.txt");
    EXPECT_EQ(options.until_ns, 12'500'000'000u);
    ASSERT_EQ(options.screenshots.size(), 2u);
    // Each --screenshot adds an entry, split at the equals sign: "2.25=b.png" gives 2.25 s, or
    // 2250000000 ns, and the path b.png.
    EXPECT_EQ(options.screenshots[1].at_ns, 2'250'000'000u);
    EXPECT_EQ(options.screenshots[1].path, "b.png");
    EXPECT_EQ(options.wav_file, "w.wav");
    EXPECT_EQ(options.trace_file, "t.jsonl");
    // The port is read as hexadecimal without a prefix, so "240" is 0x240, which is 576 in
    // decimal.
    EXPECT_EQ(options.sb_port, 0x240);
    EXPECT_EQ(options.sb_irq, 5);
    EXPECT_EQ(options.vesa_granularity_kb, 4);
    EXPECT_EQ(options.memory_kb, 512u);
    EXPECT_EQ(options.start_ticks, 1573000u);
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(options.main_song, 3);
    // A word that belongs to no option goes to the DOS program as its command tail.
    EXPECT_EQ(options.command_tail, "nosb");
    // The machine sees only this configuration, so a value that is parsed but not copied across
    // would have no effect on it.
    platform::Config config = options.MachineConfig();
    EXPECT_EQ(config.main_song, 3);
    EXPECT_EQ(config.command_tail, "nosb");
    EXPECT_EQ(config.sb_port, 0x240);
}

TEST(Options, NoSoundCard) {
    host::HostOptions options;
    ASSERT_TRUE(Parse({"--no-sb"}, &options).run);
    EXPECT_FALSE(options.sb_present);
}

TEST(Options, WordsOfTheCommandLineAreJoined) {
    host::HostOptions options;
    ASSERT_TRUE(Parse({"--headless", "nosbx", "more"}, &options).run);
    // The words are joined by single spaces, in the order given.
    EXPECT_EQ(options.command_tail, "nosbx more");
}

TEST(Options, ScreenshotTakesOneValueEachTime) {
    // The magazine's own words may follow a repeated option without "--".
    host::HostOptions options;
    ASSERT_TRUE(Parse({"--headless", "--screenshot", "1=a.png", "--screenshot", "2=b.png", "nosb"}, &options).run);
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[1].path, "b.png");
    EXPECT_EQ(options.command_tail, "nosb");
}

TEST(Options, BadOptionsEndWithStatusTwo) {
    // Several cases sit just outside a range, such as 641 KB of memory or a latency of 9 or 1001
    // ms. "1.2345678901" has ten decimals, one more than nanoseconds can hold. "220,7" is valid by
    // itself and fails only because --no-sb contradicts it, and the first --dir lacks its value.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"--until", "soon"},
        {"--until", "-1"},
        {"--until", "1.2345678901"},
        {"--screenshot", "1"},
        {"--screenshot", "x=a.png"},
        {"--screenshot", "1="},
        {"--sb", "220"},
        {"--sb", "22g,7"},
        {"--sb", "220,16"},
        {"--sb", "220,7", "--no-sb"},
        {"--memory", "641"},
        {"--memory", "16"},
        {"--vesa-granularity", "65536"},
        {"--start-ticks", "1573040"},
        {"--song", "0"},
        {"--song", "5"},
        {"--audio-latency", "9"},
        {"--audio-latency", "1001"},
        {"--dir"},
        {"--dir", "/no/such/folder/here"},
    };
    for (const auto& args : cases) {
        // Fresh options for each case, so nothing set by an earlier one can affect the next.
        host::HostOptions options;
        host::ParseResult result = Parse(args, &options);
        EXPECT_FALSE(result.run) << args[0];
        EXPECT_EQ(result.status, 2) << args[0];
        EXPECT_FALSE(result.message.empty()) << args[0];
    }
}

TEST(Options, TheLatencyTakesItsWholeRange) {
    // Both ends of the range are accepted, 10 and 1000; the values one step beyond them are among
    // the refused cases above.
    for (const char* ms : {"10", "40", "1000"}) {
        host::HostOptions options;
        ASSERT_TRUE(Parse({"--audio-latency", ms}, &options).run) << ms;
        EXPECT_EQ(options.audio_latency_ms, std::stoul(ms));
    }
}

TEST(Options, ScaleZeroIsTheLargestThatFitsAsInTheSettingsFile) {
    host::HostOptions options;
    ASSERT_TRUE(Parse({"--scale", "7"}, &options).run);
    EXPECT_EQ(options.scale, 7);
    // The same options are used again after 7 was stored, so a 0 afterwards must have been written
    // by this parse and cannot be a leftover default.
    host::ParseResult zero = Parse({"--scale", "0"}, &options);
    ASSERT_TRUE(zero.run) << zero.message;
    EXPECT_EQ(options.scale, 0);
    host::ParseResult big = Parse({"--scale", "17"}, &options);
    EXPECT_FALSE(big.run);
    // The whole text is compared: program name, option, offending value and the permitted range.
    EXPECT_EQ(big.message, "nubro: --scale: 17 is out of range (0 to 16)");
}

TEST(Options, HelpEndsWithStatusZero) {
    host::HostOptions options;
    host::ParseResult result = Parse({"--help"}, &options);
    EXPECT_FALSE(result.run);
    // Help stops the program from starting a run but is no error, hence 0 and not the 2 of a bad
    // option.
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.message.find("--screenshot"), std::string::npos);
}

TEST(Seconds, ExactDecimals) {
    uint64_t ns = 0;
    // Results are compared to the exact nanosecond. 0.1 has no exact binary form, so the
    // conversion must not lose anything on the way.
    EXPECT_TRUE(host::ParseSeconds("0.1", &ns));
    EXPECT_EQ(ns, 100'000'000u);
    EXPECT_TRUE(host::ParseSeconds("3", &ns));
    EXPECT_EQ(ns, 3'000'000'000u);
    EXPECT_TRUE(host::ParseSeconds(".5", &ns));
    EXPECT_EQ(ns, 500'000'000u);
    // A point needs a digit after it but not before it: ".5" passes and "1." does not. Signs,
    // exponents, commas and leading spaces are refused too.
    for (const char* bad : {"", ".", "1.", "1e3", "1,5", "+1", " 1"}) EXPECT_FALSE(host::ParseSeconds(bad, &ns)) << bad;
}

} // namespace
