#pragma once
// The run's results: one record per completed stage with every shot of every
// lane, written as a comma-separated file into "../Runs". The file is named
// after the latest course start and rewritten whole after every completed
// stage and at exit, so a crash loses at most the stage under way. Only the
// stand-alone player keeps records; in network mode the station gets the shots
// as they happen.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace player {

struct ShotRecord {
    float u = 0.0f, v = 0.0f;  // inside the hit target's drawn rectangle, 0 for a miss
    float x = 0.0f, y = 0.0f;  // virtual-screen position as the target manager recorded it
    int targetIndex = -1;      // -1 a miss
    int score = 0;
    float time = 0.0f;  // seconds since the stage's shooting began
};

struct RunRecord {
    std::vector<std::string> laneNames;
    std::vector<std::vector<ShotRecord>> shots;  // one list per lane name
    std::string courseName;
    std::string stageName;
    std::string date;
    std::string time;
    // Which course start the record belongs to, and the stage's index in that course.
    int session = 0;
    int stageIndex = -1;
};

// What the records take from the clock: the file stamp ("yy-MM-dd HHmm") and
// the record's date (short form) and time of day without seconds.
struct RunStamp {
    std::string name;
    std::string date;
    std::string time;
};

// Per lane, one (count, used) pair per score token.
using TokenCounts = std::array<std::vector<std::pair<int, bool>>, 5>;

class RunData {
public:
    static constexpr const char* kFolder = "../Runs";
    static constexpr const char* kHeader =
        "Simulator ID, Date, Time, Session, Course Name, Stage, Screen, Lane, Tracking Number, Time to Complete, "
        "Shots, Hits, Misses, Penalties, Score";

    static std::shared_ptr<RunData> create();

    // A course starts: the camera driver's counter is noted and the run takes a
    // new name from the clock. A name whose file exists (an earlier course or
    // another run of this minute) gets " (2)", " (3)" and so on.
    void startSession();
    // A stage completed: a record for laneCount lanes. Nothing without a current course.
    void beginRun(int laneCount, const std::string& stageName);
    // Appends to the run begun last while it is open; nothing otherwise.
    void addShot(int lane, float u, float v, float x, float y, int targetIndex, int score, float time);
    // Closes the run begun last and rewrites the results file with it.
    void endRun();
    // Rewrites the whole results file; false (the old file untouched, the
    // failure logged and shown to the operator) when it cannot be written.
    bool writeResults();
    // restartCourse: every record goes.
    void removeAllRecords();

    // Adds the hits of the current course's stage at stageIndex whose target
    // carries the score token tokens[t] to counts[lane][t] and marks it used.
    // counts holds one pair per token for each lane, prepared by the caller.
    void countTokenHits(int stageIndex, const std::vector<std::string>& tokens, TokenCounts& counts) const;
    // The record of the current course's stage at stageIndex; null when that
    // stage has not completed.
    const RunRecord* stageRecord(int stageIndex) const;

    // The text of the results file for the records held now.
    std::string resultsText() const;
    // "../Runs/" + name + ".csv".
    std::string resultsPath() const;
    const std::vector<RunRecord>& records() const { return records_; }

    // "m:s.hh" of a time in seconds, rounded to hundredths first.
    static std::string formatCompletionTime(float seconds);
    // A text field of the file: quoted as CSV quotes when it holds a comma, a
    // quote or a line break. Fields are joined by ", ", except that a quoted one
    // follows its comma directly; lines end with CR LF.
    static std::string csvField(const std::string& text);

    // Seams for tests: the clock and the camera driver's shot counter.
    void setClock(std::function<RunStamp()> clock) { clock_ = std::move(clock); }
    void setShotCounter(std::function<int()> counter) { shotCounter_ = std::move(counter); }

    // Stamp of the latest course start; names the file and the review's timestamp.
    std::string resultsName;
    // The driver's counter at the latest course start and at the latest write.
    int startShotCount = 0;
    int endShotCount = 0;

private:
    RunData() = default;
    RunStamp now() const;
    int shotCount() const;

    std::vector<RunRecord> records_;
    int session_ = 0;
    bool runOpen_ = false;
    std::function<RunStamp()> clock_;
    std::function<int()> shotCounter_;
};

}  // namespace player
