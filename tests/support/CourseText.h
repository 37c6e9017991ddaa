#pragma once
// The text of a test course: stages of targets written as the course file
// format has them, with every field a test may change.
#include <string>
#include <vector>

namespace courserun {

// One target of a test course.
struct TargetSpec {
    std::string image = "Bullseye.png";
    float x = 640.0f, y = 360.0f;
    float distance = 15.0f;
    int units = 1;
    float initialDelay = 0.0f;
    float showTime = 0.0f;
    int hitsToDisable = 0;
    int action = 0;
    bool repeat = false;
    float repeatDelay = 0.0f;
    bool noShoot = false;
    std::string type = "Target";
    std::string sound = "None";
    std::string faceSound = "None";
    std::string extra;  // further raw child elements
};

struct StageSpec {
    std::string name = "Stage";
    int parTime = 0;
    int roundLimit = 0;
    std::vector<std::string> instructions;
    float instructionDelay = 0.0f;
    std::string background;
    std::vector<TargetSpec> targets = {TargetSpec()};
    bool writeTargets = true;
};

struct CourseSpec {
    std::string name = "Test Course";
    std::string header;  // raw header elements (ratings, conditions, media...)
    std::string background;
    std::vector<StageSpec> stages = {StageSpec()};
};

std::string courseXml(const CourseSpec& course);

}  // namespace courserun
