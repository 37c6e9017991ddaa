#pragma once
// The programs' signal set-up, shared by all three.
//
// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): the handler logs
// "Caught exception %d", writes the log out, puts the signal's default action
// back and re-raises it, so the process ends whoever installed the handler.
//
// SIGXFSZ is ignored: a write beyond the file-size limit then fails with an
// error, and the writer's failure path keeps the old file and tells why,
// instead of the process ending half-way through a write.
void installCrashSignalHandler();
