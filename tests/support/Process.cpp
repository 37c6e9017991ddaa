/*
 * Spawns outside programs and talks to them over two pipes. start() leaves the pid and the
 * parent's two pipe ends in the object, writeLine() and readLine() work on those ends, and
 * finish() closes them and collects the exit through waitChild(). runProgram() strings the same
 * calls together for a program that is sent nothing. Waits are measured on the steady clock, so a
 * change of the system time neither stretches nor cuts them.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace testsupport {

using Clock = std::chrono::steady_clock;

// Polls every 10 ms, since waitpid itself takes no time limit. An exit with 3 gives 3; an end by
// SIGTERM (15) gives 143.
int waitChild(pid_t pid, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (true) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        // The deadline is tested after waitpid, so a child that has already ended gives its real
        // code even with a timeout of 0. The blocking waitpid after SIGKILL reaps the child, which
        // would otherwise stay a zombie.
        if (Clock::now() >= end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ChildProcess::~ChildProcess() { finish(5000); }

bool ChildProcess::start(const std::vector<std::string>& argv) {
    if (pid_ > 0 || argv.empty()) return false;
    int input[2], output[2];
    // Close-on-exec keeps these ends out of other spawned programs; a stray copy of the write end
    // would hide the end of input from this one. The duplicates made on 0 and 1 below do not carry
    // the flag.
    if (::pipe2(input, O_CLOEXEC) != 0) return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    if (rc != 0) {
        ::close(input[1]);
        ::close(output[0]);
        return false;
    }
    pid_ = pid;
    in_ = input[1];
    out_ = output[0];
    return true;
}

bool ChildProcess::writeLine(const std::string& line) {
    if (in_ < 0) return false;
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of the text, so the rest is offered again from done.
        const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ChildProcess::readLine(std::string& line, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Lines already buffered come first, even once the pipe is closed: a chunk "a\nb" gives
        // "a" now and keeps "b" until its line feed arrives.
        const size_t at = buffered_.find('\n');
        if (at != std::string::npos) {
            line = buffered_.substr(0, at);
            buffered_.erase(0, at + 1);
            return true;
        }
        if (out_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            ::close(out_);
            out_ = -1;
            continue;
        }
        buffered_.append(chunk, static_cast<size_t>(n));
    }
}

int ChildProcess::finish(int timeoutMs) {
    // Closing the input comes before the wait, because a program that reads to the end of its
    // input would not exit otherwise.
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    int rc = -1;
    if (pid_ > 0) rc = waitChild(pid_, timeoutMs);
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    return rc;
}

int runProgram(const std::vector<std::string>& argv, std::string& output, int timeoutMs) {
    output.clear();
    ChildProcess child;
    if (!child.start(argv)) return -1;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    auto left = [&end] {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    };
    while (left() > 0 && child.readLine(line, left())) output += line + "\n";
    // Its output has ended: the exit itself follows at once.
    return child.finish(left() > 1000 ? left() : 1000);
}

}  // namespace testsupport
