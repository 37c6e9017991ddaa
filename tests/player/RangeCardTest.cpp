// Range cards from a run: courses are shot through the engine lane by lane,
// the review's Print button is pressed, and the filled cards are read back —
// from a recording printer for the filling, and from what a private print
// server's queue wrote for the printing itself.
#include "tests/player/CourseRunFixture.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "common/File.h"
#include "common/GlobalSettings.h"
#include "common/Strings.h"
#include "engine/app/Interfaces.h"
#include "engine/course/Stage.h"
#include "presentation/display/AARControls.h"
#include "presentation/display/Display.h"
#include "presentation/printing/PrinterInterface.h"
#include "tests/support/CupsServer.h"

using namespace player;
using namespace courserun;

namespace {

using Card = std::map<std::string, std::string>;

// Keeps every card it is asked to print, field by field.
class RecordingPrinter : public RangeCardPrinter {
public:
    std::vector<std::u16string> opened;
    std::vector<Card> cards;
    Card current;
    bool refuse = false;
    bool openFails = false;
    int closes = 0;

    bool open(const std::u16string& cardPath) override {
        opened.push_back(cardPath);
        return !openFails;
    }
    void clearRegionTexts() override { current.clear(); }
    bool setRegionText(const std::u16string& name, const std::u16string& text) override {
        current[wideToUtf8(name)] = wideToUtf8(text);
        return true;
    }
    bool print() override {
        if (refuse) return false;
        cards.push_back(current);
        return true;
    }
    bool close() override {
        ++closes;
        return true;
    }
};

struct Hit {
    int stage;
    int lane;
    int target;
};

std::string tokenElement(const std::string& token) {
    return token.empty() ? std::string() : "\t\t\t\t\t<ScoreToken>" + token + "</ScoreToken>\n";
}

// One stage per list of target tokens; the targets stand one above the other.
CourseSpec tokenCourse(const std::vector<std::vector<std::string>>& stageTokens,
                       const std::string& card = Course::kArmyRangeCard) {
    CourseSpec c;
    c.header = "\t<RangeCard>" + card + "</RangeCard>\n";
    c.stages.clear();
    for (size_t s = 0; s < stageTokens.size(); ++s) {
        StageSpec stage;
        stage.name = "Stage " + std::to_string(s + 1);
        stage.targets.clear();
        for (size_t t = 0; t < stageTokens[s].size(); ++t) {
            TargetSpec target;
            target.distance = 60.0f;
            target.y = 90.0f + 135.0f * static_cast<float>(t);
            target.extra = tokenElement(stageTokens[s][t]);
            stage.targets.push_back(target);
        }
        c.stages.push_back(stage);
    }
    return c;
}

class RangeCards : public CourseRun {
protected:
    void SetUp() override {
        printer = std::make_shared<RecordingPrinter>();
        CourseRun::SetUp();
        // The engine's start installs the player's printer; these cases print to their own.
        if (recordCards) programObjects().printerFactory = [this]() -> std::shared_ptr<RangeCardPrinter> { return printer; };
    }
    bool recordCards = true;

    void writeTokens(const std::vector<std::string>& tokens) {
        std::string text;
        for (const auto& t : tokens) text += t + "\n";
        testsupport::writeText("RangeCards/ArmyRangeCard_TokenList.txt", text);
    }

    // Window position of the centre of a target of lane `laneIndex` of `lanes`.
    std::pair<float, float> centre(int laneIndex, int index, int lanes) {
        auto t = target(laneIndex, index);
        if (!t) return {-1.0f, -1.0f};
        const FloatRect& r = t->drawnRect();
        const float shift = static_cast<float>(laneStart(laneIndex, lanes)) - (1280.0f - 1280 / lanes) / 2.0f;
        return {r.x1 + r.width() * 0.5f + shift, r.y1 + r.height() * 0.5f};
    }

    // Shoots every stage with its hits, ends it, and moves on to the review of the last.
    void runCourse(const CourseSpec& spec, int lanes, const std::vector<Hit>& hits) {
        ASSERT_TRUE(load(spec, lanes)) << testsupport::logPage();
        for (int s = 0; s < static_cast<int>(spec.stages.size()); ++s) {
            ASSERT_EQ(course()->currentStageIndex(), s);
            startShooting();
            for (const Hit& h : hits) {
                if (h.stage != s) continue;
                const size_t before = lane(h.lane)->shots().size();
                auto p = centre(h.lane, h.target, lanes);
                shootAndFrame(p.first, p.second);
                ASSERT_EQ(lane(h.lane)->shots().size(), before + 1) << "lane " << h.lane;
                ASSERT_EQ(lane(h.lane)->shots().back().targetIndex, h.target) << "lane " << h.lane;
            }
            key(27);  // ends the stage
            for (int i = 0; i < 240 && !stages()->isReviewShown(); ++i) frame();
            ASSERT_TRUE(stages()->isReviewShown());
            if (s + 1 < static_cast<int>(spec.stages.size())) {
                for (int i = 0; i < 240 && course()->currentStageIndex() == s; ++i) {
                    key(32);
                    frame();
                }
            }
        }
        frame();
    }

    // Presses the Print button where it is drawn.
    void pressPrint() {
        auto controls = Display::current()->aarControls();
        ASSERT_TRUE(controls);
        controls->printStatus = [this](const std::string& text, const std::string&, bool failed) {
            statusTexts.push_back(text);
            statusFailed.push_back(failed);
        };
        const auto& r = controls->buttons[AARControls::Print].destination;
        EXPECT_TRUE(controls->mouseDown(static_cast<int>((r.x1 + r.x2) / 2), static_cast<int>((r.y1 + r.y2) / 2)));
    }

    std::shared_ptr<RecordingPrinter> printer;
    std::vector<std::string> statusTexts;
    std::vector<bool> statusFailed;
};

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool allDigits(const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The small numbers printed on a card (hit counts and totals), sorted; the
// numbers of the phase labels and of the lane are left out.
std::vector<int> cardNumbers(const std::string& text) {
    const auto w = words(text);
    std::vector<int> numbers;
    for (size_t i = 0; i < w.size(); ++i) {
        if (i > 0 && (w[i - 1] == "PHASE" || w[i - 1] == "Lane")) continue;
        if (allDigits(w[i]) && w[i].size() <= 2) numbers.push_back(std::stoi(w[i]));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The word printed right after a label, empty when the label is not there.
std::string wordAfter(const std::string& text, const std::string& label) {
    const auto w = words(text);
    for (size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == label) return w[i + 1];
    return std::string();
}

// The fields every card carries, with the counts of the lane.
Card card(int lane, int p1, int p2, int p3, int p4, const Card& tokens) {
    Card c = tokens;
    c["SCREEN_LANE"] = "Lane " + std::to_string(lane);
    c["DATE"] = "<date>";
    c["PHASE_1_TOTAL"] = std::to_string(p1);
    c["PHASE_2_TOTAL"] = std::to_string(p2);
    c["PHASE_3_TOTAL"] = std::to_string(p3);
    c["PHASE_4_TOTAL"] = std::to_string(p4);
    const int t = p1 + p2 + p3 + p4;
    c["STAGE_1_TOTAL"] = std::to_string(t);
    c[t < 23 ? "UNQUALIFIED" : t < 30 ? "MARKSMAN" : t < 36 ? "SHARPSHOOTER" : "EXPERT"] = "1";
    return c;
}

}  // namespace

TEST_F(RangeCards, EachLaneGetsItsCardFilledFromTheRunsHitsPerToken) {
    struct Case {
        const char* name;
        int lanes;
        std::vector<std::string> tokenList;
        std::vector<std::vector<std::string>> stageTokens;
        std::vector<Hit> hits;
        std::vector<Card> cards;
    };
    const std::vector<Case> cases = {
        {"engagements 1, 2 and 12, lane 1 hits the first and the third",
         1,
         {"ENG_1_TARGET", "ENG_2_TARGET", "ENG_12_TARGET"},
         {{"ENG_1_TARGET", "ENG_2_TARGET", "ENG_12_TARGET"}},
         {{0, 0, 0}, {0, 0, 2}, {0, 0, 2}},
         {card(1, 1, 0, 1, 0, {{"ENG_1_TARGET", "1"}, {"ENG_12_TARGET", "2"}})}},
        {"three lanes; a token hit only by the third lane is on its card alone",
         3,
         {"ENG_1_TARGET", "ENG_6_TARGET", "ENG_15_TARGET"},
         {{"ENG_1_TARGET", "ENG_6_TARGET", "ENG_15_TARGET"}},
         {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 2, 2}},
         {card(1, 1, 0, 0, 0, {{"ENG_1_TARGET", "1"}}),
          card(2, 1, 1, 0, 0, {{"ENG_1_TARGET", "1"}, {"ENG_6_TARGET", "1"}}),
          card(3, 0, 0, 0, 1, {{"ENG_15_TARGET", "1"}})}},
        {"five lanes, two stages: hits add up over the stages",
         5,
         {"ENG_3_TARGET", "ENG_11_TARGET"},
         {{"ENG_3_TARGET"}, {"ENG_11_TARGET", "ENG_3_TARGET"}},
         {{0, 4, 0}, {1, 4, 0}, {1, 4, 1}, {1, 0, 1}},
         {card(1, 1, 0, 0, 0, {{"ENG_3_TARGET", "1"}}), card(2, 0, 0, 0, 0, {}), card(3, 0, 0, 0, 0, {}),
          card(4, 0, 0, 0, 0, {}), card(5, 1, 0, 1, 0, {{"ENG_3_TARGET", "2"}, {"ENG_11_TARGET", "1"}})}},
        {"targets without a token, or with one the card does not list, count nowhere",
         2,
         {"ENG_4_TARGET"},
         {{"", "ENG_5_TARGET", "ENG_4_TARGET"}},
         {{0, 0, 0}, {0, 0, 1}, {0, 1, 2}},
         {card(1, 0, 0, 0, 0, {}), card(2, 1, 0, 0, 0, {{"ENG_4_TARGET", "1"}})}},
        {"engagements beyond the phases fill their own field but no total",
         1,
         {"ENG_19_TARGET", "ENG_1_TARGET"},
         {{"ENG_19_TARGET", "ENG_1_TARGET"}},
         {{0, 0, 0}, {0, 0, 1}},
         {card(1, 1, 0, 0, 0, {{"ENG_19_TARGET", "1"}, {"ENG_1_TARGET", "1"}})}},
        {"no token list: lane, date, zero totals",
         2,
         {},
         {{"ENG_1_TARGET"}},
         {{0, 0, 0}},
         {card(1, 0, 0, 0, 0, {}), card(2, 0, 0, 0, 0, {})}},
    };
    const std::string today = formatDate("yyyyMMdd");
    ASSERT_TRUE(today.size() == 8 && allDigits(today)) << today;
    const int month = std::stoi(today.substr(4, 2)), day = std::stoi(today.substr(6, 2));
    EXPECT_TRUE(today.compare(0, 2, "20") == 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31) << today;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer->cards.clear();
        printer->opened.clear();
        statusTexts.clear();
        if (c.tokenList.empty()) deleteFile("RangeCards/ArmyRangeCard_TokenList.txt");
        else writeTokens(c.tokenList);
        runCourse(tokenCourse(c.stageTokens), c.lanes, c.hits);
        if (HasFatalFailure()) return;
        pressPrint();
        ASSERT_EQ(printer->opened, std::vector<std::u16string>{u"RangeCards/ArmyRangeCard.rcf"});
        ASSERT_EQ(printer->cards.size(), c.cards.size());
        for (size_t i = 0; i < c.cards.size(); ++i) {
            Card expected = c.cards[i];
            expected["DATE"] = today;
            EXPECT_EQ(printer->cards[i], expected) << "card " << i + 1;
        }
        EXPECT_EQ(statusTexts, std::vector<std::string>{"Results are being printed."});
        // Printing again gives the same cards.
        const auto first = printer->cards;
        printer->cards.clear();
        pressPrint();
        EXPECT_EQ(printer->cards, first);
    }
}

TEST_F(RangeCards, EngagementKeysMatchWholeNumbersAndTheRatingFollowsTheTotal) {
    ASSERT_TRUE(load(tokenCourse({{"ENG_1_TARGET"}}), 1));
    auto c = course();
    // Tokens counted once per key they hold; "ENG_1_" never matches "ENG_10_".
    c->rangeCardTokens = {"ENG_1_A", "ENG_1_B", "ENG_10_A", "ENG_1_ENG_2_", "ENG_3_", "X_ENG_14_"};
    c->laneTokenTallies[0] = {{1, true}, {2, true}, {1, true}, {1, true}, {0, false}, {3, true}};
    c->laneTokenTallies[1] = {{1, true}};  // shorter than the token list: counts what it has
    struct Case {
        int lane, first, last, count;
    };
    for (Case k : {Case{0, 1, 1, 3}, Case{0, 2, 2, 1}, Case{0, 10, 10, 1}, Case{0, 1, 5, 4}, Case{0, 3, 3, 0},
                   Case{0, 11, 14, 1}, Case{0, 15, 18, 0}, Case{1, 1, 5, 1}, Case{2, 1, 18, 0}, Case{7, 1, 18, 0}}) {
        EXPECT_EQ(c->countEngagementHits(k.lane, k.first, k.last), k.count)
            << "lane " << k.lane << ", " << k.first << " to " << k.last;
    }
    struct Rating {
        int total;
        const char* field;
    };
    for (Rating r : {Rating{0, "UNQUALIFIED"}, Rating{22, "UNQUALIFIED"}, Rating{23, "MARKSMAN"},
                     Rating{29, "MARKSMAN"}, Rating{30, "SHARPSHOOTER"}, Rating{35, "SHARPSHOOTER"},
                     Rating{36, "EXPERT"}, Rating{72, "EXPERT"}}) {
        EXPECT_STREQ(rangeCardRatingField(r.total), r.field) << r.total;
    }
}

TEST_F(RangeCards, OnlyTheArmyCardPrintsAndFailuresAreToldOnScreen) {
    writeTokens({"ENG_1_TARGET"});
    // Another card: nothing printed and reported as done; the review still
    // shows its message, and the log tells why nothing came out.
    runCourse(tokenCourse({{"ENG_1_TARGET"}}, "OtherCard.rcf"), 1, {{0, 0, 0}});
    if (HasFatalFailure()) return;
    testsupport::resetLog();
    pressPrint();
    EXPECT_TRUE(printer->opened.empty());
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Results are being printed."});
    EXPECT_EQ(statusFailed, std::vector<bool>{false});
    EXPECT_TRUE(testsupport::logContains(
        "only ArmyRangeCard.rcf is filled, course Test Course names OtherCard.rcf; nothing printed"))
        << testsupport::logPage();
    EXPECT_TRUE(course()->printRangeCard());
    statusTexts.clear();
    statusFailed.clear();

    // The printer refuses every card: the review says so, and so does the log.
    runCourse(tokenCourse({{"ENG_1_TARGET"}}), 2, {{0, 1, 0}});
    if (HasFatalFailure()) return;
    printer->refuse = true;
    testsupport::resetLog();
    pressPrint();
    EXPECT_EQ(course()->cardsFailed(), 2);
    EXPECT_EQ(printer->closes, 1);
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Results could not be printed."});
    EXPECT_EQ(statusFailed, std::vector<bool>{true});
    EXPECT_TRUE(testsupport::logContains("Range cards not printed: 2 of 2 refused")) << testsupport::logPage();

    // The card cannot be opened: nothing printed, the failure is logged and shown.
    printer->refuse = false;
    printer->openFails = true;
    statusTexts.clear();
    testsupport::resetLog();
    pressPrint();
    EXPECT_TRUE(printer->cards.empty());
    EXPECT_TRUE(testsupport::logContains("Unable to start printing")) << testsupport::logPage();
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Results could not be printed."});
}

TEST_F(RangeCards, WithoutAPrinterInterfacePrintingIsRefused) {
    programObjects().printerFactory = nullptr;
    runCourse(tokenCourse({{"ENG_1_TARGET"}}), 1, {{0, 0, 0}});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(course()->printerInterface());
    testsupport::resetLog();
    pressPrint();
    EXPECT_TRUE(testsupport::logContains("Printer interface is invalid")) << testsupport::logPage();
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Results could not be printed."});
}

// Printing through a print server of the test's own ------------------------------

class PrintServerCards : public RangeCards {
protected:
    void beforeEngine() override {
        if (!testsupport::CupsServer::available()) return;
        ASSERT_TRUE(server.start()) << server.error();
        recordCards = false;
        if (!chooseQueue) return;
        // The machine-wide settings of this data tree choose the server's queue.
        const std::string path = "../../../Settings/Settings.ini";
        std::string text = testsupport::readText(path);
        const size_t at = text.find("defaultPrinter = ");
        ASSERT_NE(at, std::string::npos);
        text.insert(at + 17, server.queue());
        testsupport::writeText(path, text);
    }
    void TearDown() override {
        RangeCards::TearDown();
        server.stop();
    }
    testsupport::CupsServer server{"LanePrinter"};
    // The machine-wide settings name the queue (as shipped they name no printer).
    bool chooseQueue = true;
};

// The machine-wide settings as shipped: no printer named.
class ShippedPrinterSettingsCards : public PrintServerCards {
protected:
    ShippedPrinterSettingsCards() { chooseQueue = false; }
};

TEST_F(PrintServerCards, AThreeLaneCourseComesOutOfTheQueueOneCardPerLane) {
    if (!testsupport::CupsServer::available()) GTEST_SKIP() << "the print server is not installed";
    // The shipped card with its own token list (engagements 1 to 18).
    runCourse(tokenCourse({{"ENG_1_TARGET", "ENG_7_TARGET", "ENG_16_TARGET"}}), 3,
              {{0, 0, 0}, {0, 1, 1}, {0, 1, 1}, {0, 2, 2}, {0, 2, 0}});
    if (HasFatalFailure()) return;
    auto printer = std::dynamic_pointer_cast<PrinterInterface>(course()->printerInterface());
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->printers(), std::vector<std::u16string>{u"LanePrinter"});
    EXPECT_EQ(printer->printerName(), u"LanePrinter");
    pressPrint();
    EXPECT_EQ(course()->cardsPrinted(), 3) << testsupport::logPage();
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Results are being printed."});
    const auto jobs = server.waitForJobs(3, 150000);
    ASSERT_EQ(jobs.size(), 3u) << server.errorLog();
    const std::string today = formatDate("yyyyMMdd");
    // Lane 1: engagement 1 once. Lane 2: engagement 7 twice. Lane 3: engagements
    // 1 and 16 once each. Each card: the token counts, four phase totals, the total.
    const struct {
        const char* lane;
        const char* token;  // a token's label, and beside it the lane's count
        const char* count;
        std::vector<int> numbers;
    } expected[] = {{"Lane 1", "ENG_1_TARGET", "1", {0, 0, 0, 1, 1, 1}},
                    {"Lane 2", "ENG_7_TARGET", "2", {0, 0, 0, 1, 1, 2}},
                    {"Lane 3", "ENG_16_TARGET", "1", {0, 0, 1, 1, 1, 1, 2}}};
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(jobs[i]);
        int pages = 0;
        double w = 0, h = 0;
        ASSERT_TRUE(testsupport::printedPages(jobs[i], pages, w, h));
        EXPECT_EQ(pages, 1);
        // The queue's paper (A4, portrait as paper is), with the card turned onto it
        // in landscape: its inked area is taller than wide.
        EXPECT_NEAR(w, 595, 2);
        EXPECT_NEAR(h, 842, 2);
        testsupport::InkBox ink;
        ASSERT_TRUE(testsupport::printedInkBox(jobs[i], 20, ink));
        EXPECT_GT(ink.bottom - ink.top, (ink.right - ink.left) * 5 / 4);
        const std::string text = testsupport::printedText(jobs[i]);
        EXPECT_NE(text.find(expected[i].lane), std::string::npos) << text;
        EXPECT_NE(text.find(today), std::string::npos) << text;
        EXPECT_NE(text.find("RANGE CARD"), std::string::npos) << text;
        EXPECT_EQ(wordAfter(text, expected[i].token), expected[i].count) << text;
        EXPECT_EQ(cardNumbers(text), expected[i].numbers) << text;
    }
}

TEST_F(PrintServerCards, AQueueThatRefusesJobsIsReportedAndTheCardsAreNotClaimedAsPrinted) {
    if (!testsupport::CupsServer::available()) GTEST_SKIP() << "the print server is not installed";
    runCourse(tokenCourse({{"ENG_1_TARGET"}}), 2, {{0, 0, 0}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(server.rejectJobs());
    testsupport::resetLog();
    pressPrint();
    EXPECT_EQ(course()->cardsPrinted(), 0);
    EXPECT_EQ(course()->cardsFailed(), 2);
    EXPECT_TRUE(testsupport::logContains("Unable to print range card -1006")) << testsupport::logPage();
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Results could not be printed."});
    // Taken again, the same cards print.
    ASSERT_TRUE(server.acceptJobs());
    statusTexts.clear();
    pressPrint();
    EXPECT_EQ(course()->cardsPrinted(), 2);
    std::string queued;
    server.runClient({"lpstat", "-W", "all", "-o"}, &queued);
    EXPECT_EQ(server.waitForJobs(2, 150000).size(), 2u) << server.errorLog() << queued;

    // With the server gone the printer list is empty and nothing can be opened.
    const std::string gone = server.address();
    server.stop();
    setenv("CUPS_SERVER", gone.c_str(), 1);
    auto none = PrinterInterface::create();
    unsetenv("CUPS_SERVER");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->printers().empty());
    EXPECT_TRUE(none->printerName().empty());
    testsupport::resetLog();
    EXPECT_FALSE(none->open(u"RangeCards/ArmyRangeCard.rcf"));
    EXPECT_TRUE(testsupport::logContains("Unable to initialize card printer -1001")) << testsupport::logPage();
}

// No printer named means the system's default printer; without one, the review
// and the log say that no printer is set up.
TEST_F(ShippedPrinterSettingsCards, AnEmptyPrinterNamePrintsOnTheDefaultQueue) {
    if (!testsupport::CupsServer::available()) GTEST_SKIP() << "the print server is not installed";
    runCourse(tokenCourse({{"ENG_1_TARGET"}}), 1, {{0, 0, 0}});
    if (HasFatalFailure()) return;
    auto printer = std::dynamic_pointer_cast<PrinterInterface>(course()->printerInterface());
    ASSERT_TRUE(printer);
    EXPECT_TRUE(printer->printerName().empty());

    // A queue, but no default one.
    testsupport::resetLog();
    pressPrint();
    EXPECT_EQ(statusTexts, std::vector<std::string>{"No printer is set up."});
    EXPECT_EQ(statusFailed, std::vector<bool>{true});
    EXPECT_TRUE(testsupport::logContains("No printer is set up")) << testsupport::logPage();

    // The queue made the server's default: the same press prints there.
    ASSERT_TRUE(server.makeDefault());
    statusTexts.clear();
    statusFailed.clear();
    testsupport::resetLog();
    pressPrint();
    EXPECT_EQ(course()->cardsPrinted(), 1) << testsupport::logPage();
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Results are being printed."});
    EXPECT_EQ(server.waitForJobs(1, 150000).size(), 1u) << server.errorLog();

    // No queue at all.
    ASSERT_TRUE(server.removeQueue());
    runCourse(tokenCourse({{"ENG_1_TARGET"}}), 1, {{0, 0, 0}});
    if (HasFatalFailure()) return;
    statusTexts.clear();
    statusFailed.clear();
    testsupport::resetLog();
    pressPrint();
    EXPECT_EQ(statusTexts, std::vector<std::string>{"No printer is set up."});
    EXPECT_TRUE(testsupport::logContains("No printer is set up")) << testsupport::logPage();
}
