#pragma once
// Small helpers for the test programs.
#include <string>
#include <vector>

namespace testsupport {

// A fresh temporary folder, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;

private:
    std::string path_;
};

// Changes the working folder for the life of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& folder);
    ~ScopedCwd();

private:
    std::string old_;
};

// Copies the built data tree (TESS_DATATREE) into dir and returns the path of the
// working folder inside the copy (".../Programs/Simulator/Bin").
std::string copyDataTree(const TempDir& dir);

// The log page collected so far by this process.
std::string logPage();
bool logContains(const std::string& text);
// Drops the current log so the next entry starts a new, empty page.
void resetLog();

void writeText(const std::string& path, const std::string& content);
std::string readText(const std::string& path);

// Waits up to timeoutMs for the child process to end and returns its wait
// status; -1 when it was still running (it is then killed and reaped).
int waitForChild(int pid, int timeoutMs);
// The names in folder that hold ".tmp" (temporaries a writer left behind).
std::vector<std::string> temporariesIn(const std::string& folder);

}  // namespace testsupport

namespace testsupport {

// Writes a PNG of width x height transparent black pixels (8-bit RGBA) without
// holding the picture in memory: 8000 x 8000 makes a file of about 250 KB that
// decodes to 256 MB. Returns the file's size in bytes (0 on failure).
size_t writeZeroPng(const std::string& path, int width, int height);

}  // namespace testsupport
