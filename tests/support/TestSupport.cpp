#include "tests/support/TestSupport.h"

#include "common/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tess-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& relative) const { return path_ + "/" + relative; }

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
