#pragma once
// A private print server for one test: the system's CUPS scheduler started in
// the foreground with a configuration of its own under a temporary folder
// (spool, cache, state, logs and output there too), listening on a free
// 127.0.0.1 port, with one queue on the PDF printer driver (PostScript made by
// the poppler renderer, which keeps text as text) whose device is a named
// pipe: every job it prints is drained into a file of its own ("job-1.ps",
// "job-2.ps"... in the output folder). Clients reach the server
// through CUPS_SERVER, which start() sets and stop() restores. The machine's
// own print setup is never read or touched; the scheduler is ended by its pid.
#include <atomic>
#include <memory>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace testsupport {

class CupsServer {
public:
    // The scheduler, lpadmin and the PDF printer driver are installed.
    static bool available();

    // An empty queue name starts a server that has no queue at all.
    explicit CupsServer(const std::string& queue = "TestPrinter");
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Starts the scheduler and makes the queue; every wait is bounded. False
    // with the reason in error() when the server does not come up.
    bool start();
    // Ends the scheduler (TERM, then KILL after a bounded wait) and the drain.
    void stop();
    bool running() const { return pid_ > 0; }

    const std::string& queue() const { return queue_; }
    int port() const { return port_; }
    // "127.0.0.1:<port>", the value of CUPS_SERVER while it runs.
    std::string address() const;
    // The server's folder (configuration, spool, logs) and its output folder.
    const std::string& folder() const { return folder_; }
    std::string outputFolder() const { return folder_ + "/out"; }
    const std::string& error() const { return error_; }
    // The scheduler's error log.
    std::string errorLog() const;

    // The files of the jobs written so far, in the order they were printed.
    std::vector<std::string> jobFiles() const;
    // Waits up to timeoutMs for at least count jobs to be written.
    std::vector<std::string> waitForJobs(size_t count, int timeoutMs);
    // Waits up to timeoutMs until the server holds no job that is not completed.
    bool waitUntilIdle(int timeoutMs);

    // Runs a CUPS client program (lpadmin, cupsaccept, cupsreject, lpstat...)
    // against this server; true when it exits with 0. Its output goes to *output.
    bool runClient(const std::vector<std::string>& argv, std::string* output = nullptr, int timeoutMs = 15000);
    // The queue refuses (or takes again) new jobs.
    bool rejectJobs() { return runClient({"cupsreject", queue_}); }
    bool acceptJobs() { return runClient({"cupsaccept", queue_}); }
    // The queue becomes the server's default destination.
    bool makeDefault() { return runClient({"lpadmin", "-d", queue_}); }
    // The queue is deleted: the server has no printer.
    bool removeQueue() { return runClient({"lpadmin", "-x", queue_}); }

private:
    bool writeConfiguration();
    bool waitForPort(int timeoutMs);
    void drain();
    void stopDrain();

    std::string queue_;
    TempDir dir_;
    std::string folder_;
    std::string fifo_;
    std::string error_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool hadServer_ = false;
    std::string oldServer_;
    std::thread drain_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> drainDone_{true};
    std::atomic<int> jobsWritten_{0};
};

// A line-by-line text of a printed PostScript or PDF file (ps2ascii /
// pdftotext), empty when it cannot be read.
std::string printedText(const std::string& path);
// Pages and the first page's size in points of a printed PostScript file (its
// document structure comments); false when they cannot be read.
bool printedPages(const std::string& path, int& pages, double& widthPt, double& heightPt);
// The box around everything dark on the first printed page, rendered at dpi
// dots per inch, with the page's size in the same dots; false when it cannot
// be rendered or the page is blank.
struct InkBox {
    int pageWidth = 0, pageHeight = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};
bool printedInkBox(const std::string& path, int dpi, InkBox& box);

}  // namespace testsupport
