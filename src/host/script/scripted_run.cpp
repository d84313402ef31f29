// SPDX-License-Identifier: MIT
// The scripted run shared by the headless host and the page's test mode.
#include "host/script/scripted_run.h"

#include <cstdio>

#include "common/quote.h"

namespace host {

namespace {

// " (PATH)" after a screenshot's time, where it has a path.
std::string ShotName(const Screenshot& shot) {
    return shot.path.empty() ? std::string() : " (" + files::ShowPath(shot.path) + ")";
}

// A screenshot after the time limit could never be taken: the message,
// or "" when every one comes in time.
std::string LateScreenshot(const Script& script) {
    for (const Screenshot& shot : script.screenshots) {
        if (shot.at_ns > script.until_ns) {
            return "the screenshot at " + SecondsText(shot.at_ns) + " s" + ShotName(shot) +
                   " is after the end of the run at " + SecondsText(script.until_ns) + " s (--until)";
        }
    }
    return {};
}

} // namespace

std::string SecondsText(uint64_t ns) {
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ns) / 1e9);
    return text;
}

void ScriptedRun::OnSample(uint8_t sample, uint32_t rate_hz) {
    OnCardSample(sample, rate_hz);
    if (!KeepsSound()) return;
    if (!sound_started_) {
        sound_started_ = true;
        sound_rate_hz_ = rate_hz;
    }
    if (rate_hz != sound_rate_hz_ && !rate_warned_) {
        rate_warned_ = true;
        OnWarning("the sound card changed its rate from " + std::to_string(sound_rate_hz_) + " to " +
                  std::to_string(rate_hz) + " Hz; the WAV file keeps the first");
    }
    if (sound_full_) return;
    if (!KeepSample(sample, sound_rate_hz_)) {
        sound_full_ = true;
        OnWarning("the WAV file reached the 4 GiB that a WAV can hold at " + SecondsText(platform::NowNs()) +
                  " s; the sound after that is not in it");
    }
}

void ScriptedRun::OnTrace(const std::string& json_line) { KeepTraceLine(json_line); }

// In this order: keys, screenshots, the end; events at the same instant run
// in the order they were scheduled.
void ScriptedRun::ScheduleScript() {
    for (const KeyEvent& key : script_.keys) {
        platform::At(key.at_ns, [key] {
            if (key.press) {
                platform::KeyDown(key.make_code, key.extended);
            } else {
                platform::KeyUp(key.make_code, key.extended);
            }
        });
    }
    shot_taken_.assign(script_.screenshots.size(), false);
    for (size_t i = 0; i < script_.screenshots.size(); ++i) {
        platform::At(script_.screenshots[i].at_ns, [this, i] {
            std::string error;
            if (!KeepScreenshot(i, &error)) {
                ReportFault(error);
                shots_kept_ = false;
            }
            shot_taken_[i] = true;
        });
    }
}

// A screenshot the run did not reach is a missing output; false after a
// line for each, naming its time and the time the run ended.
bool ScriptedRun::ReportMissedScreenshots(bool stopped) {
    bool all_taken = true;
    for (size_t i = 0; i < script_.screenshots.size(); ++i) {
        if (shot_taken_[i]) continue;
        all_taken = false;
        const Screenshot& shot = script_.screenshots[i];
        ReportFault("no screenshot at " + SecondsText(shot.at_ns) + " s" + ShotName(shot) + ": " +
                    (stopped ? "--until stopped the run" : "the program ended") + " at " +
                    SecondsText(platform::NowNs()) + " s of virtual time");
    }
    return all_taken;
}

int ScriptedRun::Run(const platform::Config& config, const std::function<void()>& entry) {
    for (const std::string& fault : {LateScreenshot(script_), platform::CheckConfig(config)}) {
        if (!fault.empty()) {
            ReportFault(fault);
            return kExitBadOptions;
        }
    }
    platform::Boot(config, this);
    ScheduleScript();
    bool stopped = false;
    platform::At(script_.until_ns, [&stopped] {
        stopped = true;
        throw platform::Stop{kExitTimeLimit};
    });
    int status;
    try {
        status = platform::Run(entry);
    } catch (const platform::ContractBreach& breach) {
        ReportFault(std::string("strict check: ") + breach.what());
        status = kExitStrictBreach;
    }
    OnRunEnded();

    const bool all_taken = ReportMissedScreenshots(stopped);
    const bool failed = !shots_kept_ || !all_taken;
    std::string error;
    if (!FinishOutputs(sound_rate_hz_, failed, &error)) {
        if (!error.empty()) ReportFault(error);
        return kExitBadOptions;
    }
    if (failed) return kExitBadOptions;
    if (stopped) {
        OnWarning("stopped at the time limit of " + SecondsText(script_.until_ns) + " s of virtual time (--until)");
        return kExitTimeLimit;
    }
    return status;
}

} // namespace host
