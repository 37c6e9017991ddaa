#include "engine/results/RunData.h"

#include <cmath>
#include <ctime>

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "engine/app/ProgramState.h"
#include "engine/course/Course.h"
#include "engine/course/Stage.h"
#include "engine/course/Target.h"
#include "engine/course/TargetManager.h"

namespace player {

namespace {

const char* const kUnknownCourse = "Unknown Course";
const char* const kLocalScreen = "Local Screen";
const char* const kNotSet = "Not Set";
const char* const kSeparator = ", ";
// The file's line end, whatever the platform's: its readers take CR LF.
const char* const kLineEnd = "\r\n";

// A quoted text stands right after its comma: a CSV reader takes a quote only
// as a field's first character, so a blank before it would split the text at
// its commas.
void appendField(std::string& line, const std::string& field) {
    if (!line.empty()) line += !field.empty() && field.front() == '"' ? "," : kSeparator;
    line += field;
}

RunStamp clockStamp() {
    RunStamp stamp;
    // One reading of the clock for the name, so that it never mixes two minutes.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) {
        char buffer[64];
        size_t n = std::strftime(buffer, sizeof buffer, "%y-%m-%d %H%M", &local);
        stamp.name.assign(buffer, n);
    }
    stamp.date = formatDate("");
    stamp.time = formatTime("");
    return stamp;
}

}  // namespace

std::shared_ptr<RunData> RunData::create() { return std::shared_ptr<RunData>(new RunData()); }

RunStamp RunData::now() const { return clock_ ? clock_() : clockStamp(); }

int RunData::shotCount() const { return shotCounter_ ? shotCounter_() : getCameraShotCount(); }

void RunData::startSession() {
    startShotCount = shotCount();
    ++session_;
    runOpen_ = false;
    const std::string stamp = now().name;
    resultsName = stamp;
    // A file of this minute (an earlier course of this run or another run)
    // keeps its name; a name without a file yet holds nothing to lose.
    for (int n = 2; fileExists(resultsPath()); ++n) resultsName = stamp + " (" + std::to_string(n) + ")";
}

void RunData::beginRun(int laneCount, const std::string& stageName) {
    runOpen_ = false;
    auto course = getCourse();
    if (!course) return;
    RunRecord record;
    const int lanes = laneCount < 0 ? 0 : laneCount;
    for (int i = 0; i < lanes; ++i) record.laneNames.push_back(getLaneName(i));
    record.shots.resize(static_cast<size_t>(lanes));
    record.courseName = currentCourseRequest().name;
    if (record.courseName.empty()) record.courseName = kUnknownCourse;
    record.stageName = stageName;
    const RunStamp stamp = now();
    record.date = stamp.date;
    record.time = stamp.time;
    record.session = session_;
    record.stageIndex = course->currentStageIndex();
    records_.push_back(std::move(record));
    runOpen_ = true;
}

void RunData::addShot(int lane, float u, float v, float x, float y, int targetIndex, int score, float time) {
    // Shots belong to the run begun last; a run that could not begin takes none,
    // so they never land in an earlier stage's record.
    if (!runOpen_ || records_.empty()) return;
    RunRecord& record = records_.back();
    if (lane < 0 || lane >= static_cast<int>(record.shots.size())) return;
    record.shots[static_cast<size_t>(lane)].push_back(ShotRecord{u, v, x, y, targetIndex, score, time});
}

void RunData::endRun() {
    if (!runOpen_) return;
    runOpen_ = false;
    if (!isNetworkMode()) writeResults();
}

void RunData::removeAllRecords() {
    records_.clear();
    runOpen_ = false;
}

std::string RunData::resultsPath() const { return std::string(kFolder) + "/" + resultsName + ".csv"; }

std::string RunData::formatCompletionTime(float seconds) {
    // Rounded once, to hundredths, before the split: 119.996 s is 2:0.00.
    long long hundredths = 0;
    if (std::isfinite(seconds) && seconds > 0.0f && seconds < 1.0e12f) hundredths = std::llround(seconds * 100.0);
    const long long minutes = hundredths / 6000;
    const long long rest = hundredths - minutes * 6000;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld:%lld.%02lld", minutes, rest / 100, rest % 100);
    return buffer;
}

std::string RunData::csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string RunData::resultsText() const {
    std::string text = std::string(kHeader) + kLineEnd;
    for (const RunRecord& record : records_) {
        for (size_t i = 0; i < record.laneNames.size(); ++i) {
            const std::vector<ShotRecord>& shots = record.shots[i];
            int hits = 0, misses = 0, score = 0;
            for (const ShotRecord& shot : shots) {
                if (shot.targetIndex != -1) ++hits;
                else ++misses;
                score += shot.score;
            }
            const float last = shots.empty() ? 0.0f : shots.back().time;
            const std::vector<std::string> fields = {
                kLocalScreen,
                csvField(record.date),
                csvField(record.time),
                kNotSet,
                csvField(record.courseName),
                csvField(record.stageName),
                kLocalScreen,
                std::to_string(i + 1),
                csvField(record.laneNames[i]),
                formatCompletionTime(last),
                std::to_string(shots.size()),
                std::to_string(hits),
                std::to_string(misses),
                "0",
                std::to_string(score),
            };
            std::string line;
            for (const std::string& field : fields) appendField(line, field);
            text += line + kLineEnd;
        }
    }
    text += "Shot totals, " + std::to_string(startShotCount) + kSeparator + std::to_string(endShotCount) +
            kSeparator + std::to_string(static_cast<long long>(endShotCount) - startShotCount);
    for (int i = 0; i < 11; ++i) text += ", N/A";
    text += kLineEnd;
    return text;
}

bool RunData::writeResults() {
    endShotCount = shotCount();
    // An existing folder is fine; a folder that cannot be made shows in the write.
    if (!directoryExists(kFolder)) createDirectory(kFolder);
    const std::string path = resultsPath();
    if (!writeFileWhole(path, resultsText())) {
        Log::error("Unable to write results file %s", path.c_str());
        showFailure(translateOr("ResultsNotSaved", "Results could not be saved.") + "\n" + path,
                    translateOr("ResultsFile", "Results File"));
        return false;
    }
    return true;
}

const RunRecord* RunData::stageRecord(int stageIndex) const {
    // The latest record of that stage from the current course start: records
    // of earlier courses, or of stages not yet completed, never stand in.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (it->session != session_) break;
        if (it->stageIndex == stageIndex) return &*it;
    }
    return nullptr;
}

void RunData::countTokenHits(int stageIndex, const std::vector<std::string>& tokens, TokenCounts& counts) const {
    auto course = getCourse();
    if (!course) return;
    auto stage = course->stage(stageIndex);
    if (!stage) return;
    const RunRecord* record = stageRecord(stageIndex);
    if (!record) return;
    for (size_t t = 0; t < tokens.size(); ++t) {
        for (size_t lane = 0; lane < record->shots.size() && lane < counts.size(); ++lane) {
            auto manager = stage->targetManager(static_cast<int>(lane));
            if (!manager || t >= counts[lane].size()) continue;
            for (const ShotRecord& shot : record->shots[lane]) {
                if (shot.targetIndex == -1) continue;
                auto target = manager->target(shot.targetIndex);
                if (!target || target->scoreToken() != tokens[t]) continue;
                ++counts[lane][t].first;
                counts[lane][t].second = true;
            }
        }
    }
}

}  // namespace player
