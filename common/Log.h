#pragma once
// The program's one HTML log, "Log.html" in the working folder. The page is
// collected in memory and written once, when the last reference is dropped.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Log {
public:
    enum Level { Information = 0, Warning = 1, Error = 2 };
    static constexpr size_t kMaxMessage = 8191;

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

    // Appends one entry (six pieces) for an already formatted text.
    void add(int level, const std::string& text);

    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // The page collected so far, joined (for tests).
    std::string page() const;

private:
    Log();
    void addLocked(int level, const std::string& text);
    void finish();
    static std::string timeStamp();
    static std::string escape(const std::string& text);

    std::vector<std::string> pieces_;
    bool finished_ = false;
};
