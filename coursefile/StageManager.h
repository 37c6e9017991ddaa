#pragma once
// The stages of the course being edited: the ordered stage list, the course
// background and the index of the stage the pages show.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "coursefile/CourseOutput.h"

template <typename Owner>
class CourseElementTable;

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

class Background;
class Stage;

class StageManager {
public:
    static std::shared_ptr<StageManager> create();
    // A stage manager read from a "Stages" element; empty when the read fails.
    static std::shared_ptr<StageManager> createFromXml(const tinyxml2::XMLElement* element);

    std::shared_ptr<Stage> getStage(int index) const;
    std::shared_ptr<Stage> getCurrentStage() const;

    // Appends a stage named "New Stage"; its index, or -1.
    int addStage();
    // Inserts a copy of the stage at the index right after it.
    void copyStage(int index, const std::string& name);
    // Swaps the stage with the one before it (direction -1) or after it.
    bool moveStage(int index, int direction);
    // Removes the stage at the index (the later ones move up); false outside the list.
    bool removeStage(int index);

    // On the current stage's target list.
    void removeTarget(int index);
    void copyTarget(int index, const std::string& name);
    void moveTargetBy(float dx, float dy, int index);

    // Makes the course background when needed, takes the name and loads it;
    // the load's result (the name stays set either way).
    bool setBackgroundImage(const std::string& name);

    // Before a course without media is saved; shows the refusal.
    bool validate() const;
    // True when the course background is missing or has no image name.
    bool courseHasNoBackground() const;

    bool write(CourseOutput out, const std::string& indentation);
    bool load(const tinyxml2::XMLElement* element);

    // Draws the course background and the current stage's targets into the scene.
    void renderCurrentStage();

    std::shared_ptr<Background> background;
    std::vector<std::shared_ptr<Stage>> stages;
    int32_t currentStageIndex = 0;

private:
    // How the stages element's children are read.
    static const CourseElementTable<StageManager>& readRules();
};

}  // namespace editor
