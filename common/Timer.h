#pragma once
// The player's stopwatch. Every Timer reads one process-wide counter, the timer
// clock: the monotonic steady clock, or a clock a test has installed.
#include <atomic>
#include <cstdint>
#include <memory>

class TimerClock {
public:
    virtual ~TimerClock() = default;
    // Counter ticks per second; false when the frequency cannot be read.
    virtual bool frequency(int64_t& ticksPerSecond) = 0;
    // The counter now; never goes backwards.
    virtual int64_t now() = 0;
};

// The monotonic clock (std::chrono::steady_clock, nanosecond ticks).
class SteadyTimerClock : public TimerClock {
public:
    bool frequency(int64_t& ticksPerSecond) override;
    int64_t now() override;
};

// A clock that moves only when told to (for tests). Its frequency is
// ticksPerSecond; 0 makes the frequency unreadable.
class ManualTimerClock : public TimerClock {
public:
    explicit ManualTimerClock(int64_t ticksPerSecond = 1000000000, int64_t start = 0)
        : frequency_(ticksPerSecond), ticks_(start) {}
    bool frequency(int64_t& ticksPerSecond) override;
    int64_t now() override { return ticks_.load(); }
    void set(int64_t ticks) { ticks_.store(ticks); }
    void advanceTicks(int64_t ticks) { ticks_.fetch_add(ticks); }
    void advanceSeconds(double seconds);

private:
    int64_t frequency_;
    std::atomic<int64_t> ticks_;
};

// Installs the process-wide clock; an empty pointer restores the steady clock.
void setTimerClock(std::shared_ptr<TimerClock> clock);
std::shared_ptr<TimerClock> timerClock();

class Timer {
public:
    // Empty after the log entry "QueryPerformanceFrequency failed." when the
    // clock's frequency cannot be read.
    static std::shared_ptr<Timer> create();

    // Start mark = the counter now.
    void reset();
    // Seconds since the start mark; with restart, the reading becomes the new mark.
    float elapsed(bool restart);

private:
    Timer() = default;
    int64_t start_ = 0;
    float ticksPerMillisecond_ = 0.0f;
};
