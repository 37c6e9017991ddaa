#pragma once
// Starting the player and the stand-in camera driver from tests.
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace playertest {

inline std::string fakeCamera() { return std::string(TESS_BINARY_DIR) + "/tools/fake-camera/fake-camera"; }
inline std::string tessaro() { return std::string(TESS_BINARY_DIR) + "/player/tessaro"; }

// Starts the program with the current environment plus `extra` ("NAME=value").
inline pid_t startProgram(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& x : extra) env.push_back(x);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// The exit code, or -1 when the program did not exit normally.
inline int waitProgram(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace playertest
