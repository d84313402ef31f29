// SPDX-License-Identifier: MIT
// Card detection and playback through the emulated DSP and DMA controller:
// the port scan and the interrupt test, where the ring lands, what the DSP is
// told, and that the card plays exactly the mixer's stream after one silent
// pass through the ring.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/visit.h"
#include "harness/machine.h"
#include "harness/trace.h"
#include "music/mixer.h"
#include "music/module.h"
#include "music/module_builder.h"
#include "pc/machine.h"
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "sound/sound.h"

namespace {

// Values the test entries hand back.
struct Outcome {
    bool detected = false;
    uint16_t port = 0;
    uint16_t irq = 0;
    uint8_t mask_before = 0;
    uint32_t vectors_before[4] = {};
    uint16_t ring_start = 0;
    int passes = 1;
    uint32_t play_ms = 0;
};
constexpr uint8_t kProbeVectors[4] = {0x0A, 0x0B, 0x0D, 0x0F};

void DetectEntry(Outcome* outcome) {
    outcome->mask_before = PortIn(0x21);
    for (int i = 0; i < 4; ++i) outcome->vectors_before[i] = ReadVector(kProbeVectors[i]);
    DetectSoundBlaster();
    outcome->detected = true;
    outcome->port = SbBasePort;
    outcome->irq = SbIrq;
    DosExit(0);
}

void Wait(uint32_t ms) {
    const uint32_t us = ms * 1000;
    BiosWaitMicroseconds(static_cast<uint16_t>(us >> 16), static_cast<uint16_t>(us));
}

// One or two passes as the visit runs them: detect, load, start, hook, play,
// unhook, stop, free.
void PlayEntry(Outcome* outcome) {
    ShrinkMemory(); // DOS gives a starting program all memory; the module needs some back
    for (int pass = 0; pass < outcome->passes; ++pass) {
        DetectSoundBlaster();
        ModuleOffset = 0;
        LoadModule("SONG.MOD");
        if (ModuleLoadFailed) DosExit(1);
        MixRate = 16000;
        StartPlayback();
        outcome->ring_start = DmaBufferStart;
        InstallTickHook();
        Wait(outcome->play_ms);
        RemoveTickHook();
        StopPlayback();
        FreeModule();
    }
    DosExit(0);
}

// Each timer tick as the refill sees it: where the card is in the ring and
// which half is next, before and after the hook ran.
struct TickSeen {
    uint16_t count;
    uint16_t half_before;
    uint16_t half_after;
};
// An interrupt handler is a plain function of the program, as on the PC: it
// takes no arguments, so what it sees goes to the program's own variable.
std::vector<TickSeen> g_ticks;
constexpr uint8_t kSpareVector = 0x60;

void WatchTick() {
    TickSeen seen;
    // Two reads keep the controller's flip-flop where the refill expects it.
    const uint8_t low = PortIn(0x03);
    seen.count = static_cast<uint16_t>(low | PortIn(0x03) << 8);
    seen.half_before = RefillHalf;
    CallInterrupt(kSpareVector); // the refill's own hook
    seen.half_after = RefillHalf;
    g_ticks.push_back(seen);
}

void WatchedPlayEntry(uint32_t play_ms) {
    ShrinkMemory();
    DetectSoundBlaster();
    ModuleOffset = 0;
    LoadModule("SONG.MOD");
    MixRate = 16000;
    StartPlayback();
    InstallTickHook();
    DisableInterrupts();
    WriteVector(kSpareVector, ReadVector(0x1C));
    WriteVector(0x1C, HandlerAddress(WatchTick));
    EnableInterrupts();
    Wait(play_ms);
    WriteVector(0x1C, ReadVector(kSpareVector));
    RemoveTickHook();
    StopPlayback();
    FreeModule();
    DosExit(0);
}

void RenderEntry(std::vector<uint8_t>* reference) {
    ShrinkMemory();
    ModuleOffset = 0;
    LoadModule("SONG.MOD");
    MixRate = 16000;
    InitPlayer();
    for (size_t done = 0; done < reference->size(); done += 1024) FillSamples(&(*reference)[done], 1024);
    FreeModule();
    DosExit(0);
}

// A looped square wave and a short melody, so the stream changes all the time.
std::vector<uint8_t> TestModule() {
    musictest::ModuleBuilder module;
    std::vector<uint8_t> square(64);
    for (size_t i = 0; i < square.size(); ++i) square[i] = i < 32 ? 0x50 : 0xB0;
    auto& sample = module.Sample(1, square, 48);
    sample.repeat_start_words = 0;
    sample.repeat_length_words = 32;
    const uint16_t periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
    for (int row = 0; row < 64; ++row) {
        auto& cell = module.At(0, row, 1 + row % 4);
        cell.period = periods[row % 8];
        cell.sample = 1;
    }
    return module.Bytes();
}

class SoundTest : public ::testing::Test {
protected:
    // A fresh machine for every run, with SONG.MOD in memory and the trace on.
    int RunWith(const std::function<void()>& entry) {
        machine_ = std::make_unique<harness::Machine>(config_);
        machine_->config.trace = true;
        machine_->AddFile("SONG.MOD", TestModule());
        return machine_->Run(entry);
    }

    // The "out" events of the trace.
    std::vector<nlohmann::json> Writes() const { return harness::Events(machine_->trace, "out"); }

    // The DSP bytes written to base + 0Ch, in order.
    std::vector<int> DspWrites(uint16_t base) const {
        std::vector<int> bytes;
        for (const auto& w : Writes())
            if (w["port"] == base + 0x0C) bytes.push_back(w["value"]);
        return bytes;
    }

    // What the mixer makes of SONG.MOD, on a machine of its own without a card.
    std::vector<uint8_t> Reference(size_t count) {
        std::vector<uint8_t> reference((count + 1023) / 1024 * 1024, 0);
        harness::Machine quiet(config_);
        quiet.config.machine.sb_present = false;
        quiet.AddFile("SONG.MOD", TestModule());
        quiet.Run([&] { RenderEntry(&reference); });
        reference.resize(count);
        return reference;
    }

    harness::Config config_;
    std::unique_ptr<harness::Machine> machine_;
};

const char kNotFound[] =
    "Sound Blaster not found or IRQ error.\r\nTry running by typing \"NUBRO nosb\" to disable sound\n\r";

struct DetectCase {
    const char* name;
    bool present;
    uint16_t port;
    uint8_t irq;
    bool found;
    const char* detail; // the line for a verbose host after a success
};

// The interrupt test is bounded by its 65,536 looks, not by time: when the
// interrupt never comes, the hint follows the reset scan and those looks
// (about 1 µs each) at once, whether or not the machine skips idle polls.
TEST_F(SoundTest, AnInterruptThatNeverComesEndsTheTestAfterItsLooks) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "idle polls skipped" : "polled one by one");
        config_.machine.skip_idle_polls = skip;
        config_.machine.sb_port = 0x220;
        config_.machine.sb_irq = 10; // a line the test does not watch
        Outcome outcome;
        EXPECT_EQ(RunWith([&] { DetectEntry(&outcome); }), 0);
        EXPECT_EQ(machine_->console, kNotFound);
        EXPECT_GT(platform::NowNs(), 65'536'000u);
        EXPECT_LT(platform::NowNs(), 100'000'000u) << "the looks took their own time, not more";
    }
}

TEST_F(SoundTest, DetectionFindsPortAndLineOrPrintsTheHint) {
    const DetectCase cases[] = {
        {"card at 220h after 210h's unanswered polls", true, 0x220, 7, true,
         "Sound Blaster found at Address 220h, IRQ 7."},
        {"first candidate port", true, 0x210, 5, true, "Sound Blaster found at Address 210h, IRQ 5."},
        {"last candidate port, line 2", true, 0x260, 2, true, "Sound Blaster found at Address 260h, IRQ 2."},
        {"line 3", true, 0x240, 3, true, "Sound Blaster found at Address 240h, IRQ 3."},
        {"no card", false, 0x220, 7, false, nullptr},
        {"a line that is not watched", true, 0x220, 10, false, nullptr},
        {"the DSP answers but its interrupt never comes", true, 0x210, 11, false, nullptr},
        // On an AT the bus's IRQ2 pin is line 9, which the BIOS hands to vector 0Ah.
        {"line 9, the AT's wiring of IRQ2", true, 0x230, 9, true, "Sound Blaster found at Address 230h, IRQ 2."},
        {"a port outside the scan", true, 0x280, 7, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        config_.machine.sb_present = c.present;
        config_.machine.sb_port = c.port;
        config_.machine.sb_irq = c.irq;
        if (!platform::CheckConfig(config_.machine).empty()) continue; // the host refuses such a card
        EXPECT_EQ(RunWith([&] { DetectEntry(&outcome); }), 0);
        const harness::Machine& machine = *machine_;
        EXPECT_EQ(outcome.detected, c.found);
        if (c.found) {
            EXPECT_EQ(outcome.port, c.port);
            EXPECT_EQ(outcome.irq, c.irq == 9 ? 2 : c.irq);
            EXPECT_EQ(machine.console, "");
            // The found-at line goes to the host only, never to the console.
            EXPECT_EQ(machine.details, std::vector<std::string>{c.detail});
        } else {
            EXPECT_EQ(machine.console, kNotFound);
            EXPECT_TRUE(machine.details.empty());
        }
        // The scan resets the candidates in order and stops at the first DSP
        // that answers, whether or not its interrupt then comes.
        const bool answers = c.present && c.port >= 0x210 && c.port <= 0x260;
        std::vector<int> expected_pulses;
        for (int base = 0x210; base <= (answers ? c.port : 0x260); base += 0x10) expected_pulses.push_back(base + 6);
        std::vector<int> pulses;
        for (const auto& w : Writes())
            if (w["value"] == 1 && (w["port"].get<int>() & 0x0F) == 0x06) pulses.push_back(w["port"]);
        EXPECT_EQ(pulses, expected_pulses);
        // Mask and vectors are as they were, found or not.
        EXPECT_EQ(PortIn(0x21), outcome.mask_before);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadVector(kProbeVectors[i]), outcome.vectors_before[i]);
    }
}

TEST_F(SoundTest, StartTellsTheDspTheTimeConstantAndABlockOf65536) {
    Outcome outcome;
    outcome.play_ms = 100;
    ASSERT_EQ(RunWith([&] { PlayEntry(&outcome); }), 0);
    const std::vector<int> expected = {0xF2, 0xD1, 0x40, 0xC2, 0x14, 0xFF, 0xFF, 0xD0, 0xD3};
    EXPECT_EQ(DspWrites(0x220), expected);
    EXPECT_EQ(machine_->sample_rate_hz, 16129u);
}

TEST_F(SoundTest, RingMovesToTheBoundaryOnlyWhenItWouldCrossIt) {
    // Where the ring area lies relative to the program segment prefix.
    harness::Machine layout_machine(config_);
    layout_machine.Boot();
    const ProgramLayout layout = Program();
    const uint32_t area_from_psp = (layout.data_segment - layout.psp_segment) * 16u + layout.data_size_bytes - 4096u;
    const uint16_t area_offset = static_cast<uint16_t>(layout.data_size_bytes - 4096);

    // Distances from the area's start to the next 64 KiB boundary; the
    // segment grid allows only one residue modulo 16.
    const uint32_t residue = (16 - area_from_psp % 16) % 16;
    struct Case {
        uint32_t distance;
        bool moves;
    };
    const Case cases[] = {{residue, residue != 0},
                          {residue + 2032, residue + 2032 < 2048},
                          {residue + 2048, false},
                          {residue + 4096, false},
                          {residue + 16, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // Choose the segment prefix so that the area starts c.distance before a boundary.
        const uint32_t area_physical = 0x30000 - c.distance;
        ASSERT_EQ((area_physical - area_from_psp) % 16, 0u);
        config_.machine.psp_segment = static_cast<uint16_t>((area_physical - area_from_psp) / 16);
        Outcome outcome;
        outcome.play_ms = 10;
        ASSERT_EQ(RunWith([&] { PlayEntry(&outcome); }), 0);
        const uint16_t expected_start = static_cast<uint16_t>(area_offset + (c.moves ? c.distance : 0));
        EXPECT_EQ(outcome.ring_start, expected_start);
        const uint32_t physical = c.moves ? 0x30000 : area_physical;
        std::vector<int> address, page;
        for (const auto& w : Writes()) {
            if (w["port"] == 0x02) address.push_back(w["value"]);
            if (w["port"] == 0x83) page.push_back(w["value"]);
        }
        ASSERT_EQ(address.size(), 2u);
        EXPECT_EQ(address[0] | address[1] << 8, static_cast<int>(physical & 0xFFFF));
        EXPECT_EQ(page, std::vector<int>{static_cast<int>(physical >> 16)});
    }
}

TEST_F(SoundTest, EachTickFillsAtMostTheHalfTheCardHasJustLeft) {
    g_ticks.clear();
    ASSERT_EQ(RunWith([] { WatchedPlayEntry(2000); }), 0);
    ASSERT_GT(g_ticks.size(), 30u);
    // The first fill waits until the card plays the second half, and fills the first.
    size_t first_fill = 0;
    while (first_fill < g_ticks.size() && g_ticks[first_fill].half_after == 0) {
        EXPECT_GE(g_ticks[first_fill].count, 1024) << "tick " << first_fill;
        ++first_fill;
    }
    ASSERT_LT(first_fill, g_ticks.size());
    EXPECT_LT(g_ticks[first_fill].count, 1024);
    size_t idle_ticks = 0;
    for (size_t i = 0; i < g_ticks.size(); ++i) {
        const TickSeen& t = g_ticks[i];
        // A half is filled exactly when the card has moved into the other one.
        const bool due = t.half_before == 0 ? t.count < 1024 : t.count >= 1024;
        EXPECT_EQ(t.half_after != t.half_before, due) << "tick " << i << ", count " << t.count;
        if (i > first_fill && !due) ++idle_ticks;
    }
    // Ticks come faster than halves, so some halves see a second tick that does nothing.
    EXPECT_GT(idle_ticks, 0u);
}

TEST_F(SoundTest, CardPlaysOneSilentPassThenExactlyTheMixerStream) {
    Outcome outcome;
    outcome.play_ms = 1500;
    outcome.passes = 2; // the second start behaves like the first
    ASSERT_EQ(RunWith([&] { PlayEntry(&outcome); }), 0);
    const std::vector<uint8_t>& samples = machine_->samples;
    const size_t per_pass = samples.size() / 2;
    ASSERT_GT(per_pass, 20000u); // about 1.5 s at 16,129 samples a second each
    const auto reference = Reference(per_pass);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const uint8_t* played = samples.data() + pass * per_pass;
        for (size_t i = 0; i < 2048; ++i) ASSERT_EQ(played[i], 0x80) << "sample " << i;
        size_t first_difference = per_pass;
        for (size_t i = 2048; i < per_pass; ++i) {
            if (played[i] != reference[i - 2048]) {
                first_difference = i;
                break;
            }
        }
        EXPECT_EQ(first_difference, per_pass);
    }
}

} // namespace
