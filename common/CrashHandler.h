#pragma once
// Installs the crash-signal handler (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT):
// it logs "Caught exception %d", writes the log out and re-raises the signal.
void installCrashSignalHandler();
