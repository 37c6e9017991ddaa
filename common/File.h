#pragma once
// Files, folders and paths. Paths use "\" or "/"; every file-system call goes
// through resolvePath, which turns "\" into "/" and, where a name does not
// exist as written, looks it up again without regard to case.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class File {
public:
    enum Mode { Text = 0, Binary = 1 };

    static std::shared_ptr<File> create();
    ~File();

    bool openWrite(const std::string& path, int mode);
    bool openRead(const std::string& path, int mode);
    // Closes an open stream; false when flushing or closing failed (or none was open).
    bool close();
    bool isOpen() const { return stream_ != nullptr; }
    // Flushes the stream and has the system put the file's data on the disk
    // (before a rename makes it the file of record); false when either fails.
    bool sync();
    // Length in bytes; -1 on a seek failure, 0 on a closed File.
    int32_t size();
    // Allocates buffer (count * itemSize) when it is empty, then reads count items.
    bool read(std::shared_ptr<std::vector<uint8_t>>& buffer, size_t count, size_t itemSize);
    // Reads at most maxLength - 1 bytes up to and including a line feed; the line
    // feed (and a carriage return before it, in text mode) is removed.
    bool readLine(std::string& line, size_t maxLength);
    bool write(const void* data, size_t length);
    bool writeString(const std::string& text);
    bool writeLine(const std::string& text);

private:
    File() = default;
    bool openStream(const std::string& path, const char* how, int mode);
    bool checkOpen() const;

    FILE* stream_ = nullptr;
    int mode_ = Text;
    bool failed_ = false;  // a write failed since opening
};

// Path rules -----------------------------------------------------------------

// "\" to "/"; a path that does not exist as written is looked up again one
// component at a time without regard to case. Returns the path to use.
std::string resolvePath(const std::string& path);
// While one is alive on a thread, the case-insensitive lookup of resolvePath
// reads each folder's listing once and keeps it, and the files and folders
// that this thread creates are added to the kept listings; without it, each
// lookup reads the folder again. For work that creates many files in a few
// folders (an archive import), where a listing per file would cost the square
// of the files. The folders must not change behind its back while it lives.
class FolderListingCache {
public:
    FolderListingCache();
    ~FolderListingCache();
    FolderListingCache(const FolderListingCache&) = delete;
    FolderListingCache& operator=(const FolderListingCache&) = delete;
    // How many folder listings were read while it lived (tests).
    size_t listingsRead() const { return listingsRead_; }

private:
    friend struct FolderListingAccess;
    FolderListingCache* previous_;
    size_t listingsRead_ = 0;
    struct Listings;
    std::unique_ptr<Listings> listings_;
};

// The path of a file or folder that a data file names inside one folder of
// the data tree ("Media/", "Targets/"...): folder + name as written, or empty
// when the name climbs out of the folder through "..", so that the file is
// taken as missing. Course files come from archives and other machines; what
// they name must not reach beyond the folders the system reads them in.
std::string pathInFolder(const std::string& folder, const std::string& name);

// Windows-style wildcard match of a file name: "*", "?", "*.*" matches every name,
// no regard to case.
bool wildcardMatch(const std::string& pattern, const std::string& name);

// File system ----------------------------------------------------------------
bool fileExists(const std::string& path, bool filesOnly = true);
bool directoryExists(const std::string& path);
bool createDirectory(const std::string& path);
bool deleteFile(const std::string& path);
bool deleteDirectoryTree(const std::string& path);
// Appends the names of the folder's subdirectories, each with a separator, sorted by name.
bool listSubdirectories(const std::string& folder, std::vector<std::string>& names);
// Clears names, then lists the non-directory entries matching the pattern
// (folder part + wildcard), sorted by name; false when nothing matches.
bool listFiles(const std::string& pattern, std::vector<std::string>& names);
std::string fileFolder(const std::string& path);
std::string fileBaseName(const std::string& path);
std::string fileExtension(const std::string& path);
void appendPathSeparator(std::string& path);
void appendPathSeparator(std::u16string& path);
std::string currentFolder();
std::u16string currentFolderWide();

// Whole-file writes: the content goes to a temporary name in the same folder and
// is renamed over the target only when every write and the close succeeded.
// Text mode writes LF line ends as they are. False (target untouched) on failure.
bool writeFileWhole(const std::string& path, const std::string& content);
// Many files written whole as one batch, for work that writes thousands of
// them (an archive import), where a sync of each file would cost more than all
// the rest: add() writes each to a temporary name beside its target; commit()
// has the system put them all on the disk at once and only then renames each
// over its target, so a target holds its old content or its whole new one.
// A folder that does not exist yet is made with the batch: it is built under a
// hidden name beside its place, its files are written into it under their own
// names, and commit() renames it into place whole, one rename for all of them.
// Those files are written by two threads of the batch, so a failure to write
// one may be told by a later add() or by commit().
// Temporaries and folders not committed are removed with the batch.
class FileBatch {
public:
    FileBatch();
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;
    // False (nothing left behind for this file) when it cannot be written.
    bool add(const std::string& path, const std::string& content);
    // A folder for the batch's files: nothing to do when it exists already;
    // false when it cannot be made (the folder it goes in is missing).
    bool addFolder(const std::string& path);
    // False when the data cannot be synced or a rename fails; the files and
    // folders renamed before such a rename stay.
    bool commit();

private:
    struct Pending {
        std::string temporary;
        std::string target;
    };
    // A folder the batch makes; the outermost of them are built under a
    // hidden name and the others inside them.
    struct NewFolder {
        std::string target;   // its place
        std::string built;    // where it is until the commit; empty once renamed
        bool outermost = false;
        int handle = -1;      // the open folder its files are created in
        std::map<std::string, std::string> names;  // the files written in it, by lower-cased name
    };
    bool addToNewFolder(NewFolder& folder, const std::string& name, const std::string& content);
    // The threads that write the files of the new folders.
    struct Writers;

    std::vector<Pending> pending_;
    std::vector<NewFolder> newFolders_;
    std::map<std::string, size_t> newFolderIndex_;  // lower-cased path as given, to newFolders_
    int umask_ = -1;  // read once for the batch
    std::unique_ptr<Writers> writers_;
};

// Reads a whole file; false when it cannot be opened or read.
bool readFileWhole(const std::string& path, std::string& content);
// Copies a file through writeFileWhole.
bool copyFileWhole(const std::string& from, const std::string& to);
