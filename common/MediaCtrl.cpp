/*
 * Keeps the catalogue of media files and reads their ".dat" records, which begin with a header of
 * magic, path and name. create() makes the folders, converts old text lists into headed records,
 * scans each folder into entries_, then sorts the targets by kind into kinds_, whose pointers
 * refer into entries_. Records are parsed from a whole file in memory through Reader, whose
 * callers check the remaining length first. readTarget() and readObject() fill records for the
 * caller, and hitTestZones() then finds the zone of a target that holds a point.
 */
#include "common/MediaCtrl.h"

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>

namespace {

// Process-wide switch that recordPath() combines with its inFolder argument; atomic so that it may
// be set while another thread reads records.
std::atomic<bool> alwaysInFolder{false};

// These three tables are indexed by media type and must keep the same order. Sounds are scanned in
// "Sounds\User", although the folder created for them is "Sounds".
const char16_t* const kScanFolder[CMediaCtrl::kMediaTypes] = {u"Targets", u"Backgrounds", u"Objects", u"Sounds\\User"};
const char16_t* const kCreateFolder[CMediaCtrl::kMediaTypes] = {u"Targets", u"Backgrounds", u"Objects", u"Sounds"};
const char16_t* const kLegacyList[CMediaCtrl::kMediaTypes] = {u"Targets\\TargetList.ini", u"Backgrounds\\BkgndList.ini",
                                                              u"Objects\\ObjectList.ini", u"Sounds\\SoundList.ini"};

std::string narrow(const std::u16string& text) { return wideToUtf8(text); }

// Legacy lists are 8-bit text that need not be UTF-8.
std::u16string widen(const std::string& text) {
    // A lone byte 0xE9 is not valid UTF-8, so such a line is taken as code page 1252 and gives
    // "é".
    return utf8ToWide(isValidUtf8(text) ? text : cp1252ToUtf8(text));
}

// The working folder without its trailing separator; empty when it cannot be
// obtained (it was removed, for instance), so that nothing is made or read at
// the file system's root in its place.
std::u16string workingFolder() {
    // The overload with an error code does not throw for a removed folder; the failure becomes the
    // empty result that callers test for.
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    if (error || current.empty()) return std::u16string();
    std::u16string folder = currentFolderWide();
    while (folder.size() > 1 && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
    return folder;
}

std::u16string join(const std::u16string& a, const std::u16string& b) { return a + u"\\" + b; }

std::u16string baseNameOf(const std::u16string& path) { return widen(fileBaseName(narrow(path))); }

// Little-endian reading from a byte buffer, bounded by its end.
class Reader {
public:
    // Keeps a reference, so the buffer must outlive the reader. int32(), float32() and text() do
    // not check the length themselves; call has() first or pass a buffer of known size.
    Reader(const std::string& bytes, size_t offset) : bytes_(bytes), pos_(offset) {}
    size_t remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
    bool has(size_t n) const { return remaining() >= n; }
    int32_t int32() {
        uint32_t v = 0;
        // The cast to uint8_t stops a signed char such as 0xFF from filling the upper bits. Bytes
        // 2C 01 00 00 give 0x12C, which is 300.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    float float32() {
        int32_t bits = int32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Collects units up to the first zero but still steps over the whole fixed-size field, so the
    // next read starts at the right place whatever the text's length.
    std::u16string text() {
        std::u16string out;
        bool ended = false;
        for (size_t i = 0; i < CMediaCtrl::kTextField; ++i) {
            char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(bytes_[pos_ + 2 * i]) |
                                                  (static_cast<uint8_t>(bytes_[pos_ + 2 * i + 1]) << 8));
            if (unit == 0) ended = true;
            if (!ended) out.push_back(unit);
        }
        pos_ += 2 * CMediaCtrl::kTextField;
        return out;
    }
    void skip(size_t n) { pos_ += n; }

private:
    const std::string& bytes_;
    size_t pos_;
};

void putInt32(std::string& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Writes exactly kTextField units, padded with zeros. Longer text is cut to kTextField - 1 units,
// so the field always ends in a zero.
void putText(std::string& out, const std::u16string& text) {
    for (size_t i = 0; i < CMediaCtrl::kTextField; ++i) {
        char16_t unit = i < text.size() && i < CMediaCtrl::kTextField - 1 ? text[i] : 0;
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    }
}

std::string headerBytes(const std::u16string& path, const std::u16string& name) {
    std::string out;
    out.reserve(CMediaCtrl::kHeaderSize);
    putInt32(out, CMediaCtrl::kMagic);
    putText(out, path);
    putText(out, name);
    return out;
}

// The header fields of the first bytes of a file, zero-filled where it is shorter.
void parseHeader(const std::string& bytes, int32_t& magic, std::u16string* path, std::u16string* name) {
    std::string header = bytes.substr(0, CMediaCtrl::kHeaderSize);
    // Padding lets the fixed-size reads below run on a short or empty file; an empty one yields
    // magic 0 and two empty texts.
    header.resize(CMediaCtrl::kHeaderSize, '\0');
    Reader r(header, 0);
    magic = r.int32();
    std::u16string p = r.text();
    std::u16string n = r.text();
    if (path) *path = p;
    if (name) *name = n;
}

// Splits a Windows path into its folder part (drive dropped) and its file name
// without extension.
void splitPath(const std::u16string& path, std::u16string& folder, std::u16string& name) {
    std::u16string rest = path;
    // "C:\Targets\deer.bmp" gives folder "\Targets\" and name "deer". The leading separator that
    // remains makes staysInside() refuse such an absolute path, while "User\horn.wav" gives
    // "User\" and "horn".
    if (rest.size() >= 2 && rest[1] == u':') rest = rest.substr(2);
    size_t sep = rest.find_last_of(u"\\/");
    folder = sep == std::u16string::npos ? std::u16string() : rest.substr(0, sep + 1);
    std::u16string file = sep == std::u16string::npos ? rest : rest.substr(sep + 1);
    // Only the last extension goes: "deer.old.bmp" becomes "deer.old".
    size_t dot = file.rfind(u'.');
    name = dot == std::u16string::npos ? file : file.substr(0, dot);
}

// A list line may only name files below the media folder.
bool staysInside(const std::u16string& folder, const std::u16string& name) {
    if (!folder.empty() && (folder[0] == u'\\' || folder[0] == u'/')) return false;
    // Any ".." is refused, even inside a longer name such as "a..b", which keeps the test simple
    // at the cost of a few harmless names.
    if (folder.find(u"..") != std::u16string::npos || name.find(u"..") != std::u16string::npos) return false;
    return !name.empty();
}

std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string token;
    for (char c : line) {
        // Blanks are not separators, so names may contain them, and runs of separators yield no
        // empty tokens: "Big Deer","deer.bmp" in quotes gives the two tokens Big Deer and
        // deer.bmp.
        if (c == '"' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
            if (!token.empty()) out.push_back(token);
            token.clear();
        } else {
            token.push_back(c);
        }
    }
    if (!token.empty()) out.push_back(token);
    return out;
}

// The record file of a media path; empty when it lies in a media folder of a
// working folder that cannot be obtained.
std::string recordPath(const std::u16string& path, const char16_t* folder, bool inFolder) {
    // In folder mode only the base name of the path counts, so its own folder part is ignored;
    // otherwise ".dat" is appended to the path as given.
    if (inFolder || alwaysInFolder.load()) {
        std::u16string working = workingFolder();
        if (working.empty()) return std::string();
        return narrow(join(join(working, folder), baseNameOf(path)) + u".dat");
    }
    return narrow(path + u".dat");
}

}  // namespace

std::shared_ptr<CMediaCtrl> CMediaCtrl::create() {
    std::shared_ptr<CMediaCtrl> media(new (std::nothrow) CMediaCtrl());
    if (!media) return media;
    media->workingFolder_ = workingFolder();
    // Without a working folder there are no media folders to make, convert or scan.
    if (media->workingFolder_.empty()) return media;
    // The order of the steps matters: conversion writes into these folders, and the scan must come
    // after it to pick up the converted records in the same run.
    for (int type = 0; type < kMediaTypes; ++type) createDirectory(narrow(join(media->workingFolder_, kCreateFolder[type])));
    for (int type = 0; type < kMediaTypes; ++type) {
        std::u16string list = join(media->workingFolder_, kLegacyList[type]);
        if (!fileExists(narrow(kLegacyList[type]), true)) continue;
        // The list is removed only after a conversion that could open it, so an unopened list is
        // tried again at the next start.
        if (media->convertLegacyList(type, list)) deleteFile(narrow(list));
    }
    for (int type = 0; type < kMediaTypes; ++type) media->scanFolder(type);
    // Must follow the scan, because it stores pointers to elements of entries_[Targets] that a
    // later push_back could invalidate.
    media->bucketTargets();
    return media;
}

int CMediaCtrl::count(int type) const {
    if (type < 0 || type >= kMediaTypes) return 0;
    return static_cast<int>(entries_[type].size());
}

// The pointer refers into entries_, so it lasts only as long as this object and until that list
// grows.
const MediaEntry* CMediaCtrl::item(int type, int index) const {
    if (type < 0 || type >= kMediaTypes || index < 0 || index >= count(type)) return nullptr;
    return &entries_[type][static_cast<size_t>(index)];
}

const std::vector<const MediaEntry*>& CMediaCtrl::kindList(int kind) const {
    // Static, so that the reference returned for an unknown kind stays valid after the call.
    static const std::vector<const MediaEntry*> none;
    if (kind < 0 || kind >= kKinds) return none;
    return kinds_[kind];
}

bool CMediaCtrl::convertLegacyList(int type, const std::u16string& listFile) {
    if (type < 0 || type >= kMediaTypes || workingFolder_.empty()) return false;
    std::shared_ptr<File> list = File::create();
    if (!list || !list->openRead(narrow(listFile), File::Text)) return false;

    std::string line;
    while (list->readLine(line, 256)) {
        std::vector<std::string> parts = tokens(line);
        if (parts.empty()) continue;
        if (parts[0] == "*END") break;
        if (parts.size() < 2) continue;
        std::u16string name = widen(parts[0]);
        std::u16string path = widen(parts[1]);
        std::u16string folder, file;
        splitPath(path, folder, file);
        // Tested before any file name is built from the line, since the writes below use these
        // parts directly.
        if (!staysInside(folder, file)) continue;

        // These types have no data besides the header, so the record is written afresh. The list's
        // subfolder is kept: "User\horn.wav" becomes "Sounds\User\horn.dat", where scanFolder()
        // looks.
        if (type == Backgrounds || type == UserSounds) {
            const char16_t* media = type == Backgrounds ? u"Backgrounds" : u"Sounds";
            std::u16string dat = join(join(workingFolder_, media), folder + file + u".dat");
            writeFileWhole(narrow(dat), headerBytes(path, name));
        } else {
            const char16_t* media = type == Targets ? u"Targets" : u"Objects";
            std::string dat = narrow(join(join(workingFolder_, media), file + u".dat"));
            std::string old;
            // Targets and objects have a body that the list cannot supply, so a line without an
            // existing record is skipped. The header goes in front of that body.
            if (!readFileWhole(dat, old)) continue;
            int32_t magic = 0;
            if (old.size() >= 4) parseHeader(old, magic, nullptr, nullptr);
            // A record that already carries the magic is left alone; a second header would shift
            // its body and make it unreadable.
            if (old.size() >= 4 && magic == kMagic) continue;
            writeFileWhole(dat, headerBytes(path, name) + old);
        }
    }
    list->close();
    return true;
}

void CMediaCtrl::scanFolder(int type) {
    // Appends without clearing, so a second call for the same type would list its files again.
    if (type < 0 || type >= kMediaTypes || workingFolder_.empty()) return;
    std::vector<std::string> names;
    listFiles(narrow(join(join(workingFolder_, kScanFolder[type]), u"*.dat")), names);
    for (const std::string& name : names) {
        std::shared_ptr<File> file = File::create();
        if (!file || !file->openRead(narrow(kScanFolder[type]) + "\\" + name, File::Binary)) continue;
        int32_t magic = 0;
        MediaEntry entry;
        readHeader(*file, magic, &entry.path, &entry.name);
        file->close();
        entries_[type].push_back(entry);
    }
}

void CMediaCtrl::bucketTargets() {
    for (auto& list : kinds_) list.clear();
    for (const MediaEntry& entry : entries_[Targets]) {
        std::string bytes;
        if (!readFileWhole(narrow(join(join(workingFolder_, u"Targets"), baseNameOf(entry.path)) + u".dat"), bytes))
            continue;
        int32_t magic = 0;
        parseHeader(bytes, magic, nullptr, nullptr);
        // The 8 bytes after the header are the tag and the kind read below.
        if (magic != kMagic || bytes.size() < kHeaderSize + 8) continue;
        Reader r(bytes, kHeaderSize);
        r.int32();  // tag
        int32_t kind = r.int32();
        // A kind outside the range goes into no bucket, but the target stays in entries_ and
        // reachable through item().
        if (kind >= 0 && kind < kKinds) kinds_[kind].push_back(&entry);
    }
}

bool CMediaCtrl::readTarget(const std::u16string& path, TargetRecord& record, bool inFolder) {
    // Cleared first and set again only after the whole file has parsed, so a failed read leaves no
    // zones and a zero size. The kind, category, outside value and text may already have changed
    // by then.
    record.zones.clear();
    record.zoneCount = 0;
    record.width = 0.0f;
    record.height = 0.0f;

    std::string file = recordPath(path, u"Targets", inFolder);
    std::string bytes;
    if (file.empty() || !readFileWhole(file, bytes)) return false;
    // Needed before parseHeader(), which would hide the shortage by filling with zeros.
    if (bytes.size() < kHeaderSize) {
        Log::error("Target record %s is shorter than its header.", file.c_str());
        return false;
    }
    int32_t magic = 0;
    parseHeader(bytes, magic, nullptr, nullptr);
    // A missing file or a foreign magic or tag fails without a log entry; only a record cut short
    // or with impossible counts is logged.
    if (magic != kMagic) return false;
    Reader r(bytes, kHeaderSize);
    if (!r.has(4)) {
        Log::error("Target record %s ends before its record.", file.c_str());
        return false;
    }
    if (r.int32() != kTargetTag) return false;
    // The tag's 4 bytes are already consumed, hence the subtraction.
    if (!r.has(kTargetFixedSize - 4)) {
        Log::error("Target record %s ends before its record.", file.c_str());
        return false;
    }
    record.kind = r.int32();
    record.filterCategory = r.int32();
    int32_t zoneCount = r.int32();
    record.outsideValue = r.int32();
    float width = r.float32();
    float height = r.float32();
    record.text = r.text();

    // Every zone takes at least 12 bytes, every point 12: a count the file
    // cannot hold is refused before anything is allocated for it.
    if (zoneCount > 0 && static_cast<uint64_t>(zoneCount) * 12u > r.remaining()) {
        Log::error("Target record %s claims %d zones, more than the file holds.", file.c_str(), zoneCount);
        return false;
    }
    std::vector<TargetZone> zones;
    for (int32_t z = 0; z < zoneCount; ++z) {
        // Checked again for each zone, because the points of earlier zones have used up part of
        // what the count test saw.
        if (!r.has(12)) {
            Log::error("Target record %s ends inside zone %d.", file.c_str(), z);
            return false;
        }
        TargetZone zone;
        zone.value = r.int32();
        zone.reserved = r.int32();
        int32_t points = r.int32();
        if (points > 0 && static_cast<uint64_t>(points) * 12u > r.remaining()) {
            Log::error("Target record %s claims %d points in zone %d, more than the file holds.", file.c_str(),
                       points, z);
            return false;
        }
        for (int32_t p = 0; p < points; ++p) {
            ZonePoint point;
            point.x = r.float32();
            point.y = r.float32();
            // Each point takes 12 bytes on disk; the third word is not kept.
            r.skip(4);
            zone.points.push_back(point);
        }
        zones.push_back(std::move(zone));
    }
    record.zoneCount = zoneCount;
    record.width = width;
    record.height = height;
    record.zones = std::move(zones);
    return true;
}

bool CMediaCtrl::readObject(const std::u16string& path, ObjectRecord& record, bool inFolder) {
    std::string file = recordPath(path, u"Objects", inFolder);
    std::string bytes;
    if (file.empty() || !readFileWhole(file, bytes)) return false;
    if (bytes.size() < kHeaderSize) {
        Log::error("Object record %s is shorter than its header.", file.c_str());
        return false;
    }
    int32_t magic = 0;
    parseHeader(bytes, magic, nullptr, nullptr);
    if (magic != kMagic) return false;
    Reader r(bytes, kHeaderSize);
    // One test covers all the fields below, so on failure the caller's record is unchanged, unlike
    // in readTarget().
    if (!r.has(kObjectSize)) {
        Log::error("Object record %s ends before its record.", file.c_str());
        return false;
    }
    record.firstWord = r.int32();
    record.material = r.int32();
    record.width = r.float32();
    record.height = r.float32();
    record.text = r.text();
    return true;
}

// Adds up the angles under which the point sees each edge. From (1, 1) the four edges of the
// square (0, 0) to (2, 2) span 90 degrees each, in total 2 pi, whereas from a point outside they
// cancel to 0. The first zone that matches wins, so order decides where zones overlap.
bool CMediaCtrl::hitTestZones(float x, float y, const TargetRecord* record, int& zoneIndex, int& value) {
    if (!record) {
        zoneIndex = -1;
        value = -1;
        return false;
    }
    const double pi = static_cast<double>(3.14159274f);  // single-precision pi
    const double twoPi = 6.283185307179586;
    for (size_t z = 0; z < record->zones.size(); ++z) {
        const std::vector<ZonePoint>& pts = record->zones[z].points;
        if (pts.empty()) continue;
        double sum = 0.0;
        for (size_t j = 0; j < pts.size(); ++j) {
            // The modulo closes the outline by joining the last point to the first.
            const ZonePoint& next = pts[(j + 1) % pts.size()];
            const ZonePoint& here = pts[j];
            double a = std::atan2(static_cast<double>(next.y) - y, static_cast<double>(next.x) - x);
            double b = std::atan2(static_cast<double>(here.y) - y, static_cast<double>(here.x) - x);
            // Directions jump at 180 degrees: from 170 to -170 the raw difference is -340, which
            // the loops below bring back to the true turn of 20.
            double d = a - b;
            while (d > pi) d -= twoPi;
            while (d < -pi) d += twoPi;
            sum += d;
        }
        // The limit lies halfway between 0 and 2 pi, and the absolute value accepts outlines drawn
        // in either direction.
        if (std::fabs(sum) >= pi) {
            zoneIndex = static_cast<int>(z);
            value = record->zones[z].value;
            return true;
        }
    }
    // A miss gives the index just past the last zone, which tells it apart from the -1 of a null
    // record.
    zoneIndex = record->zoneCount;
    value = record->outsideValue;
    return false;
}

// The fields are filled even when the read falls short; the return value alone tells whether the
// header was complete.
bool CMediaCtrl::readHeader(File& file, int32_t& magic, std::u16string* path, std::u16string* name) {
    std::shared_ptr<std::vector<uint8_t>> buffer = std::make_shared<std::vector<uint8_t>>(kHeaderSize, 0);
    bool complete = file.read(buffer, kHeaderSize, 1);
    std::string bytes(buffer->begin(), buffer->end());
    parseHeader(bytes, magic, path, name);
    return complete;
}

bool CMediaCtrl::writeHeader(File& file, const std::u16string& path, const std::u16string& name) {
    std::string bytes = headerBytes(path, name);
    return file.write(bytes.data(), bytes.size());
}

// Affects later readTarget() and readObject() calls on every instance; the folder scan does not
// consult it.
void CMediaCtrl::setRecordsAlwaysInFolder(bool always) { alwaysInFolder.store(always); }
