#include "common/Log.h"

#include "common/File.h"
#include "common/Strings.h"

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

std::string formatMessage(char* buffer, size_t size, const char* format, va_list args) {
    int n = vsnprintf(buffer, size, format, args);
    if (n < 0) return std::string("(message could not be formatted)");
    // vsnprintf cuts an over-long message to size - 1 characters.
    return std::string(buffer);
}

}  // namespace

Log::Log() {
    ::unlink(kLogFile);
    pieces_.push_back("<HTML><HEAD><TITLE>");
    pieces_.push_back("Log Output");
    pieces_.push_back("</TITLE></HEAD><BODY BGCOLOR=#00001F>");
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
    bool locked = lockLog();
    va_list args;
    va_start(args, format);
    std::string text = formatMessage(g_errorBuffer, sizeof g_errorBuffer, format, args);
    va_end(args);
    log->addLocked(Error, text);
    unlockLog(locked);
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
    bool locked = lockLog();
    addLocked(level, text);
    unlockLog(locked);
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

std::string Log::page() const {
    bool locked = lockLog();
    std::string all;
    for (const auto& p : pieces_) all += p;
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

void Log::addLocked(int level, const std::string& text) {
    if (finished_) return;
    const char* open = "<FONT COLOR=#00FF00>";
    if (level == Warning) open = "<FONT COLOR=#FFFF00>Warning: ";
    else if (level == Error) open = "<FONT COLOR=#FF0000>Error: ";
    pieces_.push_back("<FONT COLOR=#FFFFFF>[");
    pieces_.push_back(timeStamp());
    pieces_.push_back("]</FONT> ");
    pieces_.push_back(open);
    pieces_.push_back(escape(text));
    pieces_.push_back("</FONT><BR>");
}

void Log::finish() {
    bool locked = lockLog();
    if (finished_) {
        unlockLog(locked);
        return;
    }
    addLocked(Information, "Logging ended");
    pieces_.push_back("</BODY></HTML>\n");
    finished_ = true;
    std::vector<std::string> pieces;
    pieces.swap(pieces_);
    unlockLog(locked);

    std::shared_ptr<File> file = File::create();
    if (file->openWrite(kLogFile, File::Text)) {
        for (const auto& p : pieces) file->writeString(p);
        file->close();
    }
}
