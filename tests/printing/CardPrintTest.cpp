// Printing range cards through a recording spooler: placement on the paper,
// fields drawn where the card says, the job's orientation and the error codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "common/CardPrint.h"
#include "common/Strings.h"
#include "tests/printing/PrintFixture.h"
#include "tests/support/TestSupport.h"

using namespace printtest;

namespace {

class CardPrintTest : public ::testing::Test {
protected:
    // The spooler is in place before a test builds its CCardPrint, and the current folder moves to
    // the temporary one so that cards and pictures can be named without a path.
    void SetUp() override {
        spooler = std::make_shared<RecordingSpooler>();
        platform::setPrintSpooler(spooler);
        cwd = std::make_unique<testsupport::ScopedCwd>(dir.path());
    }
    void TearDown() override {
        cwd.reset();
        platform::setPrintSpooler(nullptr);
    }
    // Paper of w x h device pixels in landscape at the spooler's resolution.
    void paperPixels(int w, int h) {
        // The spooler describes the sheet upright, so the landscape height gives its width and the
        // landscape width its height. For 1100 x 850 at 100 dpi this gives 850 * 25.4 / 100 =
        // 215.9 mm by 279.4 mm, which is Letter. Set dpi before calling, as the result depends on
        // it.
        spooler->paperWidthMm = h * 25.4 / spooler->dpi;
        spooler->paperHeightMm = w * 25.4 / spooler->dpi;
    }

    // Declared before cwd, so it is destroyed after it.
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::shared_ptr<RecordingSpooler> spooler;
};

// Returns the first match in page order, or null. The comparison is exact in case, unlike
// setFieldText, so callers must spell the name as the card does. The pointer leads into the card
// and lasts only as long as its pages.
const RangeCardField* findField(const RangeCardFile& card, const std::string& name) {
    for (const auto& p : card.pages())
        for (const RangeCardField& f : p->fields)
            if (wideToUtf8(f.nameString()) == name) return &f;
    return nullptr;
}

struct Rect {
    int l, t, r, b;
};
// Turns a field's fractions of the page into pixels, cutting off the remainder: a top of 0.5 on a
// page 850 high gives 425. It adds no page offset, so it fits only pages whose picture starts at
// (0, 0) and fills the sheet.
Rect pixelRect(const RangeCardField& f, int w, int h) {
    return Rect{static_cast<int>(f.left * w), static_cast<int>(f.top * h), static_cast<int>(f.right * w),
                static_cast<int>(f.bottom * h)};
}

}  // namespace

TEST_F(CardPrintTest, PlacesEachPageOnThePaper) {
    // The expected offsets centre the picture. In the first case 1000 x 700 doubles to 2000 x
    // 1400, leaving (4800 - 2000) / 2 = 1400 at the side and (3600 - 1400) / 2 = 1100 above. In
    // the last, 800 x 800 keeps its size, with (1100 - 800) / 2 = 150 and (850 - 800) / 2 = 25.
    // The second case does not keep the picture's proportions.
    struct Case {
        int paperW, paperH, imageW, imageH, x, y, w, h;
    } cases[] = {
        {4800, 3600, 1000, 700, 1400, 1100, 2000, 1400},  // small image: enlarged, at most twice
        {4800, 3600, 6000, 1000, 0, 0, 4800, 3600},       // wider than the paper: both axes fill it
        {1100, 850, 1100, 850, 0, 0, 1100, 850},          // exactly the paper
        {1100, 850, 800, 800, 150, 25, 800, 800},         // large enough: kept as it is
    };
    spooler->rasterPages = false;
    // Must come before paperPixels, which turns pixels into millimetres with this value.
    spooler->dpi = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.imageW) + "x" + std::to_string(c.imageH));
        paperPixels(c.paperW, c.paperH);
        writeBitmap("page.bmp", c.imageW, c.imageH);
        writeCard("card.rcf", {page("page.bmp", {})});
        CCardPrint printer;
        ASSERT_EQ(printer.open(u"card.rcf", u"Lane Printer"), 0);
        // The placement is read after printing, while the card is still open.
        ASSERT_EQ(printer.print(), 0);
        EXPECT_EQ(printer.pageX(), c.x);
        EXPECT_EQ(printer.pageY(), c.y);
        EXPECT_EQ(printer.pageWidth(), c.w);
        EXPECT_EQ(printer.pageHeight(), c.h);
        printer.close();
    }
}

TEST_F(CardPrintTest, ShippedCardRendersEveryFilledField) {
    const std::u16string card = utf8ToWide(std::string(TESS_WORKDIR) + "/RangeCards/ArmyRangeCard.rcf");
    CCardPrint printer;
    ASSERT_EQ(printer.open(card.c_str(), u"Lane Printer"), 0);
    // Without this the first page might carry texts stored in the card, and it could not serve as
    // the blank to compare with.
    ASSERT_EQ(printer.clearFieldTexts(), 0);
    ASSERT_EQ(printer.print(), 0);  // blank card first
    // "unqualified" is in lower case on purpose: the card spells it "UNQUALIFIED", and the cross
    // found further down shows that the case of a name does not matter.
    const std::pair<const char*, const char*> filled[] = {
        {"SCREEN_LANE", "Lane 1"},  {"DATE", "20260101"},     {"ENG_1_TARGET", "3"},   {"ENG_12_TARGET", "1"},
        {"PHASE_1_TOTAL", "1"},     {"PHASE_3_TOTAL", "1"},   {"STAGE_1_TOTAL", "2"},  {"unqualified", "1"},
    };
    for (const auto& f : filled) ASSERT_EQ(printer.setFieldText(utf8ToWide(f.first).c_str(), utf8ToWide(f.second).c_str()), 0);
    ASSERT_EQ(printer.print(), 0);
    // Each print adds one page here, so the blank card is page 0 and the filled one page 1.
    ASSERT_EQ(spooler->pages.size(), 2u);
    const platform::PrintedPage& blank = spooler->pages[0];
    const platform::PrintedPage& card1 = spooler->pages[1];
    ASSERT_EQ(card1.width, 1100);  // Letter at 100 dpi, landscape
    ASSERT_EQ(card1.height, 850);
    // The picture fills the sheet from its left edge, which pixelRect relies on.
    EXPECT_EQ(printer.pageX(), 0);
    EXPECT_EQ(printer.pageWidth(), 1100);

    const RangeCardFile& file = *printer.card();
    for (const char* name : {"SCREEN_LANE", "DATE", "ENG_1_TARGET", "ENG_12_TARGET", "PHASE_1_TOTAL",
                             "PHASE_3_TOTAL", "STAGE_1_TOTAL", "UNQUALIFIED"}) {
        SCOPED_TRACE(name);
        const RangeCardField* f = findField(file, name);
        ASSERT_NE(f, nullptr);
        const Rect r = pixelRect(*f, 1100, 850);
        // The printed form has dark pixels of its own, so the filled page is compared with the
        // blank one. Leaving out 3 pixels on each side keeps the box's edges from counting, and
        // the 20 extra pixels ask for real text rather than a stray dot.
        EXPECT_GT(darkPixels(card1, r.l + 3, r.t + 3, r.r - 3, r.b - 3),
                  darkPixels(blank, r.l + 3, r.t + 3, r.r - 3, r.b - 3) + 20);
    }
    for (const char* name : {"ENG_2_TARGET", "EXPERT", "MARKSMAN", "PHASE_2_TOTAL"}) {
        SCOPED_TRACE(name);
        // Fields that were not filled must match the blank page over the whole box, edges
        // included, so text spilling over from a neighbour would show as well.
        const Rect r = pixelRect(*findField(file, name), 1100, 850);
        EXPECT_EQ(darkPixels(card1, r.l, r.t, r.r, r.b), darkPixels(blank, r.l, r.t, r.r, r.b));
    }
    // Alignment: the lane text starts at the left, the date ends at the right,
    // a centred value sits in the middle; the rating is a cross through the box centre.
    const Rect lane = pixelRect(*findField(file, "SCREEN_LANE"), 1100, 850);
    const int laneW = lane.r - lane.l;
    // Dark pixels in the first quarter of the box and none in the last mean the text starts at the
    // left and is short enough not to cross the box.
    EXPECT_GT(darkPixels(card1, lane.l, lane.t, lane.l + laneW / 4, lane.b), 0);
    EXPECT_EQ(darkPixels(card1, lane.r - laneW / 4, lane.t, lane.r, lane.b), 0);
    const Rect date = pixelRect(*findField(file, "DATE"), 1100, 850);
    const int dateW = date.r - date.l;
    // The same check mirrored: the first quarter is empty and the last holds the end of the date.
    EXPECT_EQ(darkPixels(card1, date.l, date.t, date.l + dateW / 4, date.b), 0);
    EXPECT_GT(darkPixels(card1, date.r - dateW / 4, date.t, date.r, date.b), 0);
    const Rect eng = pixelRect(*findField(file, "ENG_1_TARGET"), 1100, 850);
    // The middle half of the box, from mid - quarter to mid + quarter, must gain dark pixels,
    // while the leftmost quarter must stay as on the blank page. Text set against the left edge
    // would fail the second check.
    const int mid = (eng.l + eng.r) / 2, quarter = (eng.r - eng.l) / 4;
    EXPECT_GT(darkPixels(card1, mid - quarter, eng.t + 3, mid + quarter, eng.b - 3),
              darkPixels(blank, mid - quarter, eng.t + 3, mid + quarter, eng.b - 3));
    EXPECT_EQ(darkPixels(card1, eng.l + 3, eng.t + 3, eng.l + quarter, eng.b - 3),
              darkPixels(blank, eng.l + 3, eng.t + 3, eng.l + quarter, eng.b - 3));
    const Rect cross = pixelRect(*findField(file, "UNQUALIFIED"), 1100, 850);
    const int ccx = (cross.l + cross.r) / 2, ccy = (cross.t + cross.b) / 2;
    // The right and bottom bounds are exclusive, so this is a square of 5 x 5 pixels around the
    // centre, and all 25 must be dark. Strokes that met off centre or were too thin would leave
    // light ones.
    EXPECT_EQ(darkPixels(card1, ccx - 2, ccy - 2, ccx + 3, ccy + 3), 25);

    ASSERT_EQ(spooler->jobs.size(), 2u);
    for (const Job& job : spooler->jobs) {
        EXPECT_EQ(job.printer, "Lane Printer");
        EXPECT_EQ(job.title, "Range Card Printout");
        EXPECT_EQ(job.orientation, platform::PrintLandscape);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the document begins with the PDF signature.
        EXPECT_EQ(job.pdf.rfind("%PDF-", 0), 0u);
        // One landscape Letter page per card page, in points.
        size_t pageObjects = 0;
        // "/Type /Page" is also the beginning of "/Type /Pages", the node that holds the page
        // list. Comparing 12 characters leaves that node out of the count.
        for (size_t at = job.pdf.find("/Type /Page"); at != std::string::npos; at = job.pdf.find("/Type /Page", at + 1)) {
            if (job.pdf.compare(at, 12, "/Type /Pages") != 0) ++pageObjects;
        }
        EXPECT_EQ(pageObjects, 1u);
        // Letter on its side is 11 x 8.5 inches, at 72 points to the inch 792 x 612.
        EXPECT_NE(job.pdf.find("/MediaBox [ 0 0 792 612 ]"), std::string::npos);
    }
    EXPECT_EQ(printer.jobOrientation(), platform::PrintLandscape);
    EXPECT_EQ(printer.close(), 0);
    // Closing puts the orientation back to portrait, so a job's setting does not outlive its card.
    EXPECT_EQ(printer.jobOrientation(), platform::PrintPortrait);
    EXPECT_FALSE(printer.isOpen());
}

TEST_F(CardPrintTest, CrossesAndDefaultTexts) {
    // The picture has exactly the paper's size in pixels, so a field's fractions apply directly to
    // the printed page: 0.1 to 0.3 across is 110 to 330, and 0.1 to 0.3 down is 85 to 255.
    writeBitmap("page.bmp", 1100, 850);
    writeCard("card.rcf", {page("page.bmp", {
                                    field("WithDefault", 0.1, 0.1, 0.3, 0.3, 20, RangeCardField::kDrawCross, "x"),
                                    field("Empty", 0.5, 0.1, 0.7, 0.3, 20, RangeCardField::kDrawCross),
                                    field("Label", 0.1, 0.5, 0.5, 0.6, 30, 0, "DEFAULT"),
                                    field("NoText", 0.5, 0.5, 0.9, 0.6, 30, 0),
                                })});
    CCardPrint printer;
    ASSERT_EQ(printer.open(u"card.rcf", u"Lane Printer"), 0);
    // With every text cleared, anything that prints comes from the default texts. "WithDefault"
    // and "Label" have one, "Empty" and "NoText" have none and must leave their boxes white.
    ASSERT_EQ(printer.clearFieldTexts(), 0);
    ASSERT_EQ(printer.print(), 0);
    const platform::PrintedPage& p = spooler->pages.at(0);
    // An 11 x 11 square, 215 to 225 by 165 to 175, which must be dark in all its 121 pixels.
    EXPECT_EQ(darkPixels(p, 215, 165, 226, 176), 121);  // the cross's centre (220, 170)
    // The whole box must hold far more than the centre square, so the strokes have to reach out
    // towards the corners.
    EXPECT_GT(darkPixels(p, 110, 85, 330, 255), 1500);
    EXPECT_EQ(darkPixels(p, 550, 85, 770, 255), 0);
    EXPECT_GT(darkPixels(p, 110, 425, 550, 510), 50);
    EXPECT_EQ(darkPixels(p, 550, 425, 990, 510), 0);
}

TEST_F(CardPrintTest, FieldTextsByNameOnEveryPage) {
    writeBitmap("a.bmp", 1100, 850);
    // The same name stands on both pages in different case, so one call has to reach two fields.
    writeCard("card.rcf", {page("a.bmp", {field("Score", 0, 0, 1, 1, 10, 0), field("Other", 0, 0, 1, 1, 10, 0)}),
                           page("a.bmp", {field("SCORE", 0, 0, 1, 1, 10, 0)})});
    CCardPrint printer;
    // Before a card is open, filling, clearing and printing all report NotOpen.
    EXPECT_EQ(printer.setFieldText(u"Score", u"1"), CCardPrint::NotOpen);
    EXPECT_EQ(printer.clearFieldTexts(), CCardPrint::NotOpen);
    EXPECT_EQ(printer.print(), CCardPrint::NotOpen);
    ASSERT_EQ(printer.open(u"card.rcf", u"Lane Printer"), 0);
    EXPECT_EQ(printer.setFieldText(u"score", u"42"), 0);
    // A name that no field carries is accepted and changes nothing, whereas a null name is an
    // error.
    EXPECT_EQ(printer.setFieldText(u"Nobody", u"1"), 0);
    EXPECT_EQ(printer.setFieldText(nullptr, u"1"), CCardPrint::NoFieldName);
    // Refers to the printer's own pages, so the checks below see each change without fetching them
    // again.
    auto& pages = printer.card()->pages();
    EXPECT_EQ(pages[0]->fields[0].textString(), u"42");
    EXPECT_EQ(pages[0]->fields[1].textString(), u"");
    EXPECT_EQ(pages[1]->fields[0].textString(), u"42");
    EXPECT_EQ(printer.setFieldText(u"Other", std::u16string(300, u'7').c_str()), 0);
    // 300 characters are cut to 255 and the call still reports success.
    EXPECT_EQ(pages[0]->fields[1].textString(), std::u16string(255, u'7'));
    // A null text empties the field, just as clearing does.
    EXPECT_EQ(printer.setFieldText(u"Other", nullptr), 0);
    EXPECT_EQ(pages[0]->fields[1].textString(), u"");
    EXPECT_EQ(printer.clearFieldTexts(), 0);
    EXPECT_EQ(pages[1]->fields[0].textString(), u"");
}

TEST_F(CardPrintTest, OpenFailuresAndPrintThatCannotStart) {
    writeBitmap("a.bmp", 400, 300);
    // The first two pages could be loaded, but the missing picture of the third makes the whole
    // open fail and leaves no card behind.
    writeCard("card.rcf", {page("a.bmp", {}), page("a.bmp", {}), page("missing.bmp", {})});
    writeCard("good.rcf", {page("a.bmp", {})});
    {
        CCardPrint printer;
        EXPECT_EQ(printer.open(u"card.rcf", u"Lane Printer"), CCardPrint::PageImageFailed);
        EXPECT_EQ(printer.card(), nullptr);
        EXPECT_FALSE(printer.isOpen());
        // The same object is tried again after each failure, so a failed open must not get in the
        // way of the next.
        EXPECT_EQ(printer.open(u"nothere.rcf", u"Lane Printer"), CCardPrint::CardNotOpened);
        EXPECT_EQ(printer.open(u"good.rcf", u"Unknown"), CCardPrint::NoDeviceContext);
        // An empty name counts as an unknown printer. Only a null name selects the default one.
        EXPECT_EQ(printer.open(u"good.rcf", u""), CCardPrint::NoDeviceContext);
    }
    {
        // The default printer stands in for a missing name.
        spooler->fallback = "Office";
        CCardPrint printer;
        ASSERT_EQ(printer.open(u"good.rcf", nullptr), 0);
        EXPECT_EQ(printer.chosenPrinter(), u"Office");
        EXPECT_EQ(printer.print(), 0);
        // The single job also shows that the failed opens above submitted nothing.
        ASSERT_EQ(spooler->jobs.size(), 1u);
        EXPECT_EQ(spooler->jobs[0].printer, "Office");
    }
    {
        // No default printer: the card opens, but nothing can be printed.
        spooler->fallback.clear();
        CCardPrint printer;
        ASSERT_EQ(printer.open(u"good.rcf", nullptr), 0);
        EXPECT_TRUE(printer.isOpen());
        EXPECT_EQ(printer.print(), CCardPrint::PrintNotStarted);
    }
    {
        // The card opens as usual; the refusal comes only when the finished job is submitted.
        spooler->acceptJobs = false;
        CCardPrint printer;
        ASSERT_EQ(printer.open(u"good.rcf", u"Lane Printer"), 0);
        EXPECT_EQ(printer.print(), CCardPrint::PrintNotStarted);
    }
    {
        // Emptied before the CCardPrint is built. An empty list gives NoPrinter, while a name
        // missing from a filled list gives NoDeviceContext.
        spooler->names.clear();
        CCardPrint printer;
        EXPECT_EQ(printer.printerCount(), 0);
        EXPECT_EQ(printer.printerName(0), nullptr);
        EXPECT_EQ(printer.open(u"good.rcf", u"Lane Printer"), CCardPrint::NoPrinter);
        EXPECT_FALSE(printer.isOpen());
    }
}

TEST_F(CardPrintTest, PrinterList) {
    CCardPrint printer;
    ASSERT_EQ(printer.printerCount(), 2);
    EXPECT_EQ(std::u16string(printer.printerName(0)), u"Lane Printer");
    EXPECT_EQ(std::u16string(printer.printerName(1)), u"Office");
    // An index below zero or past the end gives null, so a caller can probe the list without a
    // range check.
    EXPECT_EQ(printer.printerName(-1), nullptr);
    EXPECT_EQ(printer.printerName(2), nullptr);
}

// The real spooler: without a server the list is empty and opening fails cleanly.
// A real queue is used only when TESS_CUPS_TEST_PRINTER names one.
TEST_F(CardPrintTest, CupsSpooler) {
    // Undoes the choice made in SetUp and must come before the CCardPrint, which would otherwise
    // list the recording spooler's printers.
    platform::setPrintSpooler(nullptr);
    writeBitmap("a.bmp", 400, 300);
    writeCard("good.rcf", {page("a.bmp", {field("F", 0.1, 0.1, 0.9, 0.9, 40, 0, "CUPS")})});
    CCardPrint printer;
    if (printer.printerCount() == 0) {
        EXPECT_EQ(printer.open(u"good.rcf", u"Anything"), CCardPrint::NoPrinter);
        EXPECT_EQ(printer.open(u"good.rcf", nullptr), CCardPrint::NoPrinter);
    }
    const char* queue = std::getenv("TESS_CUPS_TEST_PRINTER");
    // Skipping leaves the test at this point, after the checks for an empty list have run. Those
    // checks need no queue, so they still count on a machine without one.
    if (!queue || printer.printerCount() == 0) GTEST_SKIP() << "no CUPS queue to print on";
    ASSERT_EQ(printer.open(u"good.rcf", utf8ToWide(queue).c_str()), 0);
    EXPECT_EQ(printer.print(), 0);
}
