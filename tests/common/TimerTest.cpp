// The stopwatch over the timer clock.
#include "common/Timer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace testsupport;

namespace {

// The timer clock is shared by the whole process, so TearDown takes the manual one out again
// before another test runs. It ticks 1000000000 times a second and starts at 5000000000, which is
// 5 seconds.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetLog();
        setTimerClock(clock);
    }
    void TearDown() override {
        setTimerClock(nullptr);
        resetLog();
    }
    std::shared_ptr<ManualTimerClock> clock = std::make_shared<ManualTimerClock>(1000000000, 5000000000LL);
};

TEST_F(TimerTest, MeasuresFromTheCounterOriginUntilReset) {
    auto t = Timer::create();
    ASSERT_TRUE(t);
    // Before the first reset the mark is at count zero, so the full 5 seconds show.
    EXPECT_FLOAT_EQ(t->elapsed(false), 5.0f);
    t->reset();
    EXPECT_FLOAT_EQ(t->elapsed(false), 0.0f);
    clock->advanceSeconds(1.5);
    EXPECT_FLOAT_EQ(t->elapsed(false), 1.5f);
    EXPECT_FLOAT_EQ(t->elapsed(false), 1.5f) << "without restart the mark stays";
}

TEST_F(TimerTest, RestartingIntervalsAddUpToTheWholeSpan) {
    auto whole = Timer::create();
    auto parts = Timer::create();
    whole->reset();
    parts->reset();
    clock->advanceSeconds(0.25);
    // Restarting moves the mark to now, so b covers just the second step. 0.25 and 0.5 are exact
    // in binary, so their sum loses nothing.
    float a = parts->elapsed(true);
    clock->advanceSeconds(0.5);
    float b = parts->elapsed(true);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(a + b, whole->elapsed(false));
}

TEST_F(TimerTest, ACounterBehindTheMarkGivesTheDistance) {
    auto t = Timer::create();
    t->reset();
    // The count falls from 5000000000 to 3000000000; the difference of -2 seconds is returned
    // without its sign.
    clock->set(clock->now() - 2000000000LL);
    EXPECT_FLOAT_EQ(t->elapsed(false), 2.0f);
}

TEST_F(TimerTest, OtherFrequenciesAreHonoured) {
    setTimerClock(std::make_shared<ManualTimerClock>(3579545, 3579545 * 2));
    auto t = Timer::create();
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->elapsed(false), 2.0f, 1e-6);
}

TEST_F(TimerTest, UnreadableFrequencyGivesNoTimer) {
    setTimerClock(std::make_shared<ManualTimerClock>(0));
    EXPECT_FALSE(Timer::create());
    EXPECT_TRUE(logContains("QueryPerformanceFrequency failed."));
}

TEST(SteadyTimer, FollowsTheMonotonicClock) {
    setTimerClock(nullptr);
    auto t = Timer::create();
    ASSERT_TRUE(t);
    t->reset();
    EXPECT_LT(t->elapsed(false), 0.5f);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    float e = t->elapsed(true);
    // The lower limit stays a little under the 30 ms sleep, and the upper one leaves room for a
    // busy machine.
    EXPECT_GE(e, 0.025f);
    EXPECT_LT(e, 5.0f);
    EXPECT_LT(t->elapsed(false), e);
}

}  // namespace
