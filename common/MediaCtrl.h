#pragma once
// The media catalogue: one ".dat" description file per target, background, object
// and user sound in the media folders of the working folder, the target and object
// records those files carry, and the scoring-zone hit test.
//
// ".dat" format (little-endian; UTF-16LE text in fixed fields of 260 code units):
//   header, 1044 bytes: int32 magic 1244, path[260], name[260]
//   target record: int32 tag 1234, kind, filter category, zone count, outside value,
//                  float32 width, height (inches), text[260], then the zones:
//                  int32 value, reserved, point count, points (float32 x, y, 4 unused bytes)
//   object record: int32 first word, material, float32 width, height, text[260]
//   backgrounds and user sounds: the header alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class File;

struct MediaEntry {
    std::u16string name;
    std::u16string path;
};

struct ZonePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A closed polygon in normalised picture coordinates (0..1, y down) and its score.
struct TargetZone {
    int32_t value = 0;
    int32_t reserved = 0;
    std::vector<ZonePoint> points;
};

struct TargetRecord {
    int32_t kind = 0;
    int32_t filterCategory = 0;
    int32_t zoneCount = 0;
    int32_t outsideValue = 0;
    float width = 0.0f;   // inches
    float height = 0.0f;  // inches
    std::u16string text;
    std::vector<TargetZone> zones;
};

struct ObjectRecord {
    int32_t firstWord = 0;
    int32_t material = 0;
    float width = 0.0f;   // inches
    float height = 0.0f;  // inches
    std::u16string text;
};

class CMediaCtrl {
public:
    enum MediaType { Targets = 0, Backgrounds = 1, Objects = 2, UserSounds = 3 };
    static constexpr int kMediaTypes = 4;
    static constexpr int kKinds = 6;
    static constexpr int32_t kMagic = 1244;
    static constexpr int32_t kTargetTag = 1234;
    static constexpr size_t kTextField = 260;     // code units per text field
    static constexpr size_t kHeaderSize = 1044;
    static constexpr size_t kTargetFixedSize = 548;  // tag .. text, after the header
    static constexpr size_t kObjectSize = 536;

    // Creates the media folders, converts legacy lists, scans the folders and fills
    // the kind lists. Never fails for missing folders or files.
    static std::shared_ptr<CMediaCtrl> create();

    int count(int type) const;
    // Null when type or index is out of range.
    const MediaEntry* item(int type, int index) const;
    // Target entries of one kind (0 to 5).
    const std::vector<const MediaEntry*>& kindList(int kind) const;

    // Reads a target's ".dat": with inFolder, "<working folder>\Targets\<base name>.dat",
    // else path + ".dat". False for a missing file, a wrong magic or tag, or a record
    // that claims more zones or points than the file holds.
    static bool readTarget(const std::u16string& path, TargetRecord& record, bool inFolder);
    // The same for an object record in "Objects".
    static bool readObject(const std::u16string& path, ObjectRecord& record, bool inFolder);
    // The first zone containing (x, y): true with its index and value; otherwise
    // false with the zone count and the outside value; a null record gives -1, -1.
    static bool hitTestZones(float x, float y, const TargetRecord* record, int& zoneIndex, int& value);

    // The 1044-byte header on an open binary stream; path and name may be null.
    static bool readHeader(File& file, int32_t& magic, std::u16string* path, std::u16string* name);
    static bool writeHeader(File& file, const std::u16string& path, const std::u16string& name);

    // The course editor's build reads records only from the media folders by file
    // name, whatever inFolder says.
    static void setRecordsAlwaysInFolder(bool always);

    // Steps of create().
    bool convertLegacyList(int type, const std::u16string& listFile);
    void scanFolder(int type);
    void bucketTargets();

    CMediaCtrl(const CMediaCtrl&) = delete;
    CMediaCtrl& operator=(const CMediaCtrl&) = delete;

private:
    CMediaCtrl() = default;
    std::u16string workingFolder_;
    std::vector<MediaEntry> entries_[kMediaTypes];
    std::vector<const MediaEntry*> kinds_[kKinds];
};
