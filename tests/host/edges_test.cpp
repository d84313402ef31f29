// SPDX-License-Identifier: MIT
// The reader's command line and headless host facing hostile input: outputs
// that would land on an input or on each other, inputs and outputs that are
// not regular files, and option values that are empty or not decimal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/device_nodes.h"
#include "common/files.h"
#include "common/temporary_folder.h"
#include "common/wav.h"
#include "host/headless/headless_host.h"
#include "host/options.h"
#include "host/script/key_script.h"
#include "platform/dos.h"

namespace fs = std::filesystem;

namespace {

// Sets up small files in a temporary folder, points the headless host's options at them, and
// checks which combinations are refused, with what message, and that the inputs keep their bytes.
// Some tests build a command line and go through Parse; others fill HostOptions by hand, which
// skips the parser and exercises the checks made by the run itself. Both paths usually end in
// RunHeadless with EndAtOnce as the program, so a run that does start finishes at once with status
// 0 and cannot be mistaken for a refusal. Standard output is process-wide, so the tests that
// redirect it put it back before they go on.
void EndAtOnce() { DosExit(0); }

// GoogleTest builds a new fixture for each test, so every test has its own folder. The helpers are
// public because the case tables below call them from lambdas through a const Edges&, which
// protected access in a derived test class would not allow.
class Edges : public ::testing::Test {
public:
    void SetUp() override {
        // These two files are the container and a valid key script. Later tests compare their
        // bytes to prove that a refused run left them alone, and the entry counts at the end of
        // two tests include them.
        Write("NUBRO.EXE", "the magazine");
        Write("k", "1 tap Esc\n");
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // A failed ASSERT returns only from this helper, not from the test that called it; the test
    // goes on, already marked as failed.
    void Write(const std::string& name, const std::string& bytes) const {
        std::string error;
        ASSERT_TRUE(files::WriteWholeFile(Path(name), bytes, &error)) << error;
    }
    // The status of the read is dropped here, so the caller judges by the returned bytes alone.
    std::string Read(const std::string& name) const {
        std::string bytes, error;
        files::ReadWholeFile(Path(name), 1 << 20, &bytes, &error);
        return bytes;
    }
    // Arguments with {} replaced by the test folder.
    host::ParseResult Parse(const std::vector<std::string>& words, host::HostOptions* options) const {
        // The first word stands for the program name, as in a real argv. The test folder comes
        // ahead of the words of the case, so the container is looked for there.
        std::vector<std::string> expanded = {"nubro", "--headless", "--dir", dir_.string()};
        for (std::string word : words) {
            // The search starts again from the beginning after each replacement, so it ends only
            // because the folder's own path does not contain {}.
            for (size_t at; (at = word.find("{}")) != std::string::npos;) word.replace(at, 2, dir_.string());
            expanded.push_back(word);
        }
        // The pointers refer to the strings in expanded, so expanded must be complete before this
        // loop and must not change until ParseOptions returns.
        std::vector<const char*> argv;
        for (const std::string& word : expanded) argv.push_back(word.c_str());
        return host::ParseOptions(static_cast<int>(argv.size()), argv.data(), options);
    }

    // Must stay above dir_: members are initialised in the order of declaration, and dir_ takes
    // its value from this one.
    commontest::TemporaryFolder folder_;
    const fs::path dir_ = folder_.path();
};

TEST_F(Edges, AnOutputNeverLandsOnAnInputOrAnotherOutput) {
    // A second name for the container. Comparing the option's text with the container's path would
    // not notice it.
    fs::create_symlink(Path("NUBRO.EXE"), Path("alias"));
    // The folder sub is never created, so the case with sub/.. cannot be settled by simply opening
    // the path as written. Messages may stop early, because only their start is compared.
    const struct {
        std::vector<std::string> words;
        const char* message; // the start of it, after "nubro: "
    } cases[] = {
        {{"--until", "5", "--trace", "{}/NUBRO.EXE"}, "--trace {}/NUBRO.EXE is the file of the container in --dir"},
        {{"--wav", "{}/NUBRO.EXE"}, "--wav {}/NUBRO.EXE is the file of the container in --dir"},
        {{"--wav", "{}/alias"}, "--wav {}/alias is the file of the container in --dir"},
        {{"--wav", "{}/sub/../NUBRO.EXE"}, "--wav {}/sub/../NUBRO.EXE is the file of the container"},
        {{"--keys", "{}/k", "--trace", "{}/k"}, "--trace {}/k is the file of --keys"},
        {{"--trace", "{}/x", "--wav", "{}/x"}, "--trace and --wav name the same output {}/x"},
        {{"--trace", "{}/x", "--screenshot", "1={}/x"}, "--trace and --screenshot name the same output {}/x"},
        {{"--screenshot", "1={}/a.png", "--screenshot", "2={}/a.png"}, "--screenshot and --screenshot name the same"},
        {{"--screenshot", "1={}/NUBRO.EXE"}, "--screenshot {}/NUBRO.EXE is the file of the container"},
        {{"--trace", "-", "--wav", "-"}, "--trace and --wav name the same output -"},
        {{"--screenshot", "1=-"}, "--screenshot: a screenshot is written to a file"},
        {{"--issue", "{}/k", "--wav", "{}/k"}, "--wav {}/k is the file of --issue"},
    };
    for (const auto& c : cases) {
        host::HostOptions options;
        host::ParseResult result = Parse(c.words, &options);
        std::string expected = c.message;
        for (size_t at; (at = expected.find("{}")) != std::string::npos;) expected.replace(at, 2, dir_.string());
        // All these command lines parse: a clash between files is found by the run, not by the
        // parser.
        ASSERT_TRUE(result.run) << result.message;
        ::testing::internal::CaptureStderr();
        const int status = host::RunHeadless(options, EndAtOnce);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, host::kExitBadOptions) << expected;
        // With 0 as its last argument, rfind tries position 0 only, so a result of 0 means that
        // err starts with the expected text and anything else gives npos.
        EXPECT_EQ(err.rfind("nubro: " + expected, 0), 0u) << err;
    }
    // The bytes are compared after all the refused runs, so an output opened and truncated before
    // the check would show here.
    EXPECT_EQ(Read("NUBRO.EXE"), "the magazine");
    EXPECT_EQ(Read("k"), "1 tap Esc\n");
    // Standard output and separate files are fine; the container is found
    // in any case of its name, as the emulated DOS finds it.
    host::HostOptions options;
    ASSERT_TRUE(Parse({"--trace", "-", "--wav", "{}/w.wav", "--screenshot", "1={}/a.png"}, &options).run);
    // An empty string means that no clash was found.
    EXPECT_EQ(host::CheckFileOptions(options), "");
    fs::rename(Path("NUBRO.EXE"), Path("nubro.exe"));
    host::HostOptions lower;
    ASSERT_TRUE(Parse({"--wav", "{}/nubro.exe"}, &lower).run);
    EXPECT_EQ(host::CheckFileOptions(lower).rfind("--wav " + Path("nubro.exe") + " is the file of the container", 0),
              0u);
}

// Inputs the checks once missed: the settings file, standard output sent to
// an input, a second link to an input, and of two names that differ only in
// case the one the emulated DOS reads.
TEST_F(Edges, EveryInputIsCountedAsAnInput) {
    Write("settings.toml", "# settings\n");
    // A hard link is a full name of the same file, with no target to resolve as a symbolic link
    // has. Only the identity of the file shows that the two are one.
    ASSERT_EQ(link(Path("NUBRO.EXE").c_str(), Path("hard").c_str()), 0);
    fs::create_directory(Path("cs"));
    // Sorted, "NUBRO.exe" comes before "Nubro.exe": the emulated DOS reads it.
    std::string error;
    // The order is by byte value: the names first differ at U (55h) and u (75h), so the upper-case
    // one sorts first. The two writes make two files only where the file system tells case apart.
    ASSERT_TRUE(files::WriteWholeFile(Path("cs/NUBRO.exe"), "first", &error)) << error;
    ASSERT_TRUE(files::WriteWholeFile(Path("cs/Nubro.exe"), "second", &error)) << error;
    const struct {
        const char* what;
        // A plain function pointer, which a lambda converts to only without captures; that is why
        // the fixture is handed in as an argument.
        void (*set)(host::HostOptions&, const Edges&);
        const char* message; // the start of it
    } cases[] = {
        {"a trace over --config",
         [](host::HostOptions& o, const Edges& t) {
             o.config_file = t.Path("settings.toml");
             o.trace_file = t.Path("settings.toml");
         },
         "--trace {}/settings.toml is the file of --config"},
        {"a WAV on a second link to the container",
         [](host::HostOptions& o, const Edges& t) { o.wav_file = t.Path("hard"); },
         "--wav {}/hard is the file of the container in --dir"},
        {"a WAV on the container the emulated DOS reads",
         [](host::HostOptions& o, const Edges& t) {
             o.directory = t.Path("cs");
             o.wav_file = t.Path("cs/NUBRO.exe");
         },
         "--wav {}/cs/NUBRO.exe is the file of the container in --dir"},
    };
    for (const auto& c : cases) {
        host::HostOptions options;
        options.headless = true;
        options.directory = dir_.string();
        // Runs after the defaults are set, because the last case replaces the directory with cs.
        c.set(options, *this);
        std::string expected = c.message;
        for (size_t at; (at = expected.find("{}")) != std::string::npos;) expected.replace(at, 2, dir_.string());
        ::testing::internal::CaptureStderr();
        const int status = host::RunHeadless(options, EndAtOnce);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, host::kExitBadOptions) << c.what;
        EXPECT_EQ(err.rfind("nubro: " + expected, 0), 0u) << c.what << ": " << err;
    }
    // The other spelling is another file, and may be written.
    host::HostOptions other;
    other.directory = Path("cs");
    other.wav_file = Path("cs/Nubro.exe");
    EXPECT_EQ(host::CheckFileOptions(other), "");
    EXPECT_EQ(Read("settings.toml"), "# settings\n");
    EXPECT_EQ(Read("NUBRO.EXE"), "the magazine");
    EXPECT_EQ(Read("cs/NUBRO.exe"), "first");
}

// A headless run with standard output opened for appending (">>") onto the
// file at path, and its stderr in *err; the status, or
// -1 when the file cannot be opened.
int RunWithStandardOutputAppendingTo(const std::string& path, const host::HostOptions& options, std::string* err) {
    // Without O_CREAT a missing file is an error, so the caller must have made it. Without O_TRUNC
    // the old contents stay for the caller to compare.
    const int target = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (target < 0) return -1;
    const int saved = dup(STDOUT_FILENO);
    // Text still buffered from before belongs to the old standard output, so it has to leave
    // before the descriptor is switched.
    std::fflush(stdout);
    dup2(target, STDOUT_FILENO);
    // Descriptor 1 now refers to the same open file, so this one is no longer needed.
    close(target);
    ::testing::internal::CaptureStderr();
    const int status = host::RunHeadless(options, EndAtOnce);
    *err = ::testing::internal::GetCapturedStderr();
    // Flushed before the switch back, so that anything the run left in the buffer lands in the
    // target file, where the tests look for it, and not on the restored output.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return status;
}

// "-" is what standard output is: sent to an input (">>" or ">"), it is that
// input, and the run is refused before it writes a byte.
TEST_F(Edges, StandardOutputSentToAnInputIsThatInput) {
    // Two inputs by two options give four runs. The key script counts as an input because
    // keys_file names it in each of them.
    for (const char* input : {"NUBRO.EXE", "k"}) {
        for (const char* option : {"--wav", "--trace"}) {
            host::HostOptions options;
            options.headless = true;
            options.directory = dir_.string();
            options.keys_file = Path("k");
            (std::string(option) == "--wav" ? options.wav_file : options.trace_file) = "-";
            std::string err;
            const int status = RunWithStandardOutputAppendingTo(Path(input), options, &err);
            EXPECT_EQ(status, host::kExitBadOptions) << option << " onto " << input;
            EXPECT_NE(err.find(std::string(option) + " - is the file of"), std::string::npos) << err;
        }
    }
    // The stream appends, so even one byte written by a run would follow the original text and
    // break the comparison.
    EXPECT_EQ(Read("NUBRO.EXE"), "the magazine");
    EXPECT_EQ(Read("k"), "1 tap Esc\n");
}

// A WAV's sizes are written into its header at the end: on a stream opened
// for appending that cannot be done, and the WAV is refused with the reason.
TEST_F(Edges, AWavOnAnAppendingStandardOutputIsRefused) {
    // Made empty beforehand because the helper does not create it. It is no input of the run, so
    // the refusal can come only from the append mode.
    Write("out.wav", "");
    host::HostOptions options;
    options.headless = true;
    options.directory = dir_.string();
    options.wav_file = "-";
    std::string err;
    const int status = RunWithStandardOutputAppendingTo(Path("out.wav"), options, &err);
    EXPECT_EQ(status, host::kExitBadOptions);
    EXPECT_NE(err.find("--wav: standard output is open for appending (>>)"), std::string::npos) << err;
    EXPECT_EQ(Read("out.wav"), "");
}

TEST_F(Edges, OptionValuesAreDecimalAndNeverEmpty) {
    // Forms such as 1e3, 0x10, nan and inf are numbers to strtod, so refusing them takes a check
    // of the text itself. The port in --sb is read as hexadecimal: 20 means 20h. In the last two
    // cases an ESC byte must appear in the message as visible text, since sent raw it would start
    // a terminal command.
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--keys", ""}, "--keys: an empty value"},
        {{"--until", ""}, "--until: an empty value"},
        {{"--sb", ""}, "--sb: an empty value"},
        {{"--trace", ""}, "--trace: an empty value"},
        {{"--wav", ""}, "--wav: an empty value"},
        {{"--memory", ""}, "--memory: an empty value"},
        {{"--memory", "abc"}, "--memory: \"abc\" is not a whole number of KB"},
        {{"--memory", "0x100"}, "--memory: \"0x100\" is not a whole number of KB"},
        {{"--memory", "-1"}, "--memory: \"-1\" is not a whole number of KB"},
        {{"--memory", "700"}, "--memory: 700 is out of range (0 to 640)"},
        {{"--vesa-granularity", "0x10"}, "--vesa-granularity: \"0x10\" is not a whole number of KB"},
        {{"--start-ticks", "1e3"}, "--start-ticks: \"1e3\" is not a whole number of ticks"},
        {{"--song", "nan"}, "--song: \"nan\" is not a whole number"},
        {{"--scale", "inf"}, "--scale: \"inf\" is not a whole number"},
        {{"--until", "0x10"}, "--until: \"0x10\" is not a number of seconds"},
        {{"--until", "nan"}, "--until: \"nan\" is not a number of seconds"},
        {{"--until", "inf"}, "--until: \"inf\" is not a number of seconds"},
        {{"--until", "1e3"}, "--until: \"1e3\" is not a number of seconds"},
        {{"--sb", "2g0,7"}, "--sb: \"2g0,7\" is not PORT,IRQ"},
        {{"--sb", "20,7"}, "the sound card at 20h would take over ports 20h-21h, the interrupt controller's (pic8259)"},
        {{"--sb", "60,7"}, "the sound card at 60h would take over port 60h, the keyboard controller's (keyboard)"},
        {{"--until", std::string("5\x1b[2J", 6)}, "--until: \"5\\u001B[2J\" is not a number of seconds"},
        {{std::string("--bogus\x1b[2J", 11)}, "The following argument was not expected: --bogus\\u001B[2J"},
    };
    for (const auto& c : cases) {
        host::HostOptions options;
        host::ParseResult result = Parse(c.words, &options);
        // Here the parser itself refuses, so there is no run to start: the result carries the exit
        // status and the message.
        EXPECT_FALSE(result.run) << c.message;
        EXPECT_EQ(result.status, host::kExitBadOptions) << c.message;
        EXPECT_EQ(result.message.rfind(std::string("nubro: ") + c.message, 0), 0u) << result.message;
    }
    // Hexadecimal stays where it is documented: the card's port.
    host::HostOptions options;
    // The 0x prefix is accepted for the port, while the same prefix on --memory is refused above.
    // 512 lies within the 0 to 640 allowed.
    ASSERT_TRUE(Parse({"--sb", "0x240,5", "--memory", "512"}, &options).run);
    EXPECT_EQ(options.sb_port, 0x240);
    EXPECT_EQ(options.memory_kb, 512u);
}

TEST_F(Edges, InputsAndOutputsThatAreNotRegularFilesAreRefusedBeforeTheRun) {
    // Opening a FIFO normally blocks until the other end is opened. The kind of file must
    // therefore be known before a plain open, or this test would hang.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    ASSERT_TRUE(commontest::MakeSocket(Path("socket")));
    // A full device of the test's own (only root may make one), never the
    // machine's /dev/full.
    const bool root = commontest::MakeCharacterDevice(Path("full"), commontest::kMemoryMajor, commontest::kFullMinor);
    struct Case {
        const char* what;
        void (*set)(host::HostOptions&, const Edges&);
        const char* message;
    };
    // A vector, because the device case is added only where the device could be made.
    std::vector<Case> cases = {
        {"keys from a FIFO", [](host::HostOptions& o, const Edges& t) { o.keys_file = t.Path("fifo"); },
         "is a FIFO (named pipe), not a file"},
        {"keys from a folder", [](host::HostOptions& o, const Edges& t) { o.keys_file = t.Path("folder"); },
         "is a folder, not a file"},
        {"a trace into a FIFO", [](host::HostOptions& o, const Edges& t) { o.trace_file = t.Path("fifo"); },
         "is a FIFO (named pipe); an output must be a regular file"},
        {"a WAV into a folder", [](host::HostOptions& o, const Edges& t) { o.wav_file = t.Path("folder"); },
         "is a folder; an output must be a regular file"},
        {"a WAV onto a socket", [](host::HostOptions& o, const Edges& t) { o.wav_file = t.Path("socket"); },
         "socket is a socket; an output must be a regular file"},
        {"a WAV where no folder is", [](host::HostOptions& o, const Edges& t) { o.wav_file = t.Path("no/x.wav"); },
         "cannot write: No such file or directory"},
    };
    if (root) {
        cases.push_back({"a screenshot onto a full device",
                         [](host::HostOptions& o, const Edges& t) {
                             // The time is 1 s in nanoseconds. The name does not end in .png
                             // either, yet the message expected is the one about the kind of file.
                             o.screenshots.push_back({1'000'000'000, t.Path("full")});
                         },
                         "full is a character device; an output must be a regular file"});
    }
    for (const auto& c : cases) {
        host::HostOptions options;
        options.headless = true;
        options.directory = dir_.string();
        c.set(options, *this);
        ::testing::internal::CaptureStderr();
        const int status = host::RunHeadless(options, EndAtOnce);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, host::kExitBadOptions) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        // The word stands for the report of a run that took place, so its absence shows that the
        // refusal came first.
        EXPECT_EQ(err.find("ended"), std::string::npos) << c.what << ": the run started: " << err;
    }
    if (root) {
        // Still a device: the refused output was not replaced by a regular file under the same
        // name.
        EXPECT_TRUE(fs::is_character_file(Path("full")));
    }
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(fs::is_socket(Path("socket")));
    // Nothing else was left in the folder: no temporary files.
    size_t entries = 0;
    // The iterator leaves out the entries . and .., so the two files of SetUp and the three made
    // here give 5, and the device makes 6.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, root ? 6u : 5u); // NUBRO.EXE, k, fifo, folder, socket, full
}

TEST_F(Edges, StandardOutputTakesTheTraceOrTheWav) {
    host::HostOptions options;
    options.headless = true;
    options.directory = dir_.string();
    options.trace_file = "-";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(host::RunHeadless(options, EndAtOnce), 0);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace.rfind("{\"t\":", 0), 0u) << trace;
    EXPECT_NE(trace.find("\"ev\":\"exit\""), std::string::npos) << trace;

    host::HostOptions wav_options = options;
    // The options are copied from the trace run, and a trace and a WAV both on - would be refused
    // as the same output.
    wav_options.trace_file.clear();
    wav_options.wav_file = "-";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(host::RunHeadless(wav_options, EndAtOnce), 0);
    const std::string wav = ::testing::internal::GetCapturedStdout();
    // Standard output here is a file, so the sizes are written in: a silent,
    // complete 44-byte WAV.
    files::Wav parsed;
    std::string error;
    ASSERT_TRUE(files::ParseWav(wav, &parsed, &error)) << error;
    // The 44 bytes are header alone: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the
    // head of the data chunk, with no samples after them.
    EXPECT_EQ(wav.size(), 44u);
    EXPECT_EQ(parsed.rate_hz, 11025u);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 2u); // NUBRO.EXE and k: nothing written beside them
}

TEST(KeyScriptEdges, TimesPastTheEndOfTheClockAreRefusedWithTheLine) {
    // 10,000,000 s at a time: the 1,845th addition passes 2^64 ns.
    std::string script = "0 press Esc\n";
    // Each + adds to the time of the line before. One step is 10^16 ns and 2^64 is about 1.8447 x
    // 10^19, so 1,844 steps fit and the next does not; 1,900 lines go safely past that point.
    for (int i = 0; i < 1900; ++i) script += "+10000000 tap Space\n";
    std::vector<host::KeyEvent> events;
    std::string error;
    EXPECT_FALSE(host::ParseKeyScript(script, &events, &error));
    EXPECT_EQ(error.rfind("line 1846: \"+10000000\" takes the time past the end of the clock", 0), 0u) << error;
}

} // namespace
