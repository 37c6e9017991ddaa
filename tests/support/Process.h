#pragma once
// Outside programs as a test's peers: one started with pipes to its standard
// input and output and talked to line by line, or one run to its end with its
// output collected. Every wait is bounded; a program still running when the
// object goes is killed by its process id.
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is looked up in PATH when it holds no "/". False when it cannot be started.
    bool start(const std::vector<std::string>& argv);
    // The line and a line feed to its input; false when the program no longer reads.
    bool writeLine(const std::string& line);
    // The next line of its output without the line feed; false at its end or
    // when no whole line came within timeoutMs.
    bool readLine(std::string& line, int timeoutMs);
    // Ends its input, then waits up to timeoutMs for it to end (killed after
    // that). The exit code as waitChild gives it.
    int finish(int timeoutMs);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffered_;
};

// Waits up to timeoutMs for the child to end (killed after that): its exit
// code, 128 + the signal that ended it, or -1 when it was killed or is not a child.
int waitChild(pid_t pid, int timeoutMs);

// Runs the program to its end (killed after timeoutMs), its standard output in
// output (whole lines). The exit code as waitChild gives it, or -1 when it could not start.
int runProgram(const std::vector<std::string>& argv, std::string& output, int timeoutMs);

}  // namespace testsupport
