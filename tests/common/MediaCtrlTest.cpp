// The media catalogue, its records and the zone hit test.
#include "common/File.h"
#include "common/MediaCtrl.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Little-endian record bytes for hand-made and hand-broken ".dat" files.
struct Bytes {
    std::string b;
    // Writes the lowest byte first whatever the byte order of the host. Going through uint32_t
    // makes the shifts well defined for negative values: -1 gives four 0xFF bytes.
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // Copies the bit pattern and does not convert the number, so 12.0f is stored as its IEEE bytes
    // and not as the integer 12.
    Bytes& f32(float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return i32(v);
    }
    // A text field has a fixed size of 260 UTF-16 units, or 520 bytes, padded with zeros. A text
    // of 260 units or more fills the field and leaves no terminator.
    Bytes& text(const std::u16string& t) {
        for (size_t i = 0; i < 260; ++i) {
            char16_t u = i < t.size() ? t[i] : 0;
            b.push_back(static_cast<char>(u & 0xFF));
            b.push_back(static_cast<char>(u >> 8));
        }
        return *this;
    }
    // The header takes 4 + 520 + 520 = 1044 bytes, the size the cases compare with kHeaderSize.
    Bytes& header(const std::u16string& path, const std::u16string& name, int32_t magic = 1244) {
        return i32(magic).text(path).text(name);
    }
    // Target record after the header: tag, kind, category, count, outside, size, text.
    Bytes& target(int32_t zones, int32_t outside, int32_t kind = 0, int32_t tag = 1234) {
        return i32(tag).i32(kind).i32(2).i32(zones).i32(outside).f32(12).f32(24).text(u"note");
    }
    // A zone has 12 bytes of value, reserved word and point count, followed by 12 bytes for each
    // point: x, y and a third word, here -1.
    Bytes& zone(int32_t value, const std::vector<std::pair<float, float>>& points) {
        i32(value).i32(77).i32(static_cast<int32_t>(points.size()));
        for (auto& p : points) f32(p.first).f32(p.second).i32(-1);
        return *this;
    }
};

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override { resetLog(); }
    void TearDown() override {
        // The flag is static and would otherwise change how the following cases find their
        // records.
        CMediaCtrl::setRecordsAlwaysInFolder(false);
        resetLog();
    }
    TempDir dir;
    // Needs dir for its path, so it must be declared after it. It is also destroyed first, which
    // leaves the folder before dir goes away.
    ScopedCwd cwd{dir.path()};
};

TEST_F(MediaTest, AnEmptyWorkingFolderGainsTheMediaFolders) {
    auto media = CMediaCtrl::create();
    ASSERT_TRUE(media);
    for (const char* f : {"Targets", "Backgrounds", "Objects", "Sounds"}) EXPECT_TRUE(fs::is_directory(f)) << f;
    // The folder for user sounds is not created, and its absence must not be logged as an error
    // either.
    EXPECT_FALSE(fs::exists("Sounds/User"));
    for (int t = 0; t < CMediaCtrl::kMediaTypes; ++t) EXPECT_EQ(media->count(t), 0);
    // Index 0 of an empty list, a negative index and an unknown type all give null, so callers can
    // probe without checking the range first.
    EXPECT_EQ(media->item(0, 0), nullptr);
    EXPECT_EQ(media->item(0, -1), nullptr);
    EXPECT_EQ(media->item(7, 0), nullptr);
    EXPECT_FALSE(logContains("Error: "));
}

TEST_F(MediaTest, AWorkingFolderThatIsGoneMakesNothingElsewhere) {
    // Folders that already exist at the root are not ours to judge.
    std::vector<std::string> checked;
    // Without a current folder, an empty base joined with "/Targets" would name a folder at the
    // root of the file system. Only names that are free beforehand can show such a slip.
    for (const char* f : {"/Targets", "/Backgrounds", "/Objects", "/Sounds"})
        if (!fs::exists(f)) checked.push_back(f);
    fs::create_directories("gone");
    writeText("gone/Targets/X.dat", Bytes().header(u"Targets\\X.png", u"X").target(0, 1).b);
    std::shared_ptr<CMediaCtrl> media;
    TargetRecord r;
    // Starts as true, so the check below passes only if readTarget really returned false.
    bool read = true;
    {
        ScopedCwd inside(dir.file("gone"));
        // The process now stands in a folder that no longer exists. The inner ScopedCwd ends with
        // this block, so the checks run from a valid folder again.
        fs::remove_all(dir.file("gone"));
        media = CMediaCtrl::create();
        read = CMediaCtrl::readTarget(u"X", r, true);
    }
    ASSERT_TRUE(media);
    for (int t = 0; t < CMediaCtrl::kMediaTypes; ++t) EXPECT_EQ(media->count(t), 0);
    EXPECT_FALSE(read);
    for (const std::string& f : checked) EXPECT_FALSE(fs::exists(f)) << f;
}

TEST_F(MediaTest, FoldersAreScannedIntoEntriesAndKinds) {
    writeText("Targets/A.dat", Bytes().header(u"Targets\\A.png", u"Alpha").target(0, 0, 2).b);
    writeText("Targets/B.dat", Bytes().header(u"Targets\\B.png", u"Bravo").target(0, 0, 9).b);
    // Right kind but wrong magic: the scan lists it by its header, while the kind list, which
    // needs a valid record, leaves it out.
    writeText("Targets/C.dat", Bytes().header(u"Targets\\C.png", u"Charlie", 99).target(0, 0, 2).b);
    writeText("Targets/notes.txt", "not a record");
    // The length 6 is given because the text holds zero bytes, at which a plain literal would end.
    // The file stops after three of the path's 260 units, so the path reads "Sou" and the name is
    // empty.
    writeText("Sounds/User/Short.dat", Bytes().i32(1244).b + std::string("S\0o\0u\0", 6));
    auto media = CMediaCtrl::create();
    ASSERT_EQ(media->count(CMediaCtrl::Targets), 3);
    EXPECT_EQ(media->item(0, 0)->name, u"Alpha");
    EXPECT_EQ(media->item(0, 0)->path, u"Targets\\A.png");
    EXPECT_EQ(media->item(0, 2)->name, u"Charlie") << "the scan does not test the magic";
    EXPECT_EQ(media->item(0, 3), nullptr);
    ASSERT_EQ(media->kindList(2).size(), 1u) << "kind 9 and a wrong magic are in no kind list";
    EXPECT_EQ(media->kindList(2)[0]->name, u"Alpha");
    ASSERT_EQ(media->count(CMediaCtrl::UserSounds), 1);
    EXPECT_EQ(media->item(3, 0)->path, u"Sou") << "a short header gives cut strings";
    EXPECT_EQ(media->item(3, 0)->name, u"");
}

// Converting puts a header built from the list line in front of the old record bytes. The list
// covers a bare and a quoted line, a line without a path, the end mark and a line after it. Ghost
// and Lonely have no record file and must not gain an entry.
TEST_F(MediaTest, LegacyListsBecomeRecordsOnceAndAreDeleted) {
    const std::string body = Bytes().target(0, 3).b;  // an old record: no header yet
    writeText("Targets/B27.dat", body);
    writeText("Targets/TargetList.ini",
              "B27,Targets\\B27.png\n\"Ghost\",\"Targets\\Ghost.png\"\nLonely\n*END\nLate,Targets\\Late.png\n");
    writeText("Targets/Late.dat", body);
    // A tab separates as well as a comma. Unlike the targets above, Forest has no record
    // beforehand, so the conversion creates one. The other three paths climb out, name a drive or
    // start at a root.
    writeText("Backgrounds/BkgndList.ini",
              "Forest\tForest.jpg\nEvil,..\\..\\evil.jpg\nAbsolute,C:\\Windows\\x.jpg\nRooted,\\x.jpg\n");
    writeText("Sounds/SoundList.ini", "Ding,User\\Ding.wav\n");
    // create() does not make this folder, and the converted sound record needs it.
    fs::create_directories("Sounds/User");

    auto media = CMediaCtrl::create();
    EXPECT_FALSE(fs::exists("Targets/TargetList.ini"));
    EXPECT_FALSE(fs::exists("Backgrounds/BkgndList.ini"));
    EXPECT_FALSE(fs::exists("Sounds/SoundList.ini"));

    std::string converted = readText("Targets/B27.dat");
    EXPECT_EQ(converted.size(), CMediaCtrl::kHeaderSize + body.size());
    EXPECT_EQ(converted.substr(CMediaCtrl::kHeaderSize), body);
    EXPECT_EQ(readText("Targets/Late.dat"), body) << "*END stops the conversion";
    // The two are B27 and the unconverted Late.dat, which the scan lists without testing its first
    // word.
    ASSERT_EQ(media->count(CMediaCtrl::Targets), 2);
    EXPECT_EQ(media->item(0, 0)->name, u"B27");
    EXPECT_EQ(media->item(0, 0)->path, u"Targets\\B27.png");

    ASSERT_EQ(media->count(CMediaCtrl::Backgrounds), 1) << "paths leaving the folder are refused";
    EXPECT_EQ(media->item(1, 0)->name, u"Forest");
    EXPECT_EQ(media->item(1, 0)->path, u"Forest.jpg");
    EXPECT_FALSE(fs::exists(dir.file("evil.dat")));
    // From inside Backgrounds, "..\..\evil" leads to the parent of the temporary folder; the line
    // above covers a climb of only one level.
    EXPECT_FALSE(fs::exists(dir.file("../evil.dat")));
    ASSERT_EQ(media->count(CMediaCtrl::UserSounds), 1);
    EXPECT_EQ(media->item(3, 0)->path, u"User\\Ding.wav");

    // A second conversion leaves a current record alone.
    writeText("Targets/TargetList.ini", "B27,Targets\\B27.png\n");
    CMediaCtrl::create();
    // A second header would make the file 1044 bytes longer. The record is recognised as current
    // and left alone, yet the list is deleted all the same.
    EXPECT_EQ(readText("Targets/B27.dat"), converted);
    EXPECT_FALSE(fs::exists("Targets/TargetList.ini"));
}

TEST_F(MediaTest, LegacyTokensKeepBlanksAndTargetPathsMayNotLeaveTheFolder) {
    const std::string body = Bytes().target(0, 3).b;
    writeText("Targets/B27.dat", body);
    writeText("Targets/Up.dat", body);
    // The first path would lead back into Targets, but any ".." is enough to refuse it. In the
    // second line the name is "B 27" while the record is B27.dat, so the record is found through
    // the path and not through the name.
    writeText("Targets/TargetList.ini", "Up,..\\Targets\\Up.png\nB 27, Targets\\B27.png\n");
    auto media = CMediaCtrl::create();
    EXPECT_EQ(readText("Targets/Up.dat"), body) << "a path with \"..\" is refused";
    ASSERT_EQ(media->count(CMediaCtrl::Targets), 2);
    const MediaEntry* b27 = media->item(0, 0);
    EXPECT_EQ(b27->name, u"B 27") << "a blank is no separator";
    EXPECT_EQ(b27->path, u" Targets\\B27.png");
    EXPECT_EQ(readText("Targets/B27.dat").substr(CMediaCtrl::kHeaderSize), body);
}

// The zones overlap on purpose: the square covers the whole U, so a point in the U lies in both
// and the lower index must win. The third zone has no points and can never be hit.
TEST_F(MediaTest, TargetRecordsReadZonesAndTheHitTestFindsTheFirst) {
    // Zone 0: a concave "U"; zone 1: a square overlapping it.
    writeText("Targets/U.dat", Bytes()
                                   .header(u"Targets\\U.png", u"U")
                                   .target(3, 4)
                                   .zone(10, {{0.1f, 0.1f}, {0.3f, 0.1f}, {0.3f, 0.6f}, {0.7f, 0.6f}, {0.7f, 0.1f},
                                              {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}})
                                   .zone(7, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
                                   .zone(99, {})
                                   .b);
    TargetRecord r;
    // With the in-folder flag, only "U" is taken from the path: the folder before it is dropped,
    // and the extension gives way to ".dat" inside Targets.
    ASSERT_TRUE(CMediaCtrl::readTarget(u"anything\\U.png", r, true));
    EXPECT_EQ(r.zoneCount, 3);
    EXPECT_EQ(r.outsideValue, 4);
    EXPECT_EQ(r.filterCategory, 2);
    EXPECT_FLOAT_EQ(r.width, 12.0f);
    EXPECT_FLOAT_EQ(r.height, 24.0f);
    EXPECT_EQ(r.text, u"note");
    ASSERT_EQ(r.zones.size(), 3u);
    EXPECT_EQ(r.zones[0].reserved, 77);
    ASSERT_EQ(r.zones[0].points.size(), 8u);
    EXPECT_FLOAT_EQ(r.zones[0].points[3].x, 0.7f);

    struct Probe {
        float x, y;
        bool hit;
        int index, value;
    } probes[] = {
        {0.2f, 0.5f, true, 0, 10},   // in the U's left arm
        {0.5f, 0.8f, true, 0, 10},   // in its base
        {0.5f, 0.3f, true, 1, 7},    // in the notch: outside the U, inside the square
        {0.95f, 0.5f, true, 1, 7},   // only in the square
        {1.5f, 0.5f, false, 3, 4},   // in no zone: zone count and outside value
    };
    for (const Probe& p : probes) {
        // -5 is a value that no result uses, so an output left unset would show up.
        int index = -5, value = -5;
        EXPECT_EQ(CMediaCtrl::hitTestZones(p.x, p.y, &r, index, value), p.hit) << p.x << "," << p.y;
        EXPECT_EQ(index, p.index) << p.x << "," << p.y;
        EXPECT_EQ(value, p.value) << p.x << "," << p.y;
    }
    int index = 0, value = 0;
    // Without a record there is neither a zone count nor an outside value to report, so both
    // outputs become -1.
    EXPECT_FALSE(CMediaCtrl::hitTestZones(0.5f, 0.5f, nullptr, index, value));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(value, -1);

    // Reading again replaces the zones; a record without zones always misses.
    writeText("Targets/U.dat", Bytes().header(u"", u"").target(0, 6).b);
    ASSERT_TRUE(CMediaCtrl::readTarget(u"U", r, true));
    EXPECT_TRUE(r.zones.empty());
    EXPECT_FALSE(CMediaCtrl::hitTestZones(0.5f, 0.5f, &r, index, value));
    // A miss reports the zone count as its index, which is 0 for a record without zones. A caller
    // must look at the return value, since 0 is also the index of a first zone.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(logContains("Error: "));
}

TEST_F(MediaTest, RecordPathsFollowTheInFolderFlag) {
    writeText("Elsewhere/T.dat", Bytes().header(u"", u"").target(0, 1).b);
    TargetRecord r;
    // Without the flag the folder in the path is kept, so this reads Elsewhere/T.dat; with it the
    // same path means Targets/T.dat, which does not exist yet.
    EXPECT_TRUE(CMediaCtrl::readTarget(u"Elsewhere\\T", r, false));
    EXPECT_FALSE(CMediaCtrl::readTarget(u"Elsewhere\\T", r, true));
    CMediaCtrl::setRecordsAlwaysInFolder(true);
    // The static setting overrides the false passed here, so the call fails until Targets/T.dat is
    // written.
    EXPECT_FALSE(CMediaCtrl::readTarget(u"Elsewhere\\T", r, false));
    writeText("Targets/T.dat", Bytes().header(u"", u"").target(0, 1).b);
    EXPECT_TRUE(CMediaCtrl::readTarget(u"Elsewhere\\T", r, false));
}

struct BrokenCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string bytes;
    bool logged;  // refused with a log entry (else refused silently)
};

class BrokenTargets : public MediaTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTargets, AreRefused) {
    writeText("Targets/X.dat", GetParam().bytes);
    TargetRecord r;
    // A leftover zone from an earlier read must be gone after a refusal, or a caller could go on
    // to hit-test old data.
    r.zones.push_back(TargetZone{});
    EXPECT_FALSE(CMediaCtrl::readTarget(u"X", r, true));
    EXPECT_TRUE(r.zones.empty());
    EXPECT_EQ(r.zoneCount, 0);
    // A file that is too short for what it claims is logged; a complete one with a foreign magic
    // or tag is refused without an entry.
    EXPECT_EQ(logContains("Target record"), GetParam().logged) << logPage();
}

const std::string kHeader = Bytes().header(u"Targets\\X.png", u"X").b;

// The cuts follow the layout: 600 bytes end inside the name, 1200 end inside the text of the fixed
// part, and 1592 + 12 + 30 end 6 bytes into the third point. The huge counts must be checked
// against the bytes that remain before memory is reserved: 100000000 points of 12 bytes would ask
// for 1.2 GB.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTargets,
    ::testing::Values(
        BrokenCase{"Empty", "", true}, BrokenCase{"HalfHeader", kHeader.substr(0, 600), true},
        BrokenCase{"WrongMagic", Bytes().header(u"", u"", 1243).target(0, 0).b, false},
        BrokenCase{"WrongTag", Bytes().header(u"", u"").target(0, 0, 0, 4321).b, false},
        BrokenCase{"HeaderOnly", kHeader, true},
        BrokenCase{"CutInTheFixedPart", Bytes().header(u"", u"").target(0, 0).b.substr(0, 1200), true},
        BrokenCase{"HugeZoneCount", Bytes().header(u"", u"").target(0x7FFFFFFF, 0).zone(1, {{0, 0}}).b, true},
        BrokenCase{"MoreZonesThanBytes", Bytes().header(u"", u"").target(3, 0).zone(1, {{0, 0}}).b, true},
        BrokenCase{"HugePointCount", Bytes().header(u"", u"").target(1, 0).i32(5).i32(0).i32(100000000).b, true},
        BrokenCase{"CutInsideAPoint",
                   Bytes().header(u"", u"").target(1, 0).zone(1, {{0, 0}, {1, 0}, {1, 1}}).b.substr(0, 1592 + 12 + 30),
                   true}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A negative count reads as zero and is no error. Taken as unsigned, -3 would become 4294967293
// points.
TEST_F(MediaTest, NegativeCountsReadNoZonesOrPoints) {
    writeText("Targets/N.dat", Bytes().header(u"", u"").target(-4, 2).b);
    TargetRecord r;
    ASSERT_TRUE(CMediaCtrl::readTarget(u"N", r, true));
    EXPECT_TRUE(r.zones.empty());
    // The zone head is written by hand because zone() derives the count from its list and cannot
    // give a negative one.
    writeText("Targets/N.dat", Bytes().header(u"", u"").target(1, 2).i32(5).i32(0).i32(-3).b);
    ASSERT_TRUE(CMediaCtrl::readTarget(u"N", r, true));
    ASSERT_EQ(r.zones.size(), 1u);
    EXPECT_TRUE(r.zones[0].points.empty());
    int index = 0, value = 0;
    EXPECT_FALSE(CMediaCtrl::hitTestZones(0.5f, 0.5f, &r, index, value)) << "a zone without points contains nothing";
}

// After the header an object record has two integers, width, height and a text, 536 bytes in all.
TEST_F(MediaTest, ObjectRecords) {
    writeText("Objects/Crate.dat",
              Bytes().header(u"Objects\\Crate.png", u"Crate").i32(1).i32(4).f32(30).f32(20).text(u"wood").b);
    ObjectRecord o;
    ASSERT_TRUE(CMediaCtrl::readObject(u"Objects\\Crate.png", o, true));
    EXPECT_EQ(o.firstWord, 1);
    EXPECT_EQ(o.material, 4);
    EXPECT_FLOAT_EQ(o.width, 30.0f);
    EXPECT_FLOAT_EQ(o.height, 20.0f);
    EXPECT_EQ(o.text, u"wood");

    // Has 8 of those 536 bytes. The log is checked before the later refusals, so the entry can
    // only come from this file.
    writeText("Objects/Cut.dat", Bytes().header(u"", u"").i32(1).i32(4).b);
    EXPECT_FALSE(CMediaCtrl::readObject(u"Cut", o, true));
    EXPECT_TRUE(logContains("Object record"));
    writeText("Objects/Magic.dat", Bytes().header(u"", u"", 5).i32(1).i32(4).f32(1).f32(1).text(u"").b);
    EXPECT_FALSE(CMediaCtrl::readObject(u"Magic", o, true));
    EXPECT_FALSE(CMediaCtrl::readObject(u"Missing", o, true));
}

TEST_F(MediaTest, BadUtf16TextIsKeptAndConvertedSafely) {
    std::u16string bad = u"Tar";
    bad.push_back(static_cast<char16_t>(0xD800));  // a lone surrogate
    bad += u"get";
    writeText("Targets/Bad.dat", Bytes().header(bad, bad).target(0, 0).b);
    auto media = CMediaCtrl::create();
    ASSERT_EQ(media->count(0), 1);
    EXPECT_EQ(media->item(0, 0)->name, bad);
    // The stored name keeps the bad unit as it is; only the conversion replaces it, by the three
    // UTF-8 bytes of U+FFFD.
    EXPECT_EQ(wideToUtf8(media->item(0, 0)->name), "Tar\xEF\xBF\xBDget");
    TargetRecord r;
    EXPECT_TRUE(CMediaCtrl::readTarget(u"Bad", r, true));
}

TEST_F(MediaTest, HeadersRoundTripOnStreamsAndCutLongTexts) {
    std::u16string longName(300, u'n');
    auto f = File::create();
    ASSERT_TRUE(f->openWrite("H.dat", File::Binary));
    ASSERT_TRUE(CMediaCtrl::writeHeader(*f, u"Sounds\\User\\A.wav", longName));
    // The file has to be closed before its size is checked, so that no bytes are still waiting in
    // a buffer.
    ASSERT_TRUE(f->close());
    EXPECT_EQ(readText("H.dat").size(), CMediaCtrl::kHeaderSize);
    ASSERT_TRUE(f->openRead("H.dat", File::Binary));
    int32_t magic = 0;
    std::u16string path, name;
    EXPECT_TRUE(CMediaCtrl::readHeader(*f, magic, &path, &name));
    f->close();
    EXPECT_EQ(magic, 1244);
    EXPECT_EQ(path, u"Sounds\\User\\A.wav");
    // The field holds 260 units and the last is kept for the terminating zero, so 300 units are
    // cut to 259.
    EXPECT_EQ(name, std::u16string(259, u'n')) << "a writer stores at most 259 code units";
    ASSERT_TRUE(f->openRead("H.dat", File::Binary));
    // Either text may be left out by passing null, for callers that need only the magic.
    EXPECT_TRUE(CMediaCtrl::readHeader(*f, magic, nullptr, nullptr));
    f->close();
}

}  // namespace
