// SPDX-License-Identifier: MIT
// The packed demo issue as a real DOS program: NUBRO.EXE run in DOSBox (a
// Sound Blaster 16 at 220h, line 7, DMA 1), driven by keys, against the
// native headless host's frames and nubro-render's output of song 1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/wav.h"
#include "dosbox_session.h"
#include "frame_compare.h"
#include "image/png.h"
#include "sound_compare.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kBuild = NUBRO_BINARY_DIR;

// Empty when DOSBox can run here; else why not.
std::string WhyNotRunnable() {
    const std::string tool = dosbox::MissingTool();
    if (!tool.empty()) return tool + " is not installed (scripts/install-deps installs it)";
    return "";
}

// Under CI=true every tool these tests need is one that scripts/install-deps
// installs, so a missing one, or a screen or DOSBox that cannot start, fails
// with its reason; elsewhere the test is skipped with it.
bool InContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

#define DOSBOX_UNAVAILABLE(reason)                                               \
    do {                                                                         \
        if (InContinuousIntegration()) GTEST_FAIL() << (reason) << " (CI=true)"; \
        GTEST_SKIP() << (reason);                                                \
    } while (false)

fs::path FreshFolder(const std::string& name) {
    const fs::path folder = fs::path(kBuild) / "tests" / "dos" / "work" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string ReadFile(const fs::path& path) { return files::Contents(path.string()); }

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// DOSBox as the test machine: an S3 with VESA (or the machine named), a Sound Blaster 16 at 220h
// on line 7 with DMA 1, nothing else that makes sound, the folder `drive` as
// C:, and the commands to run.
// NUBRO_DOSBOX_CORE picks DOSBox's processor core (auto unless set).
std::string Config(const fs::path& drive, const fs::path& captures, const std::vector<std::string>& commands,
                   const std::string& core = "", const std::string& machine = "svga_s3") {
    const char* chosen = std::getenv("NUBRO_DOSBOX_CORE");
    const std::string cpu_core = !core.empty() ? core : chosen != nullptr ? chosen : "auto";
    std::string text =
        "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\nwaitonerror=false\n"
        "[dosbox]\nmachine=" +
        machine + "\nmemsize=16\ncaptures=" + captures.string() +
        "\n"
        "[render]\nframeskip=0\naspect=false\nscaler=none\n"
        "[cpu]\ncore=" +
        cpu_core +
        "\ncputype=auto\ncycles=max\n"
        "[mixer]\nnosound=false\nrate=44100\n"
        "[sblaster]\nsbtype=sb16\nsbbase=220\nirq=7\ndma=1\nhdma=5\noplmode=none\n"
        "[gus]\ngus=false\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
        "[dos]\nxms=true\nems=false\numb=false\n"
        "[autoexec]\nmount c \"" +
        drive.string() + "\"\nc:\n";
    for (const std::string& command : commands) text += command + "\n";
    return text;
}

struct Screen {
    std::string name;
    std::string native_shot; // file of the native run
    bool picture;            // mode 101h; else a text screen
    std::vector<std::string> then_keys;
};

// The native host's frames of the same road: title B, title A, the
// introductory article, the main menu, the gallery menu, gallery picture 1;
// then back to the gallery menu, the main menu (its bar on the gallery) and
// Esc there, at 39 s, to the closing text.
const char kNativeKeys[] =
    "5 tap Space\n+5 tap Space\n+5 tap Esc\n"
    "+5 tap Down\n+0.5 tap Down\n+0.5 tap Down\n+0.5 tap Down\n+0.5 tap Down\n"
    "+1 tap Enter\n+5 tap Enter\n+5 tap Space\n+3 tap Esc\n+3 tap Esc\n";
constexpr double kNativeClosingStart_s = 39;

// The way back after the minute of music: each key only once its screen
// shows, so that no key lands in a fade and is taken by the next screen.
const std::vector<Screen>& WayBack() {
    static const std::vector<Screen> way = {
        {"gallery menu again", "gallery_menu_again.png", false, {"Escape"}},
        {"main menu with its bar on the gallery", "main_menu_on_gallery.png", false, {"Escape"}},
    };
    return way;
}

const std::vector<Screen>& Road() {
    static const std::vector<Screen> road = {
        {"title picture B", "title_b.png", true, {"space"}},
        {"title picture A", "title_a.png", true, {"space"}},
        {"introductory article", "intro.png", false, {"Escape"}},
        {"main menu", "main_menu.png", false, {"Down", "Down", "Down", "Down", "Down", "Return"}},
        {"gallery menu", "gallery_menu.png", false, {"Return"}},
        {"gallery picture 1", "gallery_1.png", true, {}},
    };
    return road;
}

// Takes the native frames and gives the time from the Esc in the main menu
// to the end of the program: the closing text's run.
void NativeRun(const fs::path& folder, double* closing_s) {
    WriteFile(folder / "keys.txt", kNativeKeys);
    const fs::path trace = folder / "trace.jsonl";
    const std::string command =
        kBuild + "/nubro --headless --dir " + kBuild + " --keys " + (folder / "keys.txt").string() + " --trace " +
        trace.string() + " --until 120 --screenshot 4=" + (folder / "title_b.png").string() +
        " --screenshot 9=" + (folder / "title_a.png").string() + " --screenshot 14=" + (folder / "intro.png").string() +
        " --screenshot 18=" + (folder / "main_menu.png").string() +
        " --screenshot 26=" + (folder / "gallery_menu.png").string() +
        " --screenshot 31=" + (folder / "gallery_1.png").string() +
        " --screenshot 35.5=" + (folder / "gallery_menu_again.png").string() +
        " --screenshot 38.5=" + (folder / "main_menu_on_gallery.png").string() + " >" +
        (folder / "native.log").string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << ReadFile(folder / "native.log");
    std::istringstream lines(ReadFile(trace));
    std::string line, exit_line;
    while (std::getline(lines, line))
        if (line.find("\"ev\":\"exit\"") != std::string::npos) exit_line = line;
    ASSERT_FALSE(exit_line.empty()) << "no exit in " << trace;
    const double exit_s = std::stod(exit_line.substr(exit_line.find("\"t\":") + 4)) / 1e6;
    *closing_s = exit_s - kNativeClosingStart_s;
}

long LitPixels(const image::Image& frame) {
    long lit = 0;
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
        if (frame.pixels[i] > 40 || frame.pixels[i + 1] > 40 || frame.pixels[i + 2] > 40) ++lit;
    return lit;
}

// Polls DOSBox's window until it shows the native frame (within the DAC
// tolerance) or the time is up; then keeps DOSBox's last frame beside ours.
::testing::AssertionResult WaitForScreen(dosbox::Session& session, const Screen& screen, const fs::path& folder) {
    image::Image native;
    std::string error;
    const std::string native_path = (folder / screen.native_shot).string();
    if (!image::ReadPngRgba(native_path, &native, &error)) return ::testing::AssertionFailure() << error;
    image::Image frame;
    std::string detail = "no frame taken";
    const auto until = Clock::now() + std::chrono::seconds(40);
    while (Clock::now() < until) {
        if (!session.Frame(&frame, &error)) {
            detail = error;
        } else if (screen.picture) {
            const long differences = dosbox::PictureDifferences(frame, native);
            if (differences == 0) return ::testing::AssertionSuccess();
            detail = differences < 0 ? "the display is not in mode 101h"
                                     : std::to_string(differences) + " pixels differ by more than the tolerance";
        } else {
            std::string first;
            const int differences = dosbox::TextCellDifferences(frame, native, &first);
            if (differences == 0) return ::testing::AssertionSuccess();
            detail = differences < 0 ? "the display is not an 80 x 25 text screen"
                                     : std::to_string(differences) + " cells differ, first at " + first;
        }
        dosbox::SleepSeconds(0.5);
    }
    const std::string kept = (folder / ("dosbox_" + screen.native_shot)).string();
    if (frame.width_px > 0) image::WritePngRgba(kept, frame.width_px, frame.height_px, frame.pixels.data(), &error);
    return ::testing::AssertionFailure() << screen.name << " never appeared as the native host shows it (" << detail
                                         << "): DOSBox's last frame " << kept << ", the native frame " << native_path;
}

class DosBox : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = WhyNotRunnable();
        if (!why.empty()) DOSBOX_UNAVAILABLE("DOSBox cannot run on this machine: " + why);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (const char* core = std::getenv("NUBRO_DOSBOX_CORE")) name += std::string("-") + core;
        for (char& c : name)
            if (c == '/') c = '-';
        folder_ = FreshFolder(name);
        drive_ = folder_ / "c";
        fs::create_directories(drive_);
        fs::copy_file(kBuild + "/NUBRO.EXE", drive_ / "NUBRO.EXE");
        std::string error;
        if (!screen_.Start((folder_ / "xvfb.log").string(), &error))
            DOSBOX_UNAVAILABLE("DOSBox cannot run on this machine: " + error);
    }

    // Starts DOSBox on the commands; false, with the reason in skipped_,
    // when DOSBox itself cannot open its window, before the program has run.
    bool StartDosBox(const std::vector<std::string>& commands, const std::string& core = "",
                     const std::string& machine = "svga_s3") {
        fs::create_directories(folder_ / "captures");
        WriteFile(folder_ / "dosbox.conf", Config(drive_, folder_ / "captures", commands, core, machine));
        std::string error;
        if (session_.Start(screen_, (folder_ / "dosbox.conf").string(), folder_.string(), &error)) return true;
        skipped_ = "DOSBox cannot run on this machine: " + error + " (see " + (folder_ / "dosbox.log").string() + ")";
        return false;
    }

    fs::path folder_;
    fs::path drive_;
    dosbox::VirtualScreen screen_;
    dosbox::Session session_;
    std::string skipped_;
};

TEST_F(DosBox, ShowsTheIssueWithMusicAndReturnsToDosWithExitCodeZero) {
    double native_closing_s = 0;
    NativeRun(folder_, &native_closing_s);
    if (HasFatalFailure()) return;

    // PAUSE holds the program back until the wave capture runs, so that the
    // capture holds the song from its first sample.
    if (!StartDosBox({"pause", "NUBRO.EXE", "if errorlevel 1 goto failed", "echo 0 > EXIT.TXT", "goto done", ":failed",
                      "echo not 0 > EXIT.TXT", ":done", "exit"}))
        DOSBOX_UNAVAILABLE(skipped_);
    std::string error;
    dosbox::SleepSeconds(2);
    ASSERT_TRUE(session_.Key("ctrl+F6", &error)) << error;
    dosbox::SleepSeconds(0.5);
    ASSERT_TRUE(session_.Key("space", &error)) << error;
    const auto started = Clock::now();

    for (const Screen& screen : Road()) {
        ASSERT_TRUE(WaitForScreen(session_, screen, folder_));
        for (const std::string& key : screen.then_keys) {
            ASSERT_TRUE(session_.Key(key, &error)) << error;
            dosbox::SleepSeconds(0.4);
        }
    }

    // A minute of the main pass's music, then back out: the gallery menu,
    // the main menu, and Esc there to the closing text.
    constexpr int kMusicSeconds = 60;
    while (Clock::now() - started < std::chrono::seconds(kMusicSeconds + 4)) dosbox::SleepSeconds(0.5);
    // The wave capture is not stopped here with Ctrl+F6: the Ctrl of it can
    // reach the program, and a picture (which any key leaves) would be left
    // before the Space meant for it, which then lands in the gallery menu.
    // The capture ends, whole, when DOSBox does; only its first minute counts.
    ASSERT_TRUE(session_.Key("space", &error)) << error;
    for (const Screen& screen : WayBack()) {
        ASSERT_TRUE(WaitForScreen(session_, screen, folder_));
        for (const std::string& key : screen.then_keys) ASSERT_TRUE(session_.Key(key, &error)) << error;
    }

    // The closing text: a lit text screen with other text than the main
    // menu (whose fade-out comes first), which
    // scrolls by itself to its end, about as long as ours takes; then the
    // program returns to the prompt, whose batch file notes the exit code.
    const auto closing_started = Clock::now();
    image::Image menu, frame;
    ASSERT_TRUE(image::ReadPngRgba((folder_ / "main_menu.png").string(), &menu, &error)) << error;
    bool closing_seen = false;
    while (!closing_seen && session_.Running() && Clock::now() - closing_started < std::chrono::seconds(20)) {
        closing_seen = session_.Frame(&frame, &error) && LitPixels(frame) > 2000 &&
                       dosbox::TextLayoutDifferences(frame, menu) >= 300;
        if (!closing_seen) dosbox::SleepSeconds(0.5);
    }
    EXPECT_TRUE(closing_seen) << "no closing text after Esc in the main menu";
    if (closing_seen)
        image::WritePngRgba((folder_ / "dosbox_closing.png").string(), frame.width_px, frame.height_px,
                            frame.pixels.data(), &error);
    ASSERT_TRUE(session_.WaitForEnd(150)) << "DOSBox did not come back from the closing text to the prompt";
    const double closing_s = std::chrono::duration<double>(Clock::now() - closing_started).count();
    std::printf("closing text: %.1f s in DOSBox, %.1f s in the native host\n", closing_s, native_closing_s);
    EXPECT_GE(closing_s, 0.7 * native_closing_s) << "the program ended before the closing text could scroll through";
    EXPECT_EQ(ReadFile(drive_ / "EXIT.TXT"), "0\r\n") << "the program's exit code";

    // The card played song 1 as the reader's mixer makes it. DOSBox's own
    // resampling to 44.1 kHz keeps a second's correlation near 0.94; an
    // unrelated or garbled sound stays far below 0.5.
    fs::path capture;
    for (const auto& entry : fs::directory_iterator(folder_ / "captures"))
        if (entry.path().extension() == ".wav") capture = entry.path();
    ASSERT_FALSE(capture.empty()) << "DOSBox wrote no wave capture";
    const fs::path song = folder_ / "song1.wav";
    const std::string render = kBuild + "/nubro-render --container " + kBuild + "/NUBRO.EXE --song 1 --seconds " +
                               std::to_string(kMusicSeconds + 10) + " -o " + song.string();
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    files::Wav played, rendered;
    ASSERT_TRUE(files::ParseWav(ReadFile(capture), &played, &error)) << capture << ": " << error;
    ASSERT_TRUE(files::ParseWav(ReadFile(song), &rendered, &error)) << song << ": " << error;
    std::vector<uint8_t> samples(rendered.data.begin(), rendered.data.end());
    dosbox::SoundMatch match;
    ASSERT_TRUE(dosbox::CompareSound(played, samples, kMusicSeconds, &match, &error)) << error;
    std::printf("song 1 starts %.3f s into the capture; median correlation %.3f over %d s, %d below 0.8\n",
                match.start_s, match.median, match.seconds, match.poor);
    EXPECT_GE(match.median, 0.85) << "capture " << capture << ", rendered " << song;
    EXPECT_LE(match.poor, kMusicSeconds / 10) << "capture " << capture << ", rendered " << song;
}

// A VGA without a VESA BIOS: the program says so in one line, before
// anything else, and DOS's prompt comes back (the batch file goes on).
TEST_F(DosBox, WithoutVesaSaysSoInOneLineAndEnds) {
    // PAUSE keeps DOSBox's window open until the session has found it.
    if (!StartDosBox({"pause", "NUBRO.EXE nosb > C:\\VESA.TXT", "echo back > C:\\BACK.TXT", "exit"}, "", "vgaonly"))
        DOSBOX_UNAVAILABLE(skipped_);
    std::string error;
    dosbox::SleepSeconds(2);
    ASSERT_TRUE(session_.Key("space", &error)) << error;
    ASSERT_TRUE(session_.WaitForEnd(60)) << "DOSBox did not come back to the prompt";
    EXPECT_EQ(ReadFile(drive_ / "VESA.TXT"), "NUBRO needs a VESA BIOS with mode 101h (640 x 480, 256 colours).\r\n");
    EXPECT_TRUE(fs::exists(drive_ / "BACK.TXT"));
}

// A NUBRO.EXE cut short: one warning line with both sizes, then the visit
// goes on to its end (empty screens where the content is missing).
TEST_F(DosBox, ShortContainerWarnsWithBothSizesAndTheVisitGoesOn) {
    const std::string whole = ReadFile(drive_ / "NUBRO.EXE");
    WriteFile(drive_ / "NUBRO.EXE", whole.substr(0, 300'000));
    if (!StartDosBox({"NUBRO.EXE nosb > C:\\SHORT.TXT", "if errorlevel 1 goto failed", "echo 0 > C:\\EXIT.TXT",
                      ":failed", "exit"}))
        DOSBOX_UNAVAILABLE(skipped_);
    // Title B, title A, the introduction, the main menu, the closing text.
    std::string error;
    for (const char* key : {"space", "space", "Escape", "Escape", "Escape"}) {
        dosbox::SleepSeconds(4);
        if (!session_.Running()) break;
        ASSERT_TRUE(session_.Key(key, &error)) << error;
    }
    ASSERT_TRUE(session_.WaitForEnd(90)) << "DOSBox did not come back from the visit";
    EXPECT_EQ(ReadFile(drive_ / "SHORT.TXT"), "Warning: NUBRO.EXE has 300,000 bytes; its layout needs 4,770,422.\r\n");
    EXPECT_EQ(ReadFile(drive_ / "EXIT.TXT"), "0\r\n") << "the program's exit code";
}

// On each of DOSBox's processor cores: the start-up (the processor checks,
// the unreal addressing) and DOS's services work on all of them.
class DosBoxCore : public DosBox, public ::testing::WithParamInterface<const char*> {};

TEST_P(DosBoxCore, StartedFromAnotherFolderSaysTheContainerIsMissing) {
    fs::create_directories(drive_ / "OTHER");
    // With nosb the first access to the container is title picture B; with
    // sound it is the module load, which has a message of its own.
    // DONE.TXT is written only when both runs end with exit code 0.
    if (!StartDosBox({"cd OTHER", "C:\\NUBRO.EXE nosb > C:\\NOSB.TXT", "if errorlevel 1 goto failed",
                      "C:\\NUBRO.EXE > C:\\SOUND.TXT", "if errorlevel 1 goto failed", "echo done > C:\\DONE.TXT",
                      ":failed", "exit"},
                     GetParam()))
        DOSBOX_UNAVAILABLE(skipped_);
    ASSERT_TRUE(session_.WaitForEnd(60)) << "DOSBox did not finish its commands";
    EXPECT_EQ(ReadFile(drive_ / "NOSB.TXT"),
              "ERROR \xC4\xC4 File \"NUBRO.EXE\" Not Found... Please run\r\n"
              " from the directory that it is currently in.");
    EXPECT_EQ(ReadFile(drive_ / "SOUND.TXT"), "Error loading Module file.\n\r");
    EXPECT_TRUE(fs::exists(drive_ / "DONE.TXT")) << "a run ended with an exit code other than 0";
}

INSTANTIATE_TEST_SUITE_P(Cores, DosBoxCore, ::testing::Values("auto", "normal", "simple", "dynamic"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
