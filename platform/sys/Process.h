#pragma once
// Starting programs without a shell.
#include <string>
#include <vector>

namespace platform {

// Starts the program at the absolute path with argv = {program, arguments...} in
// the working folder (the caller's when empty), in a session of its own, with
// only the standard streams inherited. Returns at once; false when it could not be
// started. Children that have ended are reaped on later calls.
bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder);

// Keeps every shared object loaded so far resident until the process ends. The
// window layer unloads the GL driver when the window goes; the driver's
// process-lifetime allocations would then be reported as leaks of an unknown
// module instead of the driver's own.
void pinLoadedLibraries();

}  // namespace platform
