#include "common/CrashHandler.h"

#include "common/Log.h"

#include <csignal>
#include <cstring>

namespace {

void onCrashSignal(int sig) {
    // The handler was reset on entry (SA_RESETHAND): write the log, then let
    // the signal end the process with its default action.
    Log::releaseFromSignal(sig);
    std::raise(sig);
}

}  // namespace

void installCrashSignalHandler() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onCrashSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}
