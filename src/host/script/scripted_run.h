// SPDX-License-Identifier: MIT
// One scripted run, as the headless host and the page's test mode make it:
// the keys of a key script at their times, screenshots at theirs, the end of
// the run at the time limit (--until), the card's sound and the trace handed
// to the outputs, and the end's verdict: a screenshot the run did not reach
// fails it, the time limit gives status 3. A host derives from ScriptedRun
// and keeps the outputs its own way (files beside their targets, or memory
// for the page); all of them are finished in one place, FinishOutputs, once
// the run is over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/wav.h"
#include "host/options.h"
#include "host/script/key_script.h"
#include "pc/machine.h"

namespace host {

// What a scripted run is asked for.
struct Script {
    std::vector<KeyEvent> keys;
    // The frames to keep, by virtual time; a path names its screenshot in
    // the messages (the page's have none).
    std::vector<Screenshot> screenshots;
    uint64_t until_ns = HostOptions{}.until_ns;
};

// Seconds with three decimals, as the run's messages give times.
std::string SecondsText(uint64_t ns);

class ScriptedRun : public platform::Host {
public:
    explicit ScriptedRun(Script script) : script_(std::move(script)) {}

    // Checks the script and config, boots the machine with this host,
    // schedules the script and runs entry to its end, finishes the outputs
    // and gives the exit status as `nubro --headless` does. Every fault is
    // reported (ReportFault) before it returns.
    int Run(const platform::Config& config, const std::function<void()>& entry);

    const Script& script() const { return script_; }

    // The card's sound and the trace go to the outputs; the display is
    // looked at only for screenshots.
    void OnSample(uint8_t sample, uint32_t rate_hz) final;
    void OnTrace(const std::string& json_line) final;
    bool WantsTrace() const final { return KeepsTrace(); }
    bool WantsDisplay() const final { return !script_.screenshots.empty() || WatchesEveryFrame(); }

protected:
    // Whether the host looks at every frame (OnRetrace), not only at the
    // screenshots' (a video of the run).
    virtual bool WatchesEveryFrame() const { return false; }
    // Every sample the card played, at its rate and its time (NowNs), before
    // the sound's own recording takes it.
    virtual void OnCardSample(uint8_t sample, uint32_t rate_hz) {
        (void)sample;
        (void)rate_hz;
    }
    // Whether the run's sound is kept (a WAV output), and one sample of it
    // at the rate the recording keeps (its first). False when the recording
    // is full: this sample and every later one are left out.
    virtual bool KeepsSound() const = 0;
    virtual bool KeepSample(uint8_t sample, uint32_t rate_hz) = 0;
    // Whether a trace is kept, and one line of it (without its newline).
    virtual bool KeepsTrace() const = 0;
    virtual void KeepTraceLine(const std::string& json_line) = 0;
    // The frame on display at the time of script().screenshots[index];
    // false with *error when it cannot be kept.
    virtual bool KeepScreenshot(size_t index, std::string* error) = 0;
    // The run is over (the program ended or the time limit stopped it):
    // every output is made whole where it goes, the sound with the rate for
    // its header (the first the card played, or the silent run's rate).
    // False with *error when one cannot be (empty when its fault was
    // reported as it happened). `failed`: a screenshot was missed or not
    // kept, and the run fails whatever the outputs do (files drop them all,
    // so that a failed run replaces none of its targets).
    virtual bool FinishOutputs(uint32_t sound_rate_hz, bool failed, std::string* error) = 0;
    // Called once the machine stopped, before the outputs are finished.
    virtual void OnRunEnded() {}
    // A fault of the run for the person running it: a bad script or
    // config, a screenshot missed or not kept, an output not written.
    virtual void ReportFault(const std::string& text) = 0;

private:
    void ScheduleScript();
    bool ReportMissedScreenshots(bool stopped);

    const Script script_;
    std::vector<bool> shot_taken_;
    bool shots_kept_ = true; // false once one could not be kept
    bool sound_started_ = false, sound_full_ = false, rate_warned_ = false;
    uint32_t sound_rate_hz_ = files::kSilentWavRateHz;
};

} // namespace host
