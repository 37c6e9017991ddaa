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

}  // namespace platform
