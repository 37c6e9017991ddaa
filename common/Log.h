#pragma once
// The program's one HTML log, "Log.html" in the working folder. The page is
// collected in memory and written whole (a temporary file renamed over the old
// one) after an error entry, at least every few seconds while entries arrive,
// and once more when the last reference is dropped, so that a program that is
// killed loses at most its last few seconds of entries.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Log {
public:
    enum Level { Information = 0, Warning = 1, Error = 2 };
    static constexpr size_t kMaxMessage = 8191;
    // The entries of a page stay within this many bytes: beyond it the oldest
    // entries after "Logging started" are dropped, and the page says how many.
    static constexpr size_t kMaxPageBytes = 1024 * 1024;
    // A message repeated while it is among this many recent messages is logged
    // once; its repeats are counted and reported in one entry.
    static constexpr size_t kRecentMessages = 64;

    // When the page is written while the program runs.
    struct WriteIntervals {
        std::chrono::milliseconds afterError{1000};  // an error entry writes at once, at most this often
        std::chrono::milliseconds anyEntry{3000};    // any other entry writes when this much has passed
        std::chrono::milliseconds repeatReport{60000};  // a message still repeating has its count reported this often
    };

    // The process-wide log, created on first use (which deletes an old "Log.html").
    static std::shared_ptr<Log> getInstance();
    // printf-style error entry (level 2); what every component calls.
    static void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // printf-style entry of any level.
    static void write(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Clears the process-wide pointer; the page is written once no copy remains.
    static void release();
    // For the crash handler: logs "Caught exception %d" and writes the page now,
    // without ever waiting for a lock held by the crashed thread.
    static void releaseFromSignal(int signalNumber);
    // Writes the page when entries arrived since it was last written and the
    // interval for them has passed; the program's frame loop calls it, so that
    // the last entries of a burst reach the disk without a later entry.
    static void flushIfDue();
    // Replaces the write intervals (tests); the defaults are above.
    static void setWriteIntervals(const WriteIntervals& intervals);

    // Appends one entry (six pieces) for an already formatted text.
    void add(int level, const std::string& text);

    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // The page collected so far, joined (for tests).
    std::string page() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Recent {
        int level;
        std::string text;
        uint64_t repeats;    // since its count was last reported
        Clock::time_point reported;
        uint64_t lastUse;
    };
    struct Snapshot {
        std::string page;
        uint64_t sequence = 0;
    };

    Log();
    void addLocked(int level, const std::string& text);
    void appendEntryLocked(int level, const std::string& text);
    void reportRepeatsLocked(Recent& recent);
    bool takeSnapshotIfDueLocked(bool afterError, Snapshot& out);
    Snapshot snapshotLocked();
    static void writeSnapshot(const Snapshot& snapshot);
    void finish();
    static std::string timeStamp();
    static std::string escape(const std::string& text);

    std::string head_;
    std::string firstEntry_;          // "Logging started": never dropped
    std::deque<std::string> entries_;  // each entry's six pieces, joined
    size_t entryBytes_ = 0;
    size_t dropped_ = 0;
    std::string dropNotice_;
    std::vector<Recent> recent_;
    uint64_t useClock_ = 0;
    bool dirty_ = false;
    bool errorPending_ = false;
    bool everWritten_ = false;
    Clock::time_point lastWrite_{};
    bool finished_ = false;
};
