/*
 * Gives tests their surroundings: temporary folders, a switched working folder, whole-file reads
 * and writes, access to the log page, and a large but cheap PNG. TempDir and ScopedCwd undo their
 * work in their destructors, so a ScopedCwd that points into a TempDir should go first. The PNG is
 * assembled in a string by put32() and chunk() and reaches the disk through writeText().
 */
#include "tests/support/TestSupport.h"

#include "common/Log.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tess-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, hence the writable string that then
    // becomes the path.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which matters in a destructor.
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& relative) const { return path_ + "/" + relative; }

// Gives the raw wait status, not an exit code: callers decode it with WIFEXITED and WEXITSTATUS.
int waitForChild(int pid, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0) return -1;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) names.push_back(name);
    }
    return names;
}

ScopedCwd::ScopedCwd(const std::string& folder) {
    old_ = fs::current_path().string();
    fs::current_path(folder);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    fs::current_path(old_, ec);
}

std::string copyDataTree(const TempDir& dir) {
#ifdef TESS_DATATREE
    fs::copy(TESS_DATATREE, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
#endif
    return dir.path() + "/Programs/Simulator/Bin";
}

std::string logPage() { return Log::getInstance()->page(); }

bool logContains(const std::string& text) { return logPage().find(text) != std::string::npos; }

void resetLog() { Log::release(); }

void writeText(const std::string& path, const std::string& content) {
    fs::path p(path);
    // A bare file name has no parent folder to make.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testsupport

namespace testsupport {

namespace {

// Most significant byte first, as PNG stores its numbers: 1280 becomes 00 00 05 00.
void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data. An empty IEND
// is therefore 12 bytes: length 0, type and checksum.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

size_t writeZeroPng(const std::string& path, int width, int height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(png, "IHDR", header);

    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) return 0;
    // One row serves for the whole picture; at width 2 it is 9 bytes, the filter byte and two
    // pixels of 4.
    const std::string row(static_cast<size_t>(width) * 4 + 1, '\0');  // filter byte 0, then the pixels
    std::string compressed;
    char buffer[65536];
    // One pass more than there are rows: the last feeds no input and only lets deflate finish the
    // stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int status;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // A completely filled buffer may mean that more output is waiting, so deflate is
            // called again. The last pass also goes on until the stream's end is reported;
            // stopping earlier would cut the data short.
            compressed.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    chunk(png, "IDAT", compressed);
    chunk(png, "IEND", std::string());
    writeText(path, png);
    return png.size();
}

}  // namespace testsupport
