/*
 * Starts detached child processes and keeps their process numbers in one list guarded by
 * childrenLock. spawnDetached does not wait for its child: after the spawn attempt it polls the
 * earlier children without blocking, then records the new one. pinLoadedLibraries works apart from
 * this and shares no state with it.
 */
#include "platform/sys/Process.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

std::mutex childrenLock;
std::vector<pid_t> children;

// Collects the exit status of children that have ended, so none stays a zombie.
void reapEnded() {
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      // Waiting on the recorded numbers, not on any child, leaves
                                      // the statuses of children started elsewhere uncollected
                                      // here. ECHILD means there is nothing left to collect, so
                                      // the entry is dropped too; 0 means still running.
                                      pid_t r = ::waitpid(pid, &status, WNOHANG);
                                      return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   children.end());
}

}  // namespace

bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder) {
    if (program.empty()) return false;

    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // Taken only once words is complete: growing it could move the strings and leave these
    // pointers dangling.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }

    bool ok = true;
    // Only the standard streams reach the new program.
    ok = ok && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    if (!workingFolder.empty()) ok = ok && posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0;

    // A session of its own, default signal handling, nothing blocked.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    ok = ok && posix_spawnattr_setsigmask(&attributes, &none) == 0;
    ok = ok && posix_spawnattr_setsigdefault(&attributes, &all) == 0;
    // Without these flags the mask and the default-signal set above would be ignored.
    ok = ok && posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                         POSIX_SPAWN_SETSIGDEF) == 0;

    pid_t pid = -1;
    if (ok) ok = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;

    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    // Held around reapEnded and the push, since both change children.
    std::lock_guard<std::mutex> guard(childrenLock);
    reapEnded();
    if (ok) children.push_back(pid);
    return ok;
}

void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*) -> int {
            // Names that are not absolute paths, such as an empty one, are passed over.
            if (info->dlpi_name && info->dlpi_name[0] == '/') {
                // RTLD_NOLOAD opens only what is already loaded and RTLD_NODELETE pins it; the pin
                // outlasts the dlclose that gives back this extra reference.
                if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
            }
            return 0;
        },
        nullptr);
}

}  // namespace platform
