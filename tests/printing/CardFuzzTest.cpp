// Broken ".rcf" cards: the shipped card and a two-page card, cut short and
// overwritten at random (seeded, so a failure repeats), must be refused or
// read within their bytes, and whatever opens must print without harm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "common/CardPrint.h"
#include "common/Strings.h"
#include "tests/printing/PrintFixture.h"
#include "tests/support/TestSupport.h"

using namespace printtest;

namespace {

// Without the environment variable the test runs 80 iterations. Text that is not a number, zero
// and negative values all become one, so the loop has at least one card to try.
int iterations() {
    const char* n = std::getenv("TESS_FUZZ_ITERATIONS");
    return n ? std::max(1, std::atoi(n)) : 80;
}

// Takes the bytes by value, so the seed cards stay intact for later iterations. The draws from rng
// must keep their order and number, or the same seed would no longer repeat the same damage.
std::string mutate(std::string bytes, std::mt19937& rng) {
    static const int32_t awkward[] = {0, 1, 2, -1, 0x7FFFFFFF, static_cast<int32_t>(0x80000000), 1000, 65535};
    const int kind = static_cast<int>(rng() % 4);
    // Every branch below takes a remainder by the size, which has no meaning for an empty string.
    if (bytes.empty()) return bytes;
    if (kind == 0) {
        // The remainder is below the size, so the card loses at least one byte and may lose them
        // all.
        bytes.resize(rng() % bytes.size());
    } else if (kind == 1) {
        const int flips = 1 + static_cast<int>(rng() % 16);
        for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    } else if (kind == 2) {
        // An awkward 32-bit value over a count, a size or a text.
        const int32_t v = awkward[rng() % (sizeof awkward / sizeof awkward[0])];
        // The offset need not be aligned, so the value may straddle two neighbouring numbers. It
        // is written low byte first: 1000 becomes E8 03 00 00. Near the end only the bytes that
        // still fit are replaced, and the length stays the same.
        const size_t at = rng() % bytes.size();
        for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
            bytes[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        }
    } else {
        // A run of non-zero units: texts without their end.
        const size_t at = rng() % bytes.size();
        // The bytes run from 'A' to 'H' and are never zero. Read as 16-bit units, 700 bytes make
        // 350 units, more than the 255 a field text can hold.
        for (size_t i = at; i < bytes.size() && i < at + 700; ++i) bytes[i] = static_cast<char>('A' + (i & 7));
    }
    return bytes;
}

}  // namespace

TEST(CardFuzzTest, BrokenCardsAreRefusedOrReadWithinTheirBytes) {
    auto spooler = std::make_shared<RecordingSpooler>();
    // Jobs are still recorded, but no page pictures are asked for, since this test never looks at
    // them.
    spooler->rasterPages = false;
    platform::setPrintSpooler(spooler);
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    writeBitmap("a.bmp", 220, 170);
    testsupport::writeText("ArmyRangeCard.bmp", testsupport::readText(std::string(TESS_WORKDIR) +
                                                                       "/RangeCards/ArmyRangeCard.bmp"));
    // The second card names its fields "F" and "X", the names that are filled in after each
    // successful open.
    const std::string seeds[] = {
        testsupport::readText(std::string(TESS_WORKDIR) + "/RangeCards/ArmyRangeCard.rcf"),
        RangeCardFile::encode({page("a.bmp", {field("F", 0.1, 0.1, 0.9, 0.5, 20, 0, "d"),
                                              field("X", 0.2, 0.6, 0.4, 0.9, 20, RangeCardField::kDrawCross, "x")}),
                               page("a.bmp", {field("F", 0, 0, 1, 1, 30, RangeCardField::kRight)})}),
    };
    std::mt19937 rng(20240611u);
    const int n = iterations();
    int opened = 0;
    for (int i = 0; i < n; ++i) {
        // Even iterations damage the shipped card, odd ones the two-page card.
        const std::string& seed = seeds[static_cast<size_t>(i) % 2];
        const std::string bytes = mutate(seed, rng);
        SCOPED_TRACE("iteration " + std::to_string(i));
        testsupport::writeText("c.rcf", bytes);
        RangeCardFile card;
        const int loaded = card.load(u"c.rcf");
        EXPECT_TRUE(loaded == 0 || loaded == -2 || loaded == -3);
        size_t fieldBytes = 0;
        for (const auto& p : card.pages()) {
            // Adds up the least number of bytes the loaded pages must have come from. The
            // undamaged two-page card, with two fields and one, needs 4 + 2 * 524 + 3 *
            // kRecordSize bytes. A loader that believed a count larger than the file would exceed
            // bytes.size() below.
            fieldBytes += 524 + p->fields.size() * RangeCardField::kRecordSize;
            EXPECT_LT(p->imageName.size(), RangeCardPage::kImageNameUnits);
            for (const RangeCardField& f : p->fields) {
                EXPECT_LT(f.textString().size(), RangeCardField::kTextUnits);
                EXPECT_LT(f.nameString().size(), RangeCardField::kNameUnits);
            }
        }
        EXPECT_LE(fieldBytes + (card.pages().empty() ? 0 : 4), bytes.size());
        std::vector<std::u16string> names;
        const bool listed = card.readPageNames(u"c.rcf", names);
        // The names can still be listed when load gives -2; only -3 goes with a failed listing.
        EXPECT_EQ(listed, loaded != -3);
        for (const std::u16string& name : names) EXPECT_TRUE(RangeCardFile::isPlainImageName(name));

        CCardPrint printer;
        const int result = printer.open(u"c.rcf", u"Lane Printer");
        // Refusing a damaged card is a valid outcome; only cards that open go on to be filled and
        // printed.
        if (result != 0) continue;
        ++opened;
        // Filling succeeds even if the damage changed the field's name, because a name without a
        // field is not an error.
        EXPECT_EQ(printer.setFieldText(u"F", u"12"), 0);
        EXPECT_EQ(printer.setFieldText(u"X", u"1"), 0);
        EXPECT_EQ(printer.print(), 0);
    }
    // If every damaged card were refused, the printing part would have tested nothing.
    EXPECT_GT(opened, 0);
    platform::setPrintSpooler(nullptr);
}
