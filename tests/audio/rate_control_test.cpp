/*
 * Drives the rate controller with made-up queue fills and a fixed time step of 0.01 s, and checks
 * the factor it gives back. A fill at the default target must give 1.0, a fuller queue a higher
 * factor and an emptier one a lower.
 */
#include "host/audio/rate_control.h"

#include <gtest/gtest.h>

namespace {

const double kTargetMs = audio::RateControlSettings{}.target_ms;

TEST(RateControl, NominalAtTheTarget) {
    audio::RateControl c;
    for (int i = 0; i < 100; ++i) EXPECT_DOUBLE_EQ(c.Update(kTargetMs, 0.01), 1.0);
}

TEST(RateControl, SpeedsUpWhenFullSlowsDownWhenEmptyAndStaysBounded) {
    audio::RateControl full, empty;
    double last_full = 1, last_empty = 1;
    for (int i = 0; i < 10000; ++i) {
        const double f = full.Update(200, 0.01);
        const double e = empty.Update(0, 0.01);
        EXPECT_GE(f, last_full);
        EXPECT_LE(e, last_empty);
        last_full = f;
        last_empty = e;
    }
    // The 10000 updates stand for 100 s, long enough to end on the bound itself.
    EXPECT_DOUBLE_EQ(last_full, 1 + full.settings().max_deviation);
    EXPECT_DOUBLE_EQ(last_empty, 1 - empty.settings().max_deviation);
}

TEST(RateControl, MovesInSmallSteps) {
    audio::RateControl c;
    c.Update(kTargetMs, 0.01);
    double last = c.factor();
    // A sudden jump of the fill moves the factor gradually.
    for (int i = 0; i < 200; ++i) {
        const double now = c.Update(kTargetMs + 25, 0.01);
        EXPECT_LE(std::abs(now - last), c.settings().max_slew_per_s * 0.01 + 1e-12);
        last = now;
    }
}

TEST(RateControl, ResetGoesBackToNominal) {
    audio::RateControl c;
    for (int i = 0; i < 100; ++i) c.Update(0, 0.01);
    // Update at the target must also give 1.0, so no trace of the empty queue may survive.
    c.Reset();
    EXPECT_DOUBLE_EQ(c.factor(), 1.0);
    EXPECT_DOUBLE_EQ(c.Update(kTargetMs, 0.01), 1.0);
}

} // namespace
