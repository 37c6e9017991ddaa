/*
 * Runs a private print scheduler on a loopback port and collects what it prints as PostScript
 * files that tests can read back. start() writes the configuration, launches the scheduler, points
 * CUPS_SERVER at it, then makes a named pipe and a queue that prints into it. A background thread
 * reads the pipe and stores the documents as numbered job files, and waitForJobs() polls its
 * counter. stop() ends the scheduler first and the reader thread after it. The free functions at
 * the end examine a printed file, with outside programs or from its own header comments.
 */
#include "tests/support/CupsServer.h"

#include "tests/support/Process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

constexpr const char* kScheduler = "/usr/sbin/cupsd";
// The driver as lpadmin's -m option names it; kDriverFile is the path that available() checks on
// disk, so the two have to change together.
constexpr const char* kDriver = "lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd";
constexpr const char* kDriverFile = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";

using Clock = std::chrono::steady_clock;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The system folders are searched after PATH because administration tools such as lpadmin often
// sit in /usr/sbin, which an ordinary user's PATH may lack.
bool findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(std::string(path ? path : "") + ":/usr/sbin:/usr/bin:/sbin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Binding to port 0 makes the system choose a free port, which getsockname() then reads back. The
// socket is closed before the return, so the port is not reserved; 0 means failure.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

// Starts a program with an argument vector (no shell); its output goes to outFile.
pid_t spawn(const std::vector<std::string>& argv, const std::string& outFile) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error is duplicated from the already opened output, so both share one file position
    // and neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp() returns an error number, and pid has a meaning only when that is 0.
    return rc == 0 ? pid : -1;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program to its end (bounded) and returns its output; rc gets its exit code.
std::string capture(const std::vector<std::string>& argv, const std::string& scratch, int& rc, int timeoutMs = 30000) {
    // Stays -1 if the program cannot be started, so a caller can take any value but 0 as failure.
    rc = -1;
    const pid_t pid = spawn(argv, scratch);
    if (pid <= 0) return std::string();
    rc = waitChild(pid, timeoutMs);
    std::string out = readWhole(scratch);
    ::unlink(scratch.c_str());
    return out;
}

// mkstemp() fills in the X's and creates the file, which stays behind empty to hold the name;
// whoever uses the name removes the file.
std::string scratchName(const std::string& stem) {
    std::string tmpl = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd >= 0) ::close(fd);
    return tmpl;
}

}  // namespace

// Checks what start() needs, and the queue tools as well, without starting anything.
bool CupsServer::available() {
    return ::access(kScheduler, X_OK) == 0 && ::access(kDriverFile, R_OK) == 0 && findProgram("lpadmin") &&
           findProgram("cupsreject") && findProgram("cupsaccept") && findProgram("lpstat");
}

// Just settles the names. An empty queue name gives a server to which start() adds no queue.
CupsServer::CupsServer(const std::string& queue) : queue_(queue) {
    folder_ = dir_.path() + "/cups";
}

CupsServer::~CupsServer() { stop(); }

std::string CupsServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string CupsServer::errorLog() const { return readWhole(folder_ + "/log/error_log"); }

// Needs port_ to be chosen already, because the Listen line holds it. A further start attempt
// writes both files again with its new port. The folders and logs named here all lie under the
// temporary folder, apart from the system's own print setup.
bool CupsServer::writeConfiguration() {
    std::error_code ec;
    for (const char* sub : {"", "/spool", "/spool/tmp", "/cache", "/state", "/log", "/out", "/ppd"}) {
        fs::create_directories(folder_ + sub, ec);
        if (ec) {
            error_ = "cannot make " + folder_ + sub;
            return false;
        }
    }
    // The scheduler's filters run as lp: they must reach the spool and the output.
    ::chmod(dir_.path().c_str(), 0755);
    ::chmod(folder_.c_str(), 0755);
    ::chmod((folder_ + "/out").c_str(), 0777);
    std::ofstream conf(folder_ + "/cupsd.conf");
    conf << "Listen 127.0.0.1:" << port_ << "\n"
         << "DefaultAuthType None\n"
         << "LogLevel warn\n"
         << "Browsing No\n"
         << "WebInterface No\n"
         << "MaxJobs 0\n"
         << "PreserveJobHistory Yes\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
         << "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
         << "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
    std::ofstream files(folder_ + "/cups-files.conf");
    files << "ServerRoot " << folder_ << "\n"
          << "RequestRoot " << folder_ << "/spool\n"
          << "TempDir " << folder_ << "/spool/tmp\n"
          << "CacheDir " << folder_ << "/cache\n"
          << "StateDir " << folder_ << "/state\n"
          << "ErrorLog " << folder_ << "/log/error_log\n"
          << "AccessLog " << folder_ << "/log/access_log\n"
          << "PageLog " << folder_ << "/log/page_log\n"
          << "User lp\n"
          << "FileDevice Yes\n";
    // Closing first flushes the buffered text, so a write that fails late still shows in the
    // stream state tested next.
    conf.close();
    files.close();
    if (!conf || !files) {
        error_ = "cannot write the configuration";
        return false;
    }
    return true;
}

// Tries a TCP connection about every 20 ms until one is accepted. After a timeout the process is
// still running and pid_ still set, so the caller has to stop it.
bool CupsServer::waitForPort(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        int status = 0;
        // A scheduler that has ended is noticed here instead of after the full wait. It is reaped
        // by this call, so pid_ is cleared to keep stop() from signalling a number the system may
        // give to another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "the scheduler ended at start: " + errorLog();
            return false;
        }
        // A new socket for each try, as the state of a socket after a failed connect() is not
        // portable.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        const bool up = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (fd >= 0) ::close(fd);
        if (up) return true;
        sleepMs(20);
    }
    error_ = "the scheduler did not listen within " + std::to_string(timeoutMs) + " ms";
    return false;
}

// The order matters: the scheduler must answer before clients can talk to it, and the pipe and its
// reader must exist before a queue prints into them. A false return leaves the reason in error_.
bool CupsServer::start() {
    if (running()) return true;
    error_.clear();
    if (!available()) {
        error_ = "the print server is not installed";
        return false;
    }
    // The port is free when chosen; another process may take it before the
    // scheduler binds it, so a start that fails that way is tried again.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) {
        port_ = freeLoopbackPort();
        if (port_ <= 0) {
            error_ = "no free port";
            return false;
        }
        if (!writeConfiguration()) return false;
        // -f keeps the scheduler in the foreground, so pid_ is the scheduler itself and not a
        // parent that forks and exits; the waits and the SIGTERM depend on that.
        pid_ = spawn({kScheduler, "-f", "-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"},
                     folder_ + "/log/cupsd.out");
        if (pid_ <= 0) {
            pid_ = -1;
            error_ = "cannot start the scheduler";
            return false;
        }
        if (!waitForPort(10000)) stop();
    }
    if (!running()) return false;

    const char* old = std::getenv("CUPS_SERVER");
    // Tells a variable that was unset from one set to an empty string, which oldServer_ alone
    // could not.
    hadServer_ = old != nullptr;
    oldServer_ = old ? old : "";
    ::setenv("CUPS_SERVER", address().c_str(), 1);

    fifo_ = outputFolder() + "/jobs.pipe";
    ::unlink(fifo_.c_str());
    // mkfifo() fails if the name exists, hence the unlink before it. The umask may cut the mode,
    // so it is set again afterwards to let the scheduler's user write.
    if (::mkfifo(fifo_.c_str(), 0666) != 0) {
        error_ = "cannot make the job pipe";
        stop();
        return false;
    }
    ::chmod(fifo_.c_str(), 0666);
    // Both flags are cleared before the thread starts: a stopping_ left over from an earlier run
    // would end drain() at once, and a drainDone_ would mislead stopDrain().
    stopping_ = false;
    drainDone_ = false;
    drain_ = std::thread([this] { drain(); });

    if (queue_.empty()) return true;
    std::string out;
    // The driver's PostScript is made by the poppler renderer: it keeps the
    // cards' TrueType text as text, so a reader can find it in what was printed.
    if (!runClient({"lpadmin", "-p", queue_, "-E", "-v", "file://" + fifo_, "-m", kDriver, "-o",
                    "pdftops-renderer-default=pdftops"},
                   &out)) {
        error_ = "lpadmin failed: " + out;
        stop();
        return false;
    }
    return true;
}

// Body of the reader thread: it takes in the pipe up to end of file, splits the data into
// documents and stores them, then opens the pipe again.
void CupsServer::drain() {
    int written = 0;
    while (!stopping_) {
        // Blocks until the scheduler opens the pipe for a job (or stop() wakes it).
        const int fd = ::open(fifo_.c_str(), O_RDONLY);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0) break;
        std::string data;
        char buf[65536];
        while (true) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) data.append(buf, static_cast<size_t>(n));
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
        ::close(fd);
        // The wake-up from stopDrain() writes nothing and so arrives as empty data; going round
        // again tests stopping_.
        if (data.empty()) continue;
        // One opening of the pipe is normally one job, but the scheduler may
        // open it for the next job before it closes it for the last: every
        // document begins a file of its own.
        std::vector<std::string> documents;
        size_t start = 0;
        // A document begins with its header on a line of its own, after the
        // end-of-job character (Ctrl-D) the driver puts after "%%EOF", or right
        // after an "%%EOF" with no line break.
        const std::string header = "%!PS-Adobe-";
        // The search starts at 1 because a header at 0 opens the first document and needs no cut;
        // this also keeps data[at - 1] in range.
        for (size_t at = data.find(header, 1); at != std::string::npos; at = data.find(header, at + 1)) {
            const char before = data[at - 1];
            const bool lineStart = before == '\n' || before == '\r' || before == '\004';
            // In "%%EOF%!PS-Adobe-3.0" the header is at 5 and the five bytes before it match, so
            // the cut falls at 5. A header text in the middle of some other line is passed over.
            const bool afterEnd = at >= 5 && data.compare(at - 5, 5, "%%EOF") == 0;
            if (!lineStart && !afterEnd) continue;
            documents.push_back(data.substr(start, at - start));
            start = at;
        }
        // The rest after the last cut, or the whole data when there was no cut.
        documents.push_back(data.substr(start));
        for (const std::string& document : documents) {
            // Written whole under another name first, so a waiter never sees half a job.
            const std::string name = outputFolder() + "/job-" + std::to_string(++written) + ".ps";
            {
                std::ofstream out(name + ".part", std::ios::binary);
                out << document;
            }
            std::error_code ec;
            fs::rename(name + ".part", name, ec);
            // Raised after the rename, so jobFiles() does not name a file that is still being
            // written.
            jobsWritten_ = written;
        }
    }
    // Also reached when open() fails for good, so stopDrain() learns of either ending.
    drainDone_ = true;
}

// Does nothing if no reader was started, which is the case when start() failed early.
void CupsServer::stopDrain() {
    if (!drain_.joinable()) return;
    // Set before the wake-up; otherwise the reader would wake, find no data and block in open()
    // again.
    stopping_ = true;
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!drainDone_ && Clock::now() < end) {
        // A reader waiting in open() is released by a writer that opens and closes at once.
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the open fails at once while no reader has the pipe open, instead of
        // blocking. The reader may not have reached its own open() yet, so the attempt is
        // repeated.
        if (fd >= 0) ::close(fd);
        sleepMs(10);
    }
    if (drainDone_) drain_.join();
    else drain_.detach();  // cannot happen unless the pipe vanished; never hang the test
}

// The scheduler goes first, so that it opens the pipe for no further job while the reader is being
// ended. The destructor and the failure paths of start() also come here, so the process or the
// thread may be absent.
void CupsServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        if (waitChild(pid_, 5000) < 0) {
            // waitChild has killed it.
        }
        pid_ = -1;
    }
    stopDrain();
    if (!oldServer_.empty() || hadServer_) ::setenv("CUPS_SERVER", oldServer_.c_str(), 1);
    else ::unsetenv("CUPS_SERVER");
    hadServer_ = false;
    oldServer_.clear();
}

// Built from the counter and not from a folder listing, so ".part" files stay out and the order is
// that of arrival: a count of 2 gives job-1.ps and job-2.ps.
std::vector<std::string> CupsServer::jobFiles() const {
    std::vector<std::string> files;
    for (int i = 1; i <= jobsWritten_; ++i) files.push_back(outputFolder() + "/job-" + std::to_string(i) + ".ps");
    return files;
}

// Returns what is there when the time runs out, so the caller has to check the size; it can also
// exceed count.
std::vector<std::string> CupsServer::waitForJobs(size_t count, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (static_cast<size_t>(jobsWritten_) < count && Clock::now() < end) sleepMs(20);
    return jobFiles();
}

bool CupsServer::waitUntilIdle(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        std::string out;
        if (runClient({"lpstat", "-o", queue_}, &out) || out.empty()) {
            // lpstat lists a job as the queue name, a hyphen and a number, so job 3 of a queue
            // "cards" shows as "cards-3".
            if (out.find(queue_ + "-") == std::string::npos) return true;
        }
        sleepMs(100);
    }
    return false;
}

// The client inherits CUPS_SERVER and so reaches this scheduler without being given its address.
// output may be null; otherwise it gets standard output and errors together, also when the client
// fails, but is left alone if the server is not running.
bool CupsServer::runClient(const std::vector<std::string>& argv, std::string* output, int timeoutMs) {
    if (!running()) return false;
    int rc = -1;
    const std::string out = capture(argv, scratchName("tess-cups-client"), rc, timeoutMs);
    if (output) *output = out;
    return rc == 0;
}

// A name ending in ".pdf" is read directly and any other file is taken as PostScript. Failure
// gives an empty string, just as a document without text may.
std::string printedText(const std::string& path) {
    int rc = -1;
    std::string text;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".pdf") == 0) {
        text = capture({"pdftotext", "-layout", path, "-"}, scratchName("tess-pdftotext"), rc);
    } else {
        // The PostScript as PDF first: its text then comes out in reading order
        // however the page was turned on the paper.
        const std::string pdf = scratchName("tess-printed") + ".pdf";
        capture({"ps2pdf", path, pdf}, scratchName("tess-ps2pdf"), rc);
        if (rc == 0) text = capture({"pdftotext", "-layout", pdf, "-"}, scratchName("tess-pdftotext"), rc);
        ::unlink(pdf.c_str());
        ::unlink(pdf.substr(0, pdf.size() - 4).c_str());
        // rc holds the exit code of the last program run, so this second way is taken when either
        // ps2pdf or pdftotext failed.
        if (rc != 0) text = capture({"ps2ascii", path}, scratchName("tess-ps2ascii"), rc);
    }
    return rc == 0 ? text : std::string();
}

// Reads the file's own comments without rendering it. Sizes are in points: a box of "0 0 595 842"
// gives 595 by 842. Returns false if the page count or the box is missing.
bool printedPages(const std::string& path, int& pages, double& widthPt, double& heightPt) {
    const std::string text = readWhole(path);
    pages = 0;
    widthPt = heightPt = 0;
    // "%%Pages: n" (the last one counts: an "(atend)" comes first), and the first
    // page's "%%PageBoundingBox: 0 0 w h".
    size_t at = 0;
    bool found = false;
    while ((at = text.find("\n%%Pages:", at)) != std::string::npos) {
        // Nine characters: the line break and the eight of "%%Pages:". The 19 used for the box
        // below is counted the same way.
        at += 9;
        int n = 0;
        // "(atend)" does not scan as a number, so it leaves pages and found unchanged.
        if (std::sscanf(text.c_str() + at, " %d", &n) == 1) {
            pages = n;
            found = true;
        }
    }
    const size_t box = text.find("\n%%PageBoundingBox:");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (box == std::string::npos ||
        std::sscanf(text.c_str() + box + 19, " %lf %lf %lf %lf", &x0, &y0, &x1, &y1) != 4) {
        return false;
    }
    widthPt = x1 - x0;
    heightPt = y1 - y0;
    return found;
}

// Renders the first page in grey and finds the smallest box around its dark pixels. The right and
// bottom edges lie one past the last dark pixel, so right - left is the width of the ink.
bool printedInkBox(const std::string& path, int dpi, InkBox& box) {
    const std::string pgm = scratchName("tess-printed-page");
    int rc = -1;
    capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dFirstPage=1", "-dLastPage=1", "-sDEVICE=pgmraw",
             "-r" + std::to_string(dpi), "-sOutputFile=" + pgm, path},
            scratchName("tess-gs"), rc);
    const std::string data = readWhole(pgm);
    ::unlink(pgm.c_str());
    if (rc != 0) return false;
    // "P5", width, height, maximum, each after white space (comments start with '#').
    size_t at = 0;
    // Moves `at` past the word it returns. At the end of the data it returns an empty string,
    // which atoi() turns into 0, and the size check then refuses it.
    auto nextWord = [&]() {
        while (at < data.size()) {
            if (data[at] == '#') {
                while (at < data.size() && data[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(data[at]))) {
                ++at;
            } else {
                break;
            }
        }
        const size_t start = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
        return data.substr(start, at - start);
    };
    if (nextWord() != "P5") return false;
    const int w = std::atoi(nextWord().c_str());
    const int h = std::atoi(nextWord().c_str());
    const int maxValue = std::atoi(nextWord().c_str());
    ++at;  // the one white-space byte before the pixels
    // A maximum of 255 means one byte a pixel. The length check keeps the pixel index below in
    // range, and the width is widened first so the product cannot overflow an int.
    if (w <= 0 || h <= 0 || maxValue != 255 || data.size() < at + static_cast<size_t>(w) * h) return false;
    // Starts inside out, so the first dark pixel sets all four edges: one at x 10, y 20 gives left
    // 10, top 20, right 11, bottom 21.
    box = InkBox{w, h, w, h, -1, -1};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // In this format 0 is black and 255 white, so values from 128 up count as bare paper.
            if (static_cast<unsigned char>(data[at + static_cast<size_t>(y) * w + x]) >= 128) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    // On a blank page the box is still inside out, which gives false.
    return box.right > box.left && box.bottom > box.top;
}

}  // namespace testsupport
