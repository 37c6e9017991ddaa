#pragma once
// The run's results (small form until the results file of the course runner
// takes its place: it notes the camera driver's shot counts and keeps no records).
#include <memory>
#include <string>

namespace player {

class RunData {
public:
    static std::shared_ptr<RunData> create() { return std::shared_ptr<RunData>(new RunData()); }

    void startSession();
    void beginRun(int laneCount, const std::string& stageName) { (void)laneCount; (void)stageName; }
    void addShot(int lane, float u, float v, float x, float y, int targetIndex, int score, float time) {
        (void)lane; (void)u; (void)v; (void)x; (void)y; (void)targetIndex; (void)score; (void)time;
    }
    void endRun() {}
    // Nothing is recorded in this form, so there is nothing to write.
    bool writeResults();
    void removeAllRecords() {}

    // Date and time of the latest course start ("yy-MM-dd HHmm"), set by startSession.
    std::string resultsName;
    int startShotCount = 0;
    int endShotCount = 0;

private:
    RunData() = default;
};

}  // namespace player
