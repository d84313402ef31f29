/*
 * Runs an entry function on a harness machine and records what its screen held at chosen moments.
 * RunScript registers the trace and key callbacks before it starts the machine, because both fill
 * the result while Run is executing; the trace, the warnings and the key count are taken over
 * after Run has returned.
 */
#include "menu/menu_screen.h"

#include "harness/fixture_container.h"
#include "pc/display.h"
#include "platform/memory.h"

namespace menutest {

Bar FindBar(const uint8_t* text) {
    Bar bar;
    int last = -2;
    for (int cell = 0; cell < 2000; ++cell) {
        // The odd byte of a cell is its attribute, and its high nibble must be exactly 1: 0x1F
        // counts, 0x9F does not.
        if ((text[cell * 2 + 1] >> 4) != 1) continue;
        if (bar.cells == 0) {
            bar.row = cell / 80;
            bar.column = cell % 80;
        } else if (cell != last + 1) {
            bar.contiguous = false;
        }
        last = cell;
        ++bar.cells;
    }
    return bar;
}

namespace {

Snapshot Take() {
    const platform::DisplayState display = platform::CurrentDisplay();
    const uint8_t* text = RealPointer(kTextSegment, 0);
    return {platform::NowNs(), display.graphics, text[0], FindBar(text)};
}

} // namespace

Result RunScript(Run run, const std::function<void()>& entry) {
    Result result;
    // Set before the config is moved into the machine: the palette snapshots are taken from trace
    // lines.
    run.config.trace = true;
    harness::Machine machine(std::move(run.config));
    machine.EachTraceLine([&result](const std::string& line) {
        if (line.find("\"ev\":\"palette\"") != std::string::npos) result.at_palette.push_back(Take());
    });
    machine.PressWhenSettled(run.script, run.settle_s, [&result] {
        result.before_key.push_back(Take());
        result.frames.push_back(platform::CurrentFrame());
        const platform::DisplayState display = platform::CurrentDisplay();
        if (display.graphics && display.video_memory != nullptr) {
            // A copy, since the program goes on drawing into this memory after the key.
            result.video.emplace_back(display.video_memory, display.video_memory + 5 * harness::fixture::kSliceBytes);
        } else {
            result.video.emplace_back();
        }
    });
    result.exit_code = machine.Run(entry);
    result.trace = std::move(machine.trace);
    result.warnings = std::move(machine.warnings);
    result.keys_sent = machine.settled_keys_sent;
    return result;
}

} // namespace menutest
