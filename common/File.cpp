#include "common/File.h"

#include "common/Log.h"
#include "common/Strings.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
void noteCreated(const std::string& resolved);
void noteDeleted(const std::string& resolved);
}  // namespace

// File -----------------------------------------------------------------------

std::shared_ptr<File> File::create() { return std::shared_ptr<File>(new File()); }

File::~File() {
    if (stream_) std::fclose(stream_);
}

bool File::checkOpen() const {
    if (stream_) return true;
    Log::error("FILE handle is invalid");
    return false;
}

bool File::openStream(const std::string& path, const char* how, int mode) {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    failed_ = false;
    const std::string resolved = resolvePath(path);
    FILE* f = std::fopen(resolved.c_str(), how);
    if (!f) return false;
    if (how[0] == 'w') noteCreated(resolved);
    stream_ = f;
    mode_ = mode == Binary ? Binary : Text;
    return true;
}

bool File::openWrite(const std::string& path, int mode) { return openStream(path, "wb", mode); }

bool File::openRead(const std::string& path, int mode) { return openStream(path, "rb", mode); }

bool File::close() {
    if (!stream_) return false;
    bool ok = std::fflush(stream_) == 0;
    ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    return ok && !failed_;
}

bool File::sync() {
    if (!checkOpen()) return false;
    if (std::fflush(stream_) != 0) failed_ = true;
    else if (::fsync(::fileno(stream_)) != 0) failed_ = true;
    return !failed_;
}

int32_t File::size() {
    if (!stream_) {
        Log::error("FILE handle is invalid");
        return 0;
    }
    long pos = std::ftell(stream_);
    if (pos < 0) return -1;
    if (std::fseek(stream_, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(stream_);
    if (std::fseek(stream_, pos, SEEK_SET) != 0 || end < 0) return -1;
    if (end > INT32_MAX) return -1;
    return static_cast<int32_t>(end);
}

bool File::read(std::shared_ptr<std::vector<uint8_t>>& buffer, size_t count, size_t itemSize) {
    if (!checkOpen()) return false;
    if (itemSize != 0 && count > SIZE_MAX / itemSize) return false;
    size_t bytes = count * itemSize;
    try {
        if (!buffer) buffer = std::make_shared<std::vector<uint8_t>>();
        if (buffer->size() < bytes) buffer->resize(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (bytes == 0) return true;
    return std::fread(buffer->data(), itemSize, count, stream_) == count;
}

bool File::readLine(std::string& line, size_t maxLength) {
    line.clear();
    if (!checkOpen()) return false;
    if (maxLength < 2) return false;
    size_t limit = maxLength - 1;
    bool any = false;
    while (line.size() < limit) {
        int c = std::fgetc(stream_);
        if (c == EOF) break;
        any = true;
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (!any) return false;
    size_t lf = line.find('\n');
    if (lf != std::string::npos) {
        line.erase(lf, 1);
        if (mode_ == Text && lf > 0 && line[lf - 1] == '\r') line.erase(lf - 1, 1);
    }
    return true;
}

bool File::write(const void* data, size_t length) {
    if (!checkOpen()) return false;
    if (length == 0) return true;
    bool ok = std::fwrite(data, 1, length, stream_) == length;
    if (!ok) failed_ = true;
    return ok;
}

bool File::writeString(const std::string& text) {
    if (!checkOpen()) return false;
    return write(text.data(), text.size());
}

bool File::writeLine(const std::string& text) {
    if (!checkOpen()) return false;
    bool a = writeString(text);
    bool b = write("\n", 1);
    return a && b;
}

// Paths ------------------------------------------------------------------------

namespace {

bool existsAsIs(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

std::string lowerAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

thread_local FolderListingCache* activeListings = nullptr;

}  // namespace

// Each kept folder: the lower-cased name of every entry to its name (the first
// by name when several differ only in case).
struct FolderListingCache::Listings {
    std::map<std::string, std::map<std::string, std::string>> folders;
};

FolderListingCache::FolderListingCache() : previous_(activeListings), listings_(new Listings) {
    activeListings = this;
}

FolderListingCache::~FolderListingCache() { activeListings = previous_; }

struct FolderListingAccess {
    static std::map<std::string, std::string>* folder(const std::string& folder, bool read) {
        FolderListingCache* cache = activeListings;
        if (!cache) return nullptr;
        auto& folders = cache->listings_->folders;
        auto it = folders.find(folder);
        if (it != folders.end()) return &it->second;
        if (!read) return nullptr;
        std::map<std::string, std::string> names;
        DIR* d = ::opendir(folder.c_str());
        if (d) {
            while (dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                auto& kept = names[lowerAscii(name)];
                if (kept.empty() || name < kept) kept = name;
            }
            ::closedir(d);
        }
        ++cache->listingsRead_;
        return &folders.emplace(folder, std::move(names)).first->second;
    }
};

namespace {

// The entry of folder whose name equals want without regard to case (the first by name).
bool findNoCase(const std::string& folder, const std::string& want, std::string& found) {
    const std::string key = folder.empty() ? std::string(".") : folder;
    if (auto* names = FolderListingAccess::folder(key, true)) {
        auto it = names->find(lowerAscii(want));
        if (it == names->end()) return false;
        found = it->second;
        return true;
    }
    DIR* d = ::opendir(key.c_str());
    if (!d) return false;
    std::vector<std::string> hits;
    while (dirent* e = ::readdir(d)) {
        if (strcasecmp(e->d_name, want.c_str()) == 0) hits.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (hits.empty()) return false;
    std::sort(hits.begin(), hits.end());
    found = hits.front();
    return true;
}

// The kept listing of a path's folder, and the path's name in it.
std::map<std::string, std::string>* keptFolderOf(const std::string& resolved, std::string& name) {
    if (!activeListings) return nullptr;
    std::string p = resolved;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
    name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.empty()) return nullptr;
    return FolderListingAccess::folder(folder, false);
}

// Adds a name this thread has just created to its folder's kept listing.
void noteCreated(const std::string& resolved) {
    std::string name;
    auto* names = keptFolderOf(resolved, name);
    if (!names) return;
    auto& kept = (*names)[lowerAscii(name)];
    if (kept.empty() || name < kept) kept = name;
}

// Drops a name this thread has just deleted from its folder's kept listing.
void noteDeleted(const std::string& resolved) {
    std::string name;
    auto* names = keptFolderOf(resolved, name);
    if (!names) return;
    auto it = names->find(lowerAscii(name));
    if (it != names->end() && it->second == name) names->erase(it);
}

}  // namespace

std::string resolvePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty() || existsAsIs(p)) return p;

    // Walk the components; where one does not exist as written, look it up
    // without regard to case.
    std::string out;
    size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool lost = false;  // an earlier component was not found: keep the rest as written
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        std::string comp = p.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        std::string folder = out.empty() ? std::string(".") : out;
        if (!comp.empty() && comp != "." && comp != ".." && !lost) {
            std::string candidate = out + comp;
            if (!existsAsIs(candidate)) {
                std::string found;
                if (findNoCase(folder, comp, found)) comp = found;
                else lost = true;
            }
        }
        out += comp;
        if (next == std::string::npos) break;
        out += '/';
        pos = next + 1;
    }
    return out;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    // Counted by the names alone, before any lookup: a ".." above the folder
    // is refused even where the folders it passes through do not exist.
    int depth = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string component = name.substr(start, end - start);
        if (component == "..") {
            if (--depth < 0) return std::string();
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return folder + name;
}

bool wildcardMatch(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*" || pattern == "*") return true;
    // Iterative match with back-tracking to the last "*".
    size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    auto eq = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && eq(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // "name.*" also matches "name" without extension, as on Windows.
    if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
    return p == pattern.size();
}

// File system ------------------------------------------------------------------

bool fileExists(const std::string& path, bool filesOnly) {
    struct stat st;
    if (::stat(resolvePath(path).c_str(), &st) != 0) return false;
    return !(filesOnly && S_ISDIR(st.st_mode));
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return ::stat(resolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createDirectory(const std::string& path) {
    const std::string resolved = resolvePath(path);
    if (::mkdir(resolved.c_str(), 0777) != 0) return false;
    noteCreated(resolved);
    return true;
}

bool deleteFile(const std::string& path) {
    const std::string resolved = resolvePath(path);
    if (::unlink(resolved.c_str()) != 0) return false;
    noteDeleted(resolved);
    return true;
}

bool deleteDirectoryTree(const std::string& path) {
    std::string p = resolvePath(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (!directoryExists(p)) return false;
    std::error_code ec;
    fs::remove_all(p, ec);
    return !ec;
}

namespace {

struct Entry {
    std::string name;
    bool directory;
};

bool listFolder(const std::string& folder, std::vector<Entry>& out) {
    std::string f = resolvePath(folder);
    DIR* d = ::opendir(f.empty() ? "." : f.c_str());
    if (!d) return false;
    std::string base = f.empty() ? std::string() : f;
    if (!base.empty() && base.back() != '/') base += '/';
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        bool dir = ::stat((base + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        out.push_back({n, dir});
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

}  // namespace

bool listSubdirectories(const std::string& folder, std::vector<std::string>& names) {
    std::vector<Entry> entries;
    if (!listFolder(folder, entries)) return false;
    for (const auto& e : entries) {
        if (!e.directory) continue;
        std::string n = e.name;
        appendPathSeparator(n);
        names.push_back(n);
    }
    return true;
}

bool listFiles(const std::string& pattern, std::vector<std::string>& names) {
    names.clear();
    std::string p = pattern;
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
    std::string wild = slash == std::string::npos ? p : p.substr(slash + 1);
    std::vector<Entry> entries;
    if (!listFolder(folder, entries)) return false;
    for (const auto& e : entries) {
        if (!e.directory && wildcardMatch(wild, e.name)) names.push_back(e.name);
    }
    return !names.empty();
}

namespace {
size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }
}  // namespace

std::string fileFolder(const std::string& path) {
    size_t s = lastSeparator(path);
    return s == std::string::npos ? std::string() : path.substr(0, s + 1);
}

std::string fileBaseName(const std::string& path) {
    size_t s = lastSeparator(path);
    std::string name = s == std::string::npos ? path : path.substr(s + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string fileExtension(const std::string& path) {
    size_t s = lastSeparator(path);
    std::string name = s == std::string::npos ? path : path.substr(s + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

void appendPathSeparator(std::string& path) {
    char sep = path.find('\\') != std::string::npos ? '\\' : '/';
    if (path.empty() || path.back() != sep) path.push_back(sep);
}

void appendPathSeparator(std::u16string& path) {
    char16_t sep = path.find(u'\\') != std::u16string::npos ? u'\\' : u'/';
    if (path.empty() || path.back() != sep) path.push_back(sep);
}

std::string currentFolder() {
    std::error_code ec;
    std::string s = fs::current_path(ec).string();
    appendPathSeparator(s);
    return s;
}

std::u16string currentFolderWide() {
    std::error_code ec;
    std::u16string w = utf8ToWide(fs::current_path(ec).string());
    appendPathSeparator(w);
    return w;
}

namespace {

// The process's file-creation mask; reading it means setting it, so a batch
// reads it once rather than twice for every file.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Replaces the last six characters of name with random letters and digits.
void randomizeSuffix(std::string& name) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local uint64_t state = (static_cast<uint64_t>(::getpid()) << 32) ^
                                         static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&state));
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uint64_t bits = state >> 16;
    for (size_t i = name.size() - 6; i < name.size(); ++i, bits /= 62) name[i] = kLetters[bits % 62];
}

// Creates a new file of a name unused beside target, target + ".tmp-" and six
// characters, with the given mode (less the umask). Unlike mkstemp it creates
// the file with its final mode, which saves a chmod for nearly every file.
int createTemporary(const std::string& target, mode_t mode, std::string& name) {
    name = target + ".tmp-XXXXXX";
    for (int attempt = 0; attempt < 100; ++attempt) {
        randomizeSuffix(name);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Makes a new, hidden folder of a name unused beside target: "." + the
// target's name + ".tmp-" and six characters. Hidden, so that a listing of
// the folder it is in does not offer it while it is being filled.
bool createTemporaryFolder(const std::string& target, std::string& name) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    name = folder + "." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-XXXXXX";
    for (int attempt = 0; attempt < 100; ++attempt) {
        randomizeSuffix(name);
        if (::mkdir(name.c_str(), 0777) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Writes all of content to fd; false on a failed write.
bool writeAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A path as a batch keys its folders: "/" separators, no trailing one, and
// lower case, since the lookup of names takes no regard of case.
std::string folderKey(const std::string& path) {
    std::string key = lowerAscii(path);
    std::replace(key.begin(), key.end(), '\\', '/');
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// Writes content to a new temporary file beside target (the target's mode, or
// the umask's); its name in temporary. With sync, the data is on the disk
// before it returns. False, with nothing left behind, on failure. mask, when
// given, is the umask already read (negative: not yet).
bool writeTemporary(const std::string& target, const std::string& content, bool sync, std::string& temporary,
                    int* mask = nullptr) {
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    const mode_t wanted = replacing ? (old.st_mode & 07777) : 0666;
    std::string tmpl;
    int fd = createTemporary(target, wanted, tmpl);
    if (fd < 0) return false;
    if (replacing) {
        // A replaced file keeps its mode even where the umask would take bits away.
        int local = -1;
        int& known = mask ? *mask : local;
        if (known < 0) known = static_cast<int>(currentUmask());
        if ((wanted & ~static_cast<mode_t>(known)) != wanted) ::fchmod(fd, wanted);
    }
    bool ok = writeAll(fd, content);
    if (ok && sync && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    temporary = tmpl;
    return true;
}

bool syncFileSystem() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

// Puts a folder's entries (the renames into it) on the disk.
bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Creates a file of the name in an open folder and writes content to it;
// false, with the file removed, when that fails.
bool writeInFolder(int folder, const std::string& name, const std::string& content) {
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && writeAll(fd, content);
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) ::unlinkat(folder, name.c_str(), 0);
    return ok;
}

}  // namespace

// The system creates the names of one folder one at a time, but the rest of a
// file's creation and its write go on beside that, so two threads write the
// new folders' files in about a tenth less time than one. What waits for
// them is held to a bound, so that a batch of large files does not hold them
// all in memory at once.
struct FileBatch::Writers {
    static constexpr size_t kThreads = 2;
    static constexpr size_t kMaxWaitingBytes = 32u << 20;
    struct Job {
        int folder;
        std::string name;
        std::string content;
    };

    Writers() {
        for (size_t i = 0; i < kThreads; ++i) threads.emplace_back([this] { run(); });
    }
    ~Writers() { finish(); }

    void put(Job job) {
        std::unique_lock<std::mutex> hold(lock);
        room.wait(hold, [&] { return waitingBytes < kMaxWaitingBytes || jobs.empty(); });
        waitingBytes += job.content.size();
        jobs.push_back(std::move(job));
        ready.notify_one();
    }
    // Waits until every file handed over is written; false when one was not.
    bool drain() {
        std::unique_lock<std::mutex> hold(lock);
        done.wait(hold, [&] { return jobs.empty() && writing == 0; });
        return !failed;
    }
    bool hasFailed() {
        std::lock_guard<std::mutex> hold(lock);
        return failed;
    }
    bool finish() {
        {
            std::lock_guard<std::mutex> hold(lock);
            closing = true;
        }
        ready.notify_all();
        for (std::thread& t : threads) t.join();
        threads.clear();
        return !failed;
    }
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> hold(lock);
                ready.wait(hold, [&] { return closing || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
                waitingBytes -= job.content.size();
                ++writing;
            }
            room.notify_one();
            const bool ok = writeInFolder(job.folder, job.name, job.content);
            {
                std::lock_guard<std::mutex> hold(lock);
                if (!ok) failed = true;
                --writing;
            }
            done.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable ready, room, done;
    std::deque<Job> jobs;
    size_t waitingBytes = 0;
    size_t writing = 0;
    bool closing = false;
    bool failed = false;
    std::vector<std::thread> threads;
};

FileBatch::FileBatch() = default;

FileBatch::~FileBatch() {
    writers_.reset();
    for (const Pending& p : pending_) ::unlink(p.temporary.c_str());
    for (const NewFolder& folder : newFolders_) {
        if (folder.handle >= 0) ::close(folder.handle);
        if (!folder.outermost || folder.built.empty()) continue;
        std::error_code ec;
        fs::remove_all(folder.built, ec);
    }
}

bool FileBatch::addFolder(const std::string& path) {
    const std::string key = folderKey(path);
    if (key.empty() || newFolderIndex_.count(key)) return !key.empty();
    NewFolder folder;
    const size_t slash = key.rfind('/');
    const auto parent = slash == std::string::npos ? newFolderIndex_.end() : newFolderIndex_.find(key.substr(0, slash));
    if (parent != newFolderIndex_.end()) {
        // Inside a folder the batch makes: made in its hidden place.
        std::string name = path;
        std::replace(name.begin(), name.end(), '\\', '/');
        while (name.size() > 1 && name.back() == '/') name.pop_back();
        name = name.substr(name.rfind('/') + 1);
        const NewFolder& outer = newFolders_[parent->second];
        folder.target = outer.target + "/" + name;
        folder.built = outer.built + "/" + name;
        if (::mkdir(folder.built.c_str(), 0777) != 0) return false;
    } else {
        std::string target = resolvePath(path);
        while (target.size() > 1 && target.back() == '/') target.pop_back();
        struct stat st;
        if (::stat(target.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
        if (!createTemporaryFolder(target, folder.built)) return false;
        folder.target = target;
        folder.outermost = true;
    }
    newFolderIndex_.emplace(key, newFolders_.size());
    newFolders_.push_back(std::move(folder));
    return true;
}

bool FileBatch::addToNewFolder(NewFolder& folder, const std::string& name, const std::string& content) {
    // Nothing else can see the folder yet: each file is written under its own
    // name, relative to the open folder rather than found again by its path.
    if (folder.handle < 0) folder.handle = ::open(folder.built.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.handle < 0) return false;
    if (!writers_) writers_.reset(new Writers());
    if (writers_->hasFailed()) return false;
    const auto [it, fresh] = folder.names.emplace(lowerAscii(name), name);
    if (!fresh) {
        // A name given again (in any case) is written over, after what the
        // threads still hold for it.
        if (!writers_->drain()) return false;
        return writeInFolder(folder.handle, it->second, content);
    }
    writers_->put(Writers::Job{folder.handle, it->second, content});
    return true;
}

bool FileBatch::add(const std::string& path, const std::string& content) {
    if (!newFolders_.empty()) {
        const std::string key = folderKey(path);
        const size_t slash = key.rfind('/');
        if (slash != std::string::npos) {
            const auto folder = newFolderIndex_.find(key.substr(0, slash));
            if (folder != newFolderIndex_.end()) {
                std::string name = path;
                std::replace(name.begin(), name.end(), '\\', '/');
                return addToNewFolder(newFolders_[folder->second], name.substr(name.rfind('/') + 1), content);
            }
        }
    }
    const std::string target = resolvePath(path);
    std::string temporary;
    if (!writeTemporary(target, content, false, temporary, &umask_)) return false;
    pending_.push_back(Pending{temporary, target});
    // Later names of the batch find this one, as if it were written already.
    noteCreated(target);
    return true;
}

bool FileBatch::commit() {
    if (pending_.empty() && newFolders_.empty()) return true;
    if (writers_ && !writers_->finish()) return false;
    // One sync of the file system puts every temporary's data on the disk
    // before any name changes; after the renames only the folders they touched
    // need syncing, not the whole file system again.
    if (!syncFileSystem()) return false;
    bool ok = true;
    std::vector<std::string> folders;
    for (NewFolder& folder : newFolders_) {
        if (folder.handle >= 0) ::close(folder.handle);
        folder.handle = -1;
        if (!folder.outermost) continue;
        if (::rename(folder.built.c_str(), folder.target.c_str()) != 0) {
            ok = false;
            break;
        }
        folder.built.clear();
        noteCreated(folder.target);
        folders.push_back(fileFolder(folder.target));
    }
    size_t renamed = 0;
    for (; ok && renamed < pending_.size(); ++renamed) {
        const Pending& p = pending_[renamed];
        if (::rename(p.temporary.c_str(), p.target.c_str()) != 0) {
            ok = false;
            break;
        }
        std::string folder = fileFolder(p.target);
        if (folders.empty() || folders.back() != folder) folders.push_back(std::move(folder));
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(renamed));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) {
        if (!syncFolder(folder)) ok = false;
    }
    return ok;
}

bool writeFileWhole(const std::string& path, const std::string& content) {
    std::string target = resolvePath(path);
    std::string tmpl;
    if (!writeTemporary(target, content, true, tmpl)) return false;
    bool ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmpl.c_str());
    if (ok) noteCreated(target);
    return ok;
}

bool readFileWhole(const std::string& path, std::string& content) {
    content.clear();
    FILE* f = std::fopen(resolvePath(path).c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool copyFileWhole(const std::string& from, const std::string& to) {
    std::string content;
    if (!readFileWhole(from, content)) return false;
    return writeFileWhole(to, content);
}
