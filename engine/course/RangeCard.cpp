// Range-card filling: the hits of every lane counted per score token from the
// run's records, and one filled card per lane handed to the printer.
#include <string>

#include "common/Log.h"
#include "common/ScoreTokenList.h"
#include "common/Strings.h"
#include "engine/app/ProgramState.h"
#include "engine/course/Course.h"
#include "engine/app/Interfaces.h"
#include "engine/course/StageManager.h"
#include "engine/results/RunData.h"

namespace player {

namespace {

// A name or text that is not valid UTF-8 cannot reach the card; it is logged and left out.
bool toWide(const std::string& text, std::u16string& wide) {
    try {
        wide = utf8ToWide(text);
        return true;
    } catch (const std::exception&) {
        Log::error("Range card text is not valid UTF-8: %s", text.c_str());
        return false;
    }
}

}  // namespace

// Gives the name of the card region to mark, not a text to print. Each limit is the first total of
// the next rating: 22 is still UNQUALIFIED, 23 is MARKSMAN, 30 is SHARPSHOOTER and 36 is EXPERT.
const char* rangeCardRatingField(int total) {
    if (total < 23) return "UNQUALIFIED";
    if (total < 30) return "MARKSMAN";
    if (total < 36) return "SHARPSHOOTER";
    return "EXPERT";
}

// False means there is no printer or the card could not be opened. A lane whose card fails to
// print still gives true and shows up in cardsFailed_, so callers need the counters as well as the
// result.
bool Course::printRangeCard() {
    cardsPrinted_ = 0;
    cardsFailed_ = 0;
    // The review still says "being printed" when there is nothing to print,
    // so the log tells why nothing came out.
    if (!media_.empty()) {
        Log::write(Log::Information, "Range cards: course %s shows media; nothing printed", name_.c_str());
        return true;
    }
    if (!printer_) {
        Log::error("Printer interface is invalid");
        return false;
    }
    if (rangeCard_.empty()) {
        Log::write(Log::Information, "Range cards: course %s names no range card; nothing printed", name_.c_str());
        return true;
    }
    // Has to come before the filling, which sizes every lane's tally by the number of tokens.
    loadRangeCardTokens();
    if (rangeCard_ == kArmyRangeCard) return printArmyRangeCard(rangeCard_);
    Log::write(Log::Information, "Range cards: only %s is filled, course %s names %s; nothing printed",
               kArmyRangeCard, name_.c_str(), rangeCard_.c_str());
    return true;
}

void Course::loadRangeCardTokens() {
    // Cleared first, so a failed load leaves no tokens from an earlier card.
    rangeCardTokens.clear();
    if (rangeCard_.empty()) return;
    auto list = ScoreTokenList::create();
    if (list && list->load(rangeCard_, false)) rangeCardTokens = list->tokens();
}

// Counts the tokens of engagements first to last that have at least one hit. A token hit three
// times still adds one.
int Course::countEngagementHits(int lane, int first, int last) const {
    if (lane < 0 || lane >= static_cast<int>(laneTokenTallies.size())) return 0;
    const auto& tally = laneTokenTallies[static_cast<size_t>(lane)];
    int count = 0;
    for (int n = first; n <= last; ++n) {
        // The closing underscore keeps numbers apart: "ENG_1_" is not found in a token holding
        // "ENG_10_".
        const std::string key = "ENG_" + std::to_string(n) + "_";
        for (size_t j = 0; j < rangeCardTokens.size() && j < tally.size(); ++j) {
            if (rangeCardTokens[j].find(key) != std::string::npos && tally[j].first >= 1) ++count;
        }
    }
    return count;
}

bool Course::printArmyRangeCard(const std::string& cardName) {
    std::u16string path;
    if (!toWide(std::string("RangeCards/") + cardName, path) || !printer_->open(path)) {
        Log::error("Unable to start printing");
        return false;
    }
    // Every lane's tally is rebuilt, so the run's records can never count into
    // a lane whose list was left out.
    for (auto& tally : laneTokenTallies) tally.assign(rangeCardTokens.size(), {0, false});
    // Without run data the tallies stay at zero, and the cards are still printed with zero totals.
    if (auto runData = getRunData()) {
        for (int stage = 0; stage < stageCount(); ++stage)
            runData->countTokenHits(stage, rangeCardTokens, laneTokenTallies);
    }
    // Held between 1 and the number of tallies, because the loop below indexes laneTokenTallies by
    // lane.
    int lanes = sharedValue(&SharedValues::shooterCount);
    if (lanes < 1) lanes = 1;
    if (lanes > static_cast<int>(laneTokenTallies.size())) lanes = static_cast<int>(laneTokenTallies.size());
    const std::u16string date = utf8ToWide(formatDate("yyyyMMdd"));
    for (int i = 0; i < lanes; ++i) {
        const auto& tally = laneTokenTallies[static_cast<size_t>(i)];
        // The same open card serves every lane, so the texts of the lane before are dropped and
        // the lane name and date are written again.
        printer_->clearRegionTexts();
        printer_->setRegionText(u"SCREEN_LANE", utf8ToWide("Lane " + std::to_string(i + 1)));
        printer_->setRegionText(u"DATE", date);
        for (size_t j = 0; j < rangeCardTokens.size(); ++j) {
            // A token without hits gets no text at all, so its region is not filled with a 0.
            if (!tally[j].second || tally[j].first == 0) continue;
            std::u16string name;
            if (toWide(rangeCardTokens[j], name)) printer_->setRegionText(name, utf8ToWide(std::to_string(tally[j].first)));
        }
        const int p1 = countEngagementHits(i, 1, 5);
        const int p2 = countEngagementHits(i, 6, 10);
        const int p3 = countEngagementHits(i, 11, 14);
        const int p4 = countEngagementHits(i, 15, 18);
        // Phase counts of 8, 7, 6 and 5 give 26, which puts "1" into the MARKSMAN region below.
        const int total = p1 + p2 + p3 + p4;
        printer_->setRegionText(u"PHASE_1_TOTAL", utf8ToWide(std::to_string(p1)));
        printer_->setRegionText(u"PHASE_2_TOTAL", utf8ToWide(std::to_string(p2)));
        printer_->setRegionText(u"PHASE_3_TOTAL", utf8ToWide(std::to_string(p3)));
        printer_->setRegionText(u"PHASE_4_TOTAL", utf8ToWide(std::to_string(p4)));
        printer_->setRegionText(u"STAGE_1_TOTAL", utf8ToWide(std::to_string(total)));
        printer_->setRegionText(utf8ToWide(rangeCardRatingField(total)), u"1");
        // A failed card is counted and the remaining lanes are still printed.
        if (printer_->print()) ++cardsPrinted_;
        else ++cardsFailed_;
    }
    printer_->close();
    return true;
}

}  // namespace player
