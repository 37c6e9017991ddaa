/*
 * Keeps the ordered stages, the course background and the index of the current stage, and applies
 * the editor's changes to them. Target edits and drawing reach their stage through
 * getCurrentStage, so they leave targets alone when the index points at no stage. validate and
 * write walk the stages in order and stop at the first that fails, while load leaves out a stage
 * it cannot read. Successful edits mark the course modified.
 */
#include "coursefile/StageManager.h"

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "coursefile/Background.h"
#include "coursefile/CourseFileFormat.h"
#include "coursefile/DocumentHooks.h"
#include "coursefile/SceneCanvas.h"
#include "coursefile/Stage.h"
#include "coursefile/TargetManager.h"

namespace editor {

std::shared_ptr<StageManager> StageManager::create() { return std::make_shared<StageManager>(); }

std::shared_ptr<StageManager> StageManager::createFromXml(const tinyxml2::XMLElement* element) {
    auto manager = create();
    if (!manager || !manager->load(element)) return nullptr;
    return manager;
}

std::shared_ptr<Stage> StageManager::getStage(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= stages.size()) return nullptr;
    return stages[index];
}

// Null when currentStageIndex lies outside the list, as index 0 does while there are no stages, so
// callers must test the result.
std::shared_ptr<Stage> StageManager::getCurrentStage() const { return getStage(currentStageIndex); }

int StageManager::addStage() {
    std::shared_ptr<Stage> stage = Stage::create();
    if (!stage) return -1;
    stage->Name = Stage::kNewStageName;
    stages.push_back(stage);
    markCourseModified();
    return static_cast<int>(stages.size()) - 1;
}

void StageManager::copyStage(int index, const std::string& name) {
    std::shared_ptr<Stage> source = getStage(index);
    if (!source) return;
    std::shared_ptr<Stage> copy = Stage::createCopy(*source, name);
    if (!copy) return;
    if (name.empty()) copy->setName(source->Name + " Copy");
    // getStage has already proved the index valid, so the position is at most the end of the list.
    // Copying index 1 of three stages puts the copy at 2 and moves the old 2 to 3.
    stages.insert(stages.begin() + index + 1, copy);
    markCourseModified();
}

bool StageManager::moveStage(int index, int direction) {
    if (index < 0 || static_cast<size_t>(index) >= stages.size()) return false;
    int other;
    // Only -1 moves a stage towards the front; every other value, 0 included, moves it towards the
    // back.
    if (direction == -1) {
        if (index == 0) return false;
        other = index - 1;
    } else {
        // The last stage has no later neighbour: with three stages, index 2 gives 3 >= 3 and is
        // refused.
        if (static_cast<size_t>(index) + 1 >= stages.size()) return false;
        other = index + 1;
    }
    std::swap(stages[index], stages[other]);
    markCourseModified();
    return true;
}

bool StageManager::removeStage(int index) {
    // Must come before the erase, which is undefined for a position outside the vector.
    if (index < 0 || static_cast<size_t>(index) >= stages.size()) return false;
    stages.erase(stages.begin() + index);
    markCourseModified();
    markSceneDirty();
    return true;
}

void StageManager::removeTarget(int index) {
    std::shared_ptr<Stage> stage = getCurrentStage();
    if (!stage || !stage->targets) return;
    // A reference, so that the erase below acts on the stage's own list and not on a copy.
    std::vector<std::shared_ptr<Target>>& list = stage->targets->targets;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    list.erase(list.begin() + index);
    // Rebuilt from the shortened list, so that the erased target is no longer drawn.
    stage->targets->rebuildDrawOrder();
    markCourseModified();
    markSceneDirty();
}

void StageManager::copyTarget(int index, const std::string& name) {
    std::shared_ptr<Stage> stage = getCurrentStage();
    if (!stage || !stage->targets) return;
    std::shared_ptr<Target> source = stage->targets->targetAt(index);
    if (!source) return;
    std::shared_ptr<Target> copy = Target::createCopy(source, name, true);
    if (!copy) return;
    // The copy goes to the end, so the indexes of the existing targets stay the same.
    stage->targets->targets.push_back(copy);
    stage->targets->rebuildDrawOrder();
    markCourseModified();
}

void StageManager::moveTargetBy(float dx, float dy, int index) {
    std::shared_ptr<Stage> stage = getCurrentStage();
    if (!stage || !stage->targets) return;
    std::shared_ptr<Target> target = stage->targets->targetAt(index);
    if (!target) return;
    // The offsets are added to the present position: X 100 with dx -5 asks for 95. The bounds are
    // updated only afterwards, so that they match the new place.
    target->setPosition(target->X + dx, target->Y + dy);
    target->updateBounds();
    markCourseModified();
    markSceneDirty();
}

bool StageManager::setBackgroundImage(const std::string& name) {
    if (!background) {
        background = Background::create();
        if (!background) return false;
    }
    // Both flags are raised before the load, so a name whose image cannot be loaded still counts
    // as an edit.
    markCourseModified();
    markSceneDirty();
    background->setImageName(name);
    // Name, reset and load must keep this order: the load has to work from the new name and not
    // find the previous image's texture still in place.
    background->resetTexture();
    return background->loadImage();
}

// A background object with an empty name counts the same as no background at all.
bool StageManager::courseHasNoBackground() const { return !background || background->imageName().empty(); }

bool StageManager::validate() const {
    if (stages.empty()) {
        showInfo("Cannot save a course without stages.", "OK");
        return false;
    }
    const bool noBackground = courseHasNoBackground();
    // Stops at the first stage that fails, so the user gets at most one message for each attempt.
    // A null entry fails without a message.
    for (const auto& stage : stages) {
        if (!stage || !stage->validate(noBackground)) return false;
    }
    return true;
}

bool StageManager::write(CourseOutput out, const std::string& indentation) {
    return catchAndLog([&] {
        const std::string inner = indentation + "\t";
        writeOpenTag(out, indentation, "Stages");
        // The same test as courseHasNoBackground, so a background without an image name puts out
        // no element.
        if (background && !background->imageName().empty()) {
            if (!background->write(out, inner)) throw CourseWriteError("Error exporting stages");
        }
        for (const auto& stage : stages) {
            // The exception ends the write at the first stage that fails, so neither a later stage
            // nor the closing tag follows.
            if (!stage || !stage->write(out, inner)) throw CourseWriteError("Error exporting stages");
        }
        writeCloseTag(out, indentation, "Stages");
    });
}

const CourseElementTable<StageManager>& StageManager::readRules() {
    using Rules = CourseElementTable<StageManager>;
    static const Rules rules{
        Rules::custom("Background",
                      [](StageManager& manager, const tinyxml2::XMLElement* child) {
                          std::shared_ptr<Background> read = Background::createFromXml(child);
                          if (!read) return false;
                          manager.background = read;
                          return true;
                      }),
        // A stage that cannot be read is left out; reading goes on.
        Rules::custom("Stage",
                      [](StageManager& manager, const tinyxml2::XMLElement* child) {
                          std::shared_ptr<Stage> stage = Stage::createFromXml(child);
                          // Indexes count only the stages that could be read: if the second of
                          // three fails, the third gets index 1.
                          if (stage) manager.stages.push_back(stage);
                          return true;
                      }),
    };
    return rules;
}

// Stages are appended to what the list already holds, so call this on a new manager, as
// createFromXml does.
bool StageManager::load(const tinyxml2::XMLElement* element) {
    if (!element) return false;
    return readRules().read(*this, element);
}

void StageManager::renderCurrentStage() {
    // Cleared first, so that moved and deleted targets leave nothing behind on
    // a stage without a background.
    if (std::shared_ptr<SceneCanvas> canvas = getSceneCanvas()) canvas->clear();
    // Drawn before the targets, so that they lie on top of it. Without a current stage the
    // background is still drawn.
    if (background) background->draw();
    std::shared_ptr<Stage> stage = getCurrentStage();
    if (stage && stage->targets) stage->targets->draw();
}

}  // namespace editor
