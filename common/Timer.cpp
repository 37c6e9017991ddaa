/*
 * Measures elapsed seconds by reading one process-wide clock that can be swapped at run time. The
 * mutex guards only the slot holding the clock; readers take a shared pointer out of it and call
 * the clock after the lock is released. A Timer keeps the tick rate it found in create(), so a
 * clock must be installed before the timers that are to read it.
 */
#include "common/Timer.h"

#include "common/Log.h"

#include <chrono>
#include <mutex>
#include <new>

namespace {

std::mutex clockLock;
std::shared_ptr<TimerClock>& clockSlot() {
    static std::shared_ptr<TimerClock> slot;
    return slot;
}

}  // namespace

bool SteadyTimerClock::frequency(int64_t& ticksPerSecond) {
    using period = std::chrono::steady_clock::period;
    ticksPerSecond = static_cast<int64_t>(period::den / period::num);
    return ticksPerSecond > 0;
}

int64_t SteadyTimerClock::now() {
    return static_cast<int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool ManualTimerClock::frequency(int64_t& ticksPerSecond) {
    ticksPerSecond = frequency_;
    return frequency_ > 0;
}

void ManualTimerClock::advanceSeconds(double seconds) {
    advanceTicks(static_cast<int64_t>(seconds * static_cast<double>(frequency_)));
}

void setTimerClock(std::shared_ptr<TimerClock> clock) {
    std::lock_guard<std::mutex> guard(clockLock);
    clockSlot() = std::move(clock);
}

std::shared_ptr<TimerClock> timerClock() {
    std::lock_guard<std::mutex> guard(clockLock);
    std::shared_ptr<TimerClock>& slot = clockSlot();
    if (!slot) slot = std::make_shared<SteadyTimerClock>();
    return slot;
}

std::shared_ptr<Timer> Timer::create() {
    int64_t frequency = 0;
    if (!timerClock()->frequency(frequency) || frequency <= 0) {
        Log::error("QueryPerformanceFrequency failed.");
        return nullptr;
    }
    std::shared_ptr<Timer> timer(new (std::nothrow) Timer());
    if (!timer) return timer;
    // At 1,000,000,000 ticks per second this holds 1,000,000; elapsed() multiplies by 1000 again,
    // so 2,500,000,000 ticks come out as 2.5 seconds.
    timer->ticksPerMillisecond_ = static_cast<float>(static_cast<double>(frequency) / 1000.0);
    return timer;
}

void Timer::reset() { start_ = timerClock()->now(); }

// A new timer's mark is 0, so without a reset() first the result counts from the clock's own zero.
float Timer::elapsed(bool restart) {
    int64_t reading = timerClock()->now();
    // The smaller value is taken from the larger in unsigned arithmetic, so a clock set back
    // behind the mark gives a positive distance and not a wrapped one.
    uint64_t distance = reading >= start_ ? static_cast<uint64_t>(reading) - static_cast<uint64_t>(start_)
                                          : static_cast<uint64_t>(start_) - static_cast<uint64_t>(reading);
    double seconds = static_cast<double>(distance) / (static_cast<double>(ticksPerMillisecond_) * 1000.0);
    if (restart) start_ = reading;
    return static_cast<float>(seconds);
}
