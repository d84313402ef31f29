/*
 * Drives a visit by polling: each call compares the display and the program's globals with what
 * earlier calls saw, records changes and taps a key when a fade reaches 64. Graphics mode returns
 * early, so articles and phases advance only in text mode.
 */
#include "flow/visitor.h"

#include "container/container.h"
#include "flow/visit.h"
#include "harness/trace.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

namespace flowtest {

std::vector<uint8_t> Visitor::LastPalette() {
    const auto palettes = harness::TracedPalettes(machine_->trace, palettes_from_);
    // The next call scans only newer trace lines; if they hold no complete palette, the kept one
    // is returned.
    palettes_from_ = machine_->trace.size();
    if (!palettes.empty()) last_palette_ = palettes.back();
    return last_palette_;
}

void Visitor::Tap(uint64_t now_ns, uint8_t code) {
    platform::KeyDown(code, false);
    // Released 50 ms later, after this call has returned, so code is captured by value.
    platform::At(now_ns + 50'000'000ull, [code] { platform::KeyUp(code, false); });
}

void Visitor::operator()(uint64_t now_ns) {
    const platform::DisplayState display = platform::CurrentDisplay();
    if (display.graphics && !was_graphics_) {
        pictures.push_back(PictureRef.pixelOffset);
        picture_key_sent_ = false;
    }
    was_graphics_ = display.graphics;
    if (display.graphics) {
        // The level can stay at 64 over many calls; the flag limits each picture to one key.
        if (FadeLevel == 64 && !picture_key_sent_) {
            Tap(now_ns, 0x39);
            picture_key_sent_ = true;
        }
        return;
    }
    if (ArticleRef.fileOffset != last_article_ || AutoScroll != last_auto_) {
        if (ArticleRef.fileOffset != 0) articles.emplace_back(ArticleRef.fileOffset, AutoScroll);
        last_article_ = ArticleRef.fileOffset;
        last_auto_ = AutoScroll;
    }
    switch (phase_) {
    case 0:
        if (ArticleRef.fileOffset == kIntroArticleOffset && FadeLevel == 64) {
            faded_in_palettes.push_back(LastPalette());
            Tap(now_ns, 0x01);
            phase_ = 1;
        }
        break;
    case 1:
        // Without this wait for -1, the introduction's own 64 would pass for the menu's.
        if (FadeLevel == -1) phase_ = 2;
        break;
    case 2:
        if (ArticleRef.fileOffset == kClosingTextOffset) {
            phase_ = 3;
        } else if (FadeLevel == 64) {
            faded_in_palettes.push_back(LastPalette());
            Tap(now_ns, 0x01);
            menu_left = true;
            phase_ = 3;
        }
        break;
    default: break;
    }
}

} // namespace flowtest
