// The ".rcf" reader: a card round-trips, and a card that is not trusted
// (truncated, huge counts, endless texts, page names that leave the folder)
// is refused or cut back instead of being read past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <limits>

#include "common/CardPrint.h"
#include "tests/printing/PrintFixture.h"
#include "tests/support/TestSupport.h"

using namespace printtest;

namespace {

// Each test gets its own temporary folder as the working directory and a recording spooler in
// place of the platform's, so relative names such as "c.rcf" resolve inside that folder.
class CardFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        spooler = std::make_shared<RecordingSpooler>();
        platform::setPrintSpooler(spooler);
        // The directory change has to come before writeBitmap, because "a.bmp" is a relative name
        // and must land in the temporary folder.
        cwd = std::make_unique<testsupport::ScopedCwd>(dir.path());
        writeBitmap("a.bmp", 200, 100);
    }
    void TearDown() override {
        // The working directory is restored here, while dir still exists; dir is a member and
        // outlives TearDown.
        cwd.reset();
        platform::setPrintSpooler(nullptr);
    }
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<RecordingSpooler> spooler;
};

// Overwrites four bytes in little-endian order, so 2 becomes 02 00 00 00. The cast to unsigned
// keeps the shifts well defined for -1. Nothing checks the range: at + 3 must lie inside bytes.
void putInt(std::string& bytes, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

}  // namespace

TEST_F(CardFileTest, RoundTripsFieldsAndFolders) {
    testsupport::writeText(dir.file("Cards/x"), "");
    // This picture is 300 x 150 while the one in the working directory is 200 x 100, so the size
    // checks below prove that the page picture is looked up beside the card.
    writeBitmap(dir.file("Cards/a.bmp"), 300, 150);
    RangeCardField f = field("Lane", 0.125, 0.25, 0.5, 0.75, 33, RangeCardField::kCentre | 0x40, "dflt");
    f.reserved = 7;
    writeCard(dir.file("Cards/Card.rcf"), {page("a.bmp", {f, field("B", 0, 0, 1, 1, 1, 2)})});
    RangeCardFile card;
    ASSERT_EQ(card.load(u"Cards/Card.rcf"), 0);
    EXPECT_EQ(card.folder(), u"Cards");
    EXPECT_EQ(card.cardName(), u"Card.rcf");
    ASSERT_EQ(card.pages().size(), 1u);
    const RangeCardPage& p = *card.pages()[0];
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.height, 150);
    EXPECT_EQ(p.imageName, u"a.bmp");
    ASSERT_EQ(p.fields.size(), 2u);
    EXPECT_EQ(p.fields[0].fontSize, 33);
    EXPECT_EQ(p.fields[0].reserved, 7);
    EXPECT_DOUBLE_EQ(p.fields[0].left, 0.125);
    EXPECT_DOUBLE_EQ(p.fields[0].bottom, 0.75);
    EXPECT_EQ(p.fields[0].flags, RangeCardField::kCentre | 0x40);
    EXPECT_EQ(p.fields[0].nameString(), u"Lane");
    EXPECT_EQ(p.fields[0].defaultTextString(), u"dflt");
    EXPECT_EQ(p.fields[1].flags, 2u);
    card.clear();
    EXPECT_TRUE(card.pages().empty());
    EXPECT_TRUE(card.folder().empty());
}

TEST_F(CardFileTest, CountsAreLimitedByTheBytesThatRemain) {
    const std::string good = RangeCardFile::encode({page("a.bmp", {field("F", 0, 0, 1, 1, 10, 0)})});
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", ""});
    cases.push_back({"cut inside the count", good.substr(0, 2)});
    // A field record is longer than 100 bytes, so this cut ends inside the only record, after both
    // counts have been read as valid.
    cases.push_back({"cut inside a field", good.substr(0, good.size() - 100)});
    std::string pages = good;
    putInt(pages, 0, 0x7FFFFFFF);
    cases.push_back({"huge page count", pages});
    std::string negative = good;
    putInt(negative, 0, -1);
    cases.push_back({"negative page count", negative});
    std::string fields = good;
    // The field count follows the 4-byte page count and the page name of 260 two-byte units, which
    // puts it at offset 524.
    putInt(fields, 4 + 520, 100000000);
    cases.push_back({"huge field count", fields});
    std::string extraPage = good;
    putInt(extraPage, 0, 2);
    cases.push_back({"one page more than present", extraPage});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeText("bad.rcf", c.bytes);
        RangeCardFile card;
        EXPECT_EQ(card.load(u"bad.rcf"), -3);
        // Pages read before the failure must be dropped too: in the last case the first page is
        // complete and only the second is absent.
        EXPECT_TRUE(card.pages().empty());
        std::vector<std::u16string> names;
        EXPECT_FALSE(card.readPageNames(u"bad.rcf", names));
        CCardPrint printer;
        EXPECT_EQ(printer.open(u"bad.rcf", u"Lane Printer"), CCardPrint::CardNotOpened);
    }
}

TEST_F(CardFileTest, FixedTextsAlwaysEnd) {
    std::string bytes = RangeCardFile::encode({page("a.bmp", {field("F", 0, 0, 1, 1, 10, 0)})});
    // Records start after the page count (4), the page name (520) and the field count (4). Within
    // a record the text is at 44, the name at 44 + 512 = 556 and the default text at 556 + 60 =
    // 616.
    const size_t record = 4 + 524;
    // Fills all 256 units, leaving no terminator. Only the low byte of each unit is written, as
    // the high byte is already zero. The reader must give up the last unit, hence 255 letters
    // below.
    for (size_t i = 0; i < 256; ++i) bytes[record + 44 + 2 * i] = 'T';
    for (size_t i = 0; i < 30; ++i) bytes[record + 556 + 2 * i] = 'N';
    for (size_t i = 0; i < 256; ++i) bytes[record + 616 + 2 * i] = 'D';
    for (size_t i = 0; i < 260; ++i) bytes[4 + 2 * i] = 'p';
    testsupport::writeText("long.rcf", bytes);
    RangeCardFile card;
    // The result is -2, not -3: the card itself was readable and its page stays loaded, so the
    // fields can still be checked.
    EXPECT_EQ(card.load(u"long.rcf"), -2);  // no such 259-letter picture
    ASSERT_EQ(card.pages().size(), 1u);
    const RangeCardField& f = card.pages()[0]->fields[0];
    EXPECT_EQ(f.textString(), std::u16string(255, u'T'));
    EXPECT_EQ(f.nameString(), std::u16string(29, u'N'));
    EXPECT_EQ(f.defaultTextString(), std::u16string(255, u'D'));
    EXPECT_EQ(card.pages()[0]->imageName, std::u16string(259, u'p'));
}

TEST_F(CardFileTest, PageNamesThatLeaveTheFolderAreRefused) {
    testsupport::writeText(dir.file("up.bmp"), testsupport::readText(dir.file("a.bmp")));
    std::filesystem::create_directories(dir.file("RangeCards/sub"));
    writeBitmap(dir.file("RangeCards/sub/b.bmp"), 10, 10);
    writeBitmap(dir.file("RangeCards/a.bmp"), 10, 10);
    // Both kinds of slash, an absolute path, a drive prefix and a bare ".." are covered. Pictures
    // really exist at up.bmp and sub/b.bmp, so those refusals come from the name and not from an
    // absent file.
    for (const char* name : {"../up.bmp", "..\\up.bmp", "sub/b.bmp", "sub\\b.bmp", "/tmp/a.bmp", "C:a.bmp", ".."}) {
        SCOPED_TRACE(name);
        writeCard("RangeCards/c.rcf", {page(name, {})});
        RangeCardFile card;
        EXPECT_EQ(card.load(u"RangeCards/c.rcf"), -2);
        EXPECT_EQ(card.pages().at(0)->bitmap, nullptr);
        std::vector<std::u16string> names;
        // An unusable name doesn't make the card unreadable: the call succeeds and simply leaves
        // the name out.
        EXPECT_TRUE(card.readPageNames(u"RangeCards/c.rcf", names));
        EXPECT_TRUE(names.empty());
    }
}

TEST_F(CardFileTest, PageNamesOnceEachInPageOrder) {
    writeCard("c.rcf", {page("a.bmp", {field("F", 0, 0, 1, 1, 10, 0)}), page("A.bmp", {}), page("a.bmp", {}),
                        page("b.bmp", {})});
    RangeCardFile card;
    // The list starts non-empty to show that names are appended and compared with what is already
    // there. From a.bmp, A.bmp, a.bmp, b.bmp only the first two are added; case counts as a
    // difference.
    std::vector<std::u16string> names{u"b.bmp"};
    ASSERT_TRUE(card.readPageNames(u"c.rcf", names));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"b.bmp", u"a.bmp", u"A.bmp"}));
    EXPECT_EQ(card.cardName(), u"c.rcf");
    EXPECT_FALSE(card.readPageNames(u"none.rcf", names));
}

TEST_F(CardFileTest, EdgesThatAreNotNumbersPrintSafely) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, infinity and 1e300 have no int value, and converting them directly is undefined
    // behaviour in C++, so edges need limiting before they become device coordinates. The font
    // sizes go far too high and below zero.
    writeCard("c.rcf", {page("a.bmp", {field("F", nan, -inf, inf, 1e300, 2000000000, 0, "text"),
                                       field("G", nan, 0, 1, nan, -5, RangeCardField::kRight, "x")})});
    CCardPrint printer;
    ASSERT_EQ(printer.open(u"c.rcf", u"Lane Printer"), 0);
    EXPECT_EQ(printer.print(), 0);
}

// A page picture that declares more pixels than any card needs is refused from
// its header, before the decoder allocates it.
TEST_F(CardFileTest, AHugePagePictureIsRefusedBeforeDecoding) {
    // The file must really have been written, or the refusal below would pass merely because
    // nothing was there to load. 8000 x 8000 is 64 million pixels.
    ASSERT_GT(testsupport::writeZeroPng(dir.file("huge.png"), 8000, 8000), 0u);
    EXPECT_FALSE(platform::PrintImage::load(dir.file("huge.png")));
    // A small picture must still load, which shows that the refusal above depends on the size.
    writeBitmap(dir.file("small.bmp"), 20, 10);
    EXPECT_TRUE(platform::PrintImage::load(dir.file("small.bmp")));
}
