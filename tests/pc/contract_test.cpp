// SPDX-License-Identifier: MIT
// The rules for the program's interrupt handlers, vectors and masks as the
// machine checks them: each breach reported once through the host's warning,
// or thrown in strict mode; and waits that can never end, stopped with a
// message that names the wait, the flag and the masks.
#include <cstdlib>
#include <functional>

#include "harness/machine_test.h"
#include "pc/device.h"
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace platform_test {

using harness::MachineTest;

namespace {

// Each test boots a machine from config_, hands a small program body to platform::Run, and then
// looks at the status, at host_.warnings or for a ContractBreach. The cases sit in tables that
// pair a body with the fragments its warning has to contain. Strictness is part of the
// configuration, so it is set before Boot, and each run boots again. Actions meant for inside an
// interrupt travel through the global g_in_handler to TestHandler, which RunWithTickHandler puts
// on the tick vector while the body waits for ticks.
constexpr uint64_t kNsPerSecond = 1'000'000'000ull;

// TestHandler takes no arguments, so the case's action reaches it through this global. An empty
// function is allowed: the handler then only sends its end of interrupt.
std::function<void()> g_in_handler;
void TestHandler() {
    if (g_in_handler) g_in_handler();
    PortOut(0x20, 0x20);
}

void WaitTicksLoop() {
    // Ends at the next change of the count, so it lasts at most one tick when the timer runs.
    // Testing for inequality also lets the wrap to zero at midnight end it.
    const uint32_t start = BiosTickCount();
    while (BiosTickCount() == start) {}
}

// Machines of this file decide for themselves whether they are strict.
class Contract : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        const char* strict = std::getenv("NUBRO_STRICT");
        had_strict_ = strict != nullptr;
        // Copied before unsetenv, which may invalidate the text getenv pointed to. The separate
        // flag keeps a variable set to an empty string apart from one that was not set.
        if (had_strict_) saved_strict_ = strict;
        ::unsetenv("NUBRO_STRICT");
        g_in_handler = nullptr;
    }
    void TearDown() override {
        if (had_strict_) ::setenv("NUBRO_STRICT", saved_strict_.c_str(), 1);
        // Drops the last case's action, so it cannot run in a later test.
        g_in_handler = nullptr;
        MachineTest::TearDown();
    }
    // Runs body as the program, with TestHandler on the tick vector 1Ch.
    int RunWithTickHandler(bool strict, const std::function<void()>& in_handler,
                           const std::function<void()>& body = WaitTicksLoop) {
        config_.strict = strict;
        Boot();
        g_in_handler = in_handler;
        return platform::Run([&] {
            const uint32_t saved = ReadVector(0x1C);
            WriteVector(0x1C, HandlerAddress(TestHandler));
            body();
            // A second pass lets another tick go by with the handler in place, which is what lets
            // a test tell one warning per breach from one warning per tick.
            body();
            WriteVector(0x1C, saved);
        });
    }
    bool had_strict_ = false;
    std::string saved_strict_;
};

struct HandlerCase {
    const char* name;
    std::function<void()> in_handler;
    const char* said;
};

TEST_F(Contract, HandlerBreachesAreWarnedOnceOrThrownWhenStrict) {
    const HandlerCase cases[] = {
        {"enables interrupts", [] { EnableInterrupts(); }, "enables interrupts"},
        {"reads the BIOS tick count", [] { BiosTickCount(); }, "BIOS tick count"},
        {"waits with INT 15h", [] { BiosWaitMicroseconds(0, 10); }, "INT 15h"},
        {"prints with DOS", [] { DosPrint("x$"); }, "INT 21h"},
        {"calls a BIOS vector", [] { CallInterrupt(0x1A); }, "INT 1Ah"},
        {"reads the keyboard", [] { PortIn(0x60); }, "keyboard"},
        {"polls the display", [] { PortIn(0x3DA); }, "display"},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.name);
        host_.warnings.clear();
        // Without strict mode a breach does not end the run: the body finishes and the status is
        // still 0.
        EXPECT_EQ(RunWithTickHandler(false, c.in_handler), 0);
        ASSERT_EQ(host_.warnings.size(), 1u) << "once, however many ticks";
        EXPECT_NE(host_.warnings[0].find(c.said), std::string::npos) << host_.warnings[0];
        EXPECT_NE(host_.warnings[0].find("interrupt handler"), std::string::npos) << host_.warnings[0];
        EXPECT_THROW(RunWithTickHandler(true, c.in_handler), platform::ContractBreach);
    }
    // The foreground may do all of it.
    host_.warnings.clear();
    // The null action leaves TestHandler with its end of interrupt alone, and strict mode would
    // turn a breach in the body into an exception. The same port reads and BIOS calls as above
    // therefore pass because of where they are made.
    EXPECT_EQ(RunWithTickHandler(true, nullptr,
                                 [] {
                                     WaitTicksLoop();
                                     PortIn(0x60);
                                     PortIn(0x3DA);
                                     BiosWaitMicroseconds(0, 10);
                                 }),
              0);
    EXPECT_TRUE(host_.warnings.empty());
}

TEST_F(Contract, VectorsChangeWithInterruptsDisabledTheTickVectorInOneWrite) {
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* said; // nullptr: no breach
    };
    const Case cases[] = {
        {"vector 0Fh with interrupts disabled",
         [] {
             // Interrupts stay off until the saved vector is back, so the made-up address
             // 12345678h is never in place while an interrupt could use it.
             DisableInterrupts();
             const uint32_t saved = ReadVector(0x0F);
             WriteVector(0x0F, 0x12345678);
             WriteVector(0x0F, saved);
             EnableInterrupts();
         },
         nullptr},
        {"vector 0Fh with interrupts enabled", [] { WriteVector(0x0F, ReadVector(0x0F)); }, "vector 0F"},
        {"the tick vector in one write",
         [] {
             // The tick vector may be written with interrupts enabled, provided it is one 32-bit
             // write. The wait then lets a tick pass over the result.
             WriteVector(0x1C, ReadVector(0x1C));
             WaitTicksLoop();
         },
         nullptr},
        {"the tick vector in two halves",
         [] {
             // Each vector takes four bytes from address 0 on, so vector 1Ch starts at 1Ch * 4 =
             // 70h.
             uint8_t* table = RealPointer(0, 0x1C * 4);
             const uint32_t handler = HandlerAddress(TestHandler);
             // The four stores, low byte first, end with the right address in the table. The
             // breach lies in how it was written, not in the final value.
             table[0] = static_cast<uint8_t>(handler);
             table[1] = static_cast<uint8_t>(handler >> 8);
             table[2] = static_cast<uint8_t>(handler >> 16);
             table[3] = static_cast<uint8_t>(handler >> 24);
             WaitTicksLoop();
         },
         "1Ch changed other than by one 32-bit write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool strict : {false, true}) {
            host_.warnings.clear();
            config_.strict = strict;
            Boot();
            if (c.said && strict) {
                EXPECT_THROW(platform::Run(c.body), platform::ContractBreach);
                continue;
            }
            EXPECT_EQ(platform::Run(c.body), 0);
            if (c.said) {
                ASSERT_EQ(host_.warnings.size(), 1u);
                EXPECT_NE(host_.warnings[0].find(c.said), std::string::npos) << host_.warnings[0];
            } else {
                // The message is evaluated only when the check fails, so warnings[0] exists
                // whenever it is read.
                EXPECT_TRUE(host_.warnings.empty()) << host_.warnings[0];
            }
        }
    }
}

TEST_F(Contract, TheProgramEndsWithTheMasksItFoundAndNoLineInService) {
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* said;
    };
    const Case cases[] = {
        {"masks put back",
         [] {
             PortOut(0x21, 0xFF);
             PortOut(0x21, 0xB8);
         },
         nullptr},
        {"line 2 left masked", [] { PortOut(0x21, 0xBC); }, "BCh (port 21h)"},
        {"line 9 left masked", [] { PortOut(0xA1, 0x9F); }, "9Fh (port A1h)"},
        {"a handler without its end of interrupt",
         [] {
             DisableInterrupts();
             WriteVector(0x0F, HandlerAddress([] {}));
             EnableInterrupts();
             PortOut(0x21, 0x38);
             platform::RaiseIrq(7);
             PortIn(0x80);
             // With the mask back at B8h, the missing end of interrupt is the one breach left, as
             // the count of one warning requires.
             PortOut(0x21, 0xB8);
         },
         "still in service"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.warnings.clear();
        config_.strict = false;
        Boot();
        // This run ends through DosExit, while the strict run below ends by returning from the
        // body, so the checks at the end are exercised for both ways out.
        EXPECT_EQ(platform::Run([&] {
                      c.body();
                      DosExit(0);
                  }),
                  0);
        if (!c.said) {
            EXPECT_TRUE(host_.warnings.empty());
            continue;
        }
        ASSERT_EQ(host_.warnings.size(), 1u);
        EXPECT_NE(host_.warnings[0].find(c.said), std::string::npos) << host_.warnings[0];
        config_.strict = true;
        Boot();
        EXPECT_THROW(platform::Run(c.body), platform::ContractBreach);
    }
}

struct WaitCase {
    const char* name;
    std::function<void()> body;
    std::vector<std::string> said; // empty: the wait ends by itself
};

TEST_F(Contract, AWaitThatCanNeverEndStopsTheRunNamingWaitFlagAndMask) {
    // Nothing writes this variable, so a loop waiting for it cannot end by itself. Being static,
    // it can be used in the lambdas without a capture.
    static volatile uint16_t never_set = 0;
    const WaitCase cases[] = {
        {"tick count, interrupts disabled",
         [] {
             DisableInterrupts();
             WaitTicksLoop();
         },
         {"BIOS tick count", "IF=0", "B8h (port 21h)"}},
        {"tick count, timer line masked",
         [] {
             // B9h is B8h with bit 0 set: the timer line is masked while interrupts stay enabled,
             // hence IF=1 in the message.
             PortOut(0x21, 0xB9);
             WaitTicksLoop();
         },
         {"BIOS tick count", "IF=1", "B9h (port 21h)"}},
        {"a handler's variable, every line masked",
         [] {
             PortOut(0x21, 0xFF);
             while (LookAtWord(&never_set) == 0) {}
         },
         {"variable", "FFh (port 21h)"}},
        {"a keystroke, keyboard line masked",
         [] {
             // BAh is B8h with bit 1 set, the keyboard's line.
             PortOut(0x21, 0xBA);
             BiosReadKey();
         },
         {"INT 16h", "BAh (port 21h)"}},
        {"a bounded look with interrupts disabled ends",
         [] {
             DisableInterrupts();
             // 65,536 looks stay below the 100,000 polls after which a wait counts as endless.
             for (uint32_t look = 0; look < 65536; ++look) LookAtWord(&never_set);
             EnableInterrupts();
         },
         {}},
        {"the tick count with the timer on ends",
         [] {
             // Forty ticks at about 18.2 a second take some 2.2 seconds. That is longer than the
             // one second a single wait is given, but each wait ends at its own tick.
             for (int i = 0; i < 40; ++i) WaitTicksLoop();
         },
         {}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        host_.warnings.clear();
        config_.strict = false;
        Boot();
        const int status = platform::Run(c.body);
        if (c.said.empty()) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(host_.warnings.empty());
            continue;
        }
        // The run returns this status in place of an exit code; in strict mode, below, the same
        // wait throws.
        EXPECT_EQ(status, platform::kStopEndlessWait);
        // A second and 100,000 polls into the wait; the idle-poll skip may let
        // each poll's time run to the next event, at most a millisecond.
        EXPECT_LT(platform::NowNs(), 101 * kNsPerSecond) << "stopped soon into the wait";
        ASSERT_EQ(host_.warnings.size(), 1u);
        for (const std::string& part : c.said) {
            EXPECT_NE(host_.warnings[0].find(part), std::string::npos) << host_.warnings[0];
        }
        config_.strict = true;
        Boot();
        EXPECT_THROW(platform::Run(c.body), platform::ContractBreach);
    }
}

} // namespace
} // namespace platform_test
