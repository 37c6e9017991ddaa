#include "common/Log.h"

#include "common/File.h"
#include "common/Strings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace {

// Never destroyed, so that entries made while static objects are torn down
// still find a valid lock.
std::timed_mutex& logMutex() {
    static std::timed_mutex* m = new std::timed_mutex;
    return *m;
}

std::shared_ptr<Log> g_instance;
std::atomic<bool> g_crashing{false};
char g_errorBuffer[Log::kMaxMessage + 1];
Log::WriteIntervals g_intervals;
uint64_t g_sequence = 0;  // of page snapshots, under the log's lock

// Serialises the writes of the page, which happen outside the log's lock so
// that a slow disk never holds up another thread's entry.
std::timed_mutex& writeMutex() {
    static std::timed_mutex* m = new std::timed_mutex;
    return *m;
}
uint64_t g_writtenSequence = 0;  // under writeMutex

const char* const kClosing = "</BODY></HTML>\n";

const char* const kLogFile = "Log.html";

// Takes the log's lock. While the crash handler runs, it waits a bounded time
// only: the crashed thread may be the one holding it. Returns whether it holds it.
bool lockLog() {
    if (!g_crashing.load()) {
        logMutex().lock();
        return true;
    }
    return logMutex().try_lock_for(std::chrono::milliseconds(300));
}

void unlockLog(bool locked) {
    if (locked) logMutex().unlock();
}

bool lockWrites() {
    if (!g_crashing.load()) {
        writeMutex().lock();
        return true;
    }
    return writeMutex().try_lock_for(std::chrono::milliseconds(300));
}

std::string formatMessage(char* buffer, size_t size, const char* format, va_list args) {
    int n = vsnprintf(buffer, size, format, args);
    if (n < 0) return std::string("(message could not be formatted)");
    // vsnprintf cuts an over-long message to size - 1 characters.
    return std::string(buffer);
}

}  // namespace

Log::Log() {
    {
        // A write of an earlier page still under way must not bring it back.
        bool locked = lockWrites();
        ::unlink(kLogFile);
        if (locked) writeMutex().unlock();
    }
    head_ = "<HTML><HEAD><TITLE>";
    head_ += "Log Output";
    head_ += "</TITLE></HEAD><BODY BGCOLOR=#00001F>";
    addLocked(Information, "Logging started");
}

Log::~Log() { finish(); }

std::shared_ptr<Log> Log::getInstance() {
    bool locked = lockLog();
    if (!g_instance) g_instance = std::shared_ptr<Log>(new Log());
    std::shared_ptr<Log> copy = g_instance;
    unlockLog(locked);
    return copy;
}

void Log::error(const char* format, ...) {
    std::shared_ptr<Log> log = getInstance();
    Snapshot snapshot;
    bool locked = lockLog();
    va_list args;
    va_start(args, format);
    std::string text = formatMessage(g_errorBuffer, sizeof g_errorBuffer, format, args);
    va_end(args);
    log->addLocked(Error, text);
    const bool due = log->takeSnapshotIfDueLocked(true, snapshot);
    unlockLog(locked);
    if (due) writeSnapshot(snapshot);
}

void Log::write(int level, const char* format, ...) {
    char buffer[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    std::string text = formatMessage(buffer, sizeof buffer, format, args);
    va_end(args);
    getInstance()->add(level, text);
}

void Log::add(int level, const std::string& text) {
    Snapshot snapshot;
    bool locked = lockLog();
    addLocked(level, text);
    const bool due = takeSnapshotIfDueLocked(level == Error, snapshot);
    unlockLog(locked);
    if (due) writeSnapshot(snapshot);
}

void Log::release() {
    std::shared_ptr<Log> dropped;
    bool locked = lockLog();
    dropped.swap(g_instance);
    unlockLog(locked);
    // The page is written here when this was the last reference.
}

void Log::releaseFromSignal(int signalNumber) {
    g_crashing.store(true);
    std::shared_ptr<Log> log;
    {
        bool locked = lockLog();
        if (!g_instance) g_instance = std::shared_ptr<Log>(new Log());
        char buffer[64];
        snprintf(buffer, sizeof buffer, "Caught exception %d", signalNumber);
        g_instance->addLocked(Error, buffer);
        log.swap(g_instance);
        unlockLog(locked);
    }
    // Written at once, whatever other copies exist: the process is about to end.
    log->finish();
}

void Log::flushIfDue() {
    std::shared_ptr<Log> log;
    Snapshot snapshot;
    bool locked = lockLog();
    log = g_instance;
    const bool due = log && log->takeSnapshotIfDueLocked(false, snapshot);
    unlockLog(locked);
    if (due) writeSnapshot(snapshot);
}

void Log::setWriteIntervals(const WriteIntervals& intervals) {
    bool locked = lockLog();
    g_intervals = intervals;
    unlockLog(locked);
}

std::string Log::page() const {
    bool locked = lockLog();
    std::string all = head_ + firstEntry_;
    if (dropped_ > 0) all += dropNotice_;
    for (const auto& e : entries_) all += e;
    unlockLog(locked);
    return all;
}

std::string Log::escape(const std::string& text) {
    return escapeMarkup(text);
}

std::string Log::timeStamp() {
    char buffer[256];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return "--:--:--";
    size_t n = std::strftime(buffer, sizeof buffer, "%I:%M:%S %p", &local);
    if (n == 0) return "--:--:--";
    return std::string(buffer, n);
}

void Log::appendEntryLocked(int level, const std::string& text) {
    const char* open = "<FONT COLOR=#00FF00>";
    if (level == Warning) open = "<FONT COLOR=#FFFF00>Warning: ";
    else if (level == Error) open = "<FONT COLOR=#FF0000>Error: ";
    std::string entry = "<FONT COLOR=#FFFFFF>[";
    entry += timeStamp();
    entry += "]</FONT> ";
    entry += open;
    entry += escape(text);
    entry += "</FONT><BR>";
    dirty_ = true;
    if (level == Error) errorPending_ = true;
    if (firstEntry_.empty()) {
        firstEntry_ = std::move(entry);
        return;
    }
    entryBytes_ += entry.size();
    entries_.push_back(std::move(entry));
    // Within the bound, the newest entries are the ones worth keeping.
    size_t droppedNow = 0;
    while (entryBytes_ > kMaxPageBytes && entries_.size() > 1) {
        entryBytes_ -= entries_.front().size();
        entries_.pop_front();
        ++droppedNow;
    }
    if (droppedNow == 0) return;
    dropped_ += droppedNow;
    dropNotice_ = "<FONT COLOR=#FFFFFF>[" + timeStamp() + "]</FONT> <FONT COLOR=#FFFF00>Warning: " +
                  std::to_string(dropped_) + " earlier entries were dropped to keep the log within " +
                  std::to_string(kMaxPageBytes / 1024) + " KB</FONT><BR>";
}

void Log::reportRepeatsLocked(Recent& recent) {
    if (recent.repeats == 0) return;
    const uint64_t n = recent.repeats;
    recent.repeats = 0;
    recent.reported = Clock::now();
    appendEntryLocked(recent.level, "Repeated " + std::to_string(n) + (n == 1 ? " more time: " : " more times: ") +
                                        recent.text);
}

void Log::addLocked(int level, const std::string& text) {
    if (finished_) return;
    if (level != Warning && level != Error) level = Information;
    // A message that is still among the recent ones is counted, not added again.
    for (Recent& r : recent_) {
        if (r.level != level || r.text != text) continue;
        ++r.repeats;
        r.lastUse = ++useClock_;
        if (Clock::now() - r.reported >= g_intervals.repeatReport) reportRepeatsLocked(r);
        return;
    }
    appendEntryLocked(level, text);
    if (recent_.size() >= kRecentMessages) {
        auto oldest = std::min_element(recent_.begin(), recent_.end(),
                                       [](const Recent& a, const Recent& b) { return a.lastUse < b.lastUse; });
        reportRepeatsLocked(*oldest);
        recent_.erase(oldest);
    }
    recent_.push_back(Recent{level, text, 0, Clock::now(), ++useClock_});
}

bool Log::takeSnapshotIfDueLocked(bool afterError, Snapshot& out) {
    if (finished_ || !dirty_) return false;
    const Clock::duration since = Clock::now() - lastWrite_;
    const bool due = !everWritten_ || since >= g_intervals.anyEntry ||
                     ((afterError || errorPending_) && since >= g_intervals.afterError);
    if (!due) return false;
    out = snapshotLocked();
    return true;
}

Log::Snapshot Log::snapshotLocked() {
    Snapshot s;
    s.page.reserve(head_.size() + firstEntry_.size() + dropNotice_.size() + entryBytes_ + 32);
    s.page = head_ + firstEntry_;
    if (dropped_ > 0) s.page += dropNotice_;
    for (const auto& e : entries_) s.page += e;
    // A page written while the program runs is closed too, so every copy on
    // the disk is a whole page.
    s.page += kClosing;
    s.sequence = ++g_sequence;
    dirty_ = false;
    errorPending_ = false;
    everWritten_ = true;
    lastWrite_ = Clock::now();
    return s;
}

void Log::writeSnapshot(const Snapshot& snapshot) {
    if (!lockWrites()) return;
    // A newer page may have been written while this one waited.
    if (snapshot.sequence > g_writtenSequence) {
        g_writtenSequence = snapshot.sequence;
        writeFileWhole(kLogFile, snapshot.page);  // a failure passes in silence
    }
    writeMutex().unlock();
}

void Log::finish() {
    Snapshot snapshot;
    {
        bool locked = lockLog();
        if (finished_) {
            unlockLog(locked);
            return;
        }
        for (Recent& r : recent_) reportRepeatsLocked(r);
        appendEntryLocked(Information, "Logging ended");
        snapshot = snapshotLocked();
        finished_ = true;
        std::string().swap(firstEntry_);
        std::deque<std::string>().swap(entries_);
        std::vector<Recent>().swap(recent_);
        entryBytes_ = 0;
        unlockLog(locked);
    }
    writeSnapshot(snapshot);
}
