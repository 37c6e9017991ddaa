/*
 * Keeps one stage of a course and carries it between memory, file and editor. A stage from create,
 * createFromXml or createCopy has both its lists, yet the methods still check them, because the
 * members are public and may be empty. Reading runs a table of element rules over a new stage;
 * writing puts the stage's own values out and lets the two lists write themselves. Adding a target
 * or changing its distance also keeps the draw order in step and raises the modified and scene
 * flags.
 */
#include "coursefile/Stage.h"

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "coursefile/CourseFileFormat.h"
#include "coursefile/DocumentHooks.h"
#include "coursefile/Instructions.h"
#include "coursefile/TargetManager.h"

namespace editor {

std::shared_ptr<Stage> Stage::create() {
    auto stage = std::make_shared<Stage>();
    if (!stage->initLists()) return nullptr;
    return stage;
}

bool Stage::initLists() {
    instructions = Instructions::create();
    targets = TargetManager::create();
    return instructions && targets;
}

std::shared_ptr<Stage> Stage::createFromXml(const tinyxml2::XMLElement* element) {
    auto stage = create();
    if (!stage || !stage->load(element)) return nullptr;
    return stage;
}

std::shared_ptr<Stage> Stage::createCopy(const Stage& source, const std::string& name) {
    // initLists is not needed here, because copyFrom supplies both lists or fails.
    auto stage = std::make_shared<Stage>();
    if (!stage->copyFrom(source, name)) return nullptr;
    return stage;
}

bool Stage::copyFrom(const Stage& source, const std::string& name) {
    if (!source.targets) return false;
    // Both copies are made in locals before any member changes, so a failed copy leaves this stage
    // as it was.
    std::shared_ptr<TargetManager> targetCopy = TargetManager::createCopy(*source.targets);
    if (!targetCopy) return false;
    // A source without an instruction list is accepted and yields an empty one, unlike a source
    // without targets.
    std::shared_ptr<Instructions> instructionCopy =
        source.instructions ? Instructions::clone(*source.instructions) : Instructions::create();
    if (!instructionCopy) return false;

    // With an empty name, a source called "Bay 1" gives "Bay 1 Copy".
    Name = name.empty() ? source.Name + " Copy" : name;
    BackgroundName = source.BackgroundName;
    targets = targetCopy;
    instructions = instructionCopy;
    MissScore = 0;
    ParTime = 0;
    RoundLimit = 0;
    return true;
}

bool Stage::validate(bool courseHasNoBackground) const {
    // The refusal does not depend on the dialog: without a main window showInfo shows nothing, and
    // false is still returned.
    if (!targets || targets->empty()) {
        showInfo("Cannot save a stage without targets.", "OK");
        return false;
    }
    // A stage may lack a background of its own as long as the course has one.
    if (BackgroundName.empty() && courseHasNoBackground) {
        showInfo("If the course background is not set, each stage must have a background set.", "OK");
        return false;
    }
    return true;
}

// Not const, because a missing instruction list is created and kept while writing. A missing
// target list instead fails the write before anything is put out.
bool Stage::write(CourseOutput out, const std::string& indentation) {
    if (!targets) return false;
    return catchAndLog([&] {
        const std::string inner = indentation + "\t";
        writeOpenTag(out, indentation, "Stage");
        writeTextValue(out, inner, "Name", Name);
        writeIntValue(out, inner, "ParTime", ParTime);
        writeIntValue(out, inner, "RoundLimit", RoundLimit);
        // Left out when empty; a new stage that reads no such element keeps its empty name, so the
        // value survives saving and loading.
        if (!BackgroundName.empty()) writeTextValue(out, inner, "BackgroundName", BackgroundName);
        writeIntValue(out, inner, "MissScore", MissScore);
        if (!instructions) instructions = Instructions::create();
        if (!instructions || !instructions->write(out, inner)) throw CourseWriteError("Error writing instructions");
        if (!targets->write(out, inner)) throw CourseWriteError("Error writing targets");
        writeCloseTag(out, indentation, "Stage");
    });
}

const CourseElementTable<Stage>& Stage::readRules() {
    using Rules = CourseElementTable<Stage>;
    // An element absent from the file leaves the member as it was, for example ParTime at 0 in a
    // new stage.
    static const Rules rules{
        Rules::field("Name", &Stage::Name, courseText),
        Rules::field("BackgroundName", &Stage::BackgroundName, courseText),
        Rules::field("ParTime", &Stage::ParTime, courseInt),
        Rules::field("RoundLimit", &Stage::RoundLimit, courseInt),
        Rules::field("MissScore", &Stage::MissScore, courseInt),
        Rules::custom("Instructions",
                      [](Stage& stage, const tinyxml2::XMLElement* child) {
                          std::shared_ptr<Instructions> list = Instructions::createFromXml(child);
                          if (!list) return false;
                          // Replaces the empty list made by create() only once the read has
                          // succeeded.
                          stage.instructions = list;
                          return true;
                      }),
        // The list read is the stage's own; "No targets found" has been logged
        // when none could be read.
        Rules::custom("Targets",
                      [](Stage& stage, const tinyxml2::XMLElement* child) {
                          std::shared_ptr<TargetManager> list = TargetManager::createFromXml(child);
                          if (!list) return false;
                          stage.targets = list;
                          return true;
                      }),
    };
    return rules;
}

bool Stage::load(const tinyxml2::XMLElement* element) {
    if (!element) return false;
    if (!readRules().read(*this, element)) return false;
    // Covers a load into a stage that was made without initLists; after create() both lists are
    // already there.
    if (!instructions) instructions = Instructions::create();
    if (!targets) targets = TargetManager::create();
    return instructions && targets;
}

void Stage::setName(const std::string& text) {
    Name = text;
    markCourseModified();
}

std::string Stage::getInstruction(int index) const {
    // The negative check must come before the cast, which would turn -1 into a huge number. With
    // two lines, indexes 0 and 1 give their text and 2 gives an empty string.
    if (!instructions || index < 0 || static_cast<size_t>(index) >= instructions->instructions.size()) return {};
    const auto& line = instructions->instructions[index];
    return line ? line->text : std::string();
}

void Stage::addTarget(const std::string& name, int x, int y, const std::string& image) {
    addEntry(false, name, x, y, image);
}

void Stage::addObject(const std::string& name, int x, int y, const std::string& image) {
    addEntry(true, name, x, y, image);
}

// The new entry joins the list only when its settings load; otherwise it is dropped and the course
// is not marked modified.
void Stage::addEntry(bool isObject, const std::string& name, int x, int y, const std::string& image) {
    if (!targets) return;
    std::shared_ptr<Target> target = Target::create(isObject);
    if (target) {
        target->Name = name;
        target->moveTo(static_cast<float>(x), static_cast<float>(y));
        if (target->loadSettings(image)) {
            target->resetDistance();
            targets->targets.push_back(target);
            // Must follow the append, so that the draw order takes in the new entry.
            targets->rebuildDrawOrder();
            markCourseModified();
        }
    }
    // In every case the selection moves to the last target of the list.
    targets->select(-1);
    // Done even when nothing was added, because the selection may have moved.
    markSceneDirty();
}

// The delta is relative: a distance of 10 with delta -2.5 asks setDistance for 7.5. The bounds and
// the draw order are refreshed after that, so that both work from the new distance.
void Stage::changeTargetDistanceBy(float delta, int index) {
    if (!targets) return;
    std::shared_ptr<Target> target = targets->targetAt(index);
    if (!target) return;
    target->setDistance(target->Distance + delta);
    target->updateBounds();
    markCourseModified();
    markSceneDirty();
    targets->sortDrawOrder();
}

// Null entries and targets without a scale are skipped. This method raises neither flag itself, so
// a caller that wants a redraw has to call markSceneDirty.
void Stage::rescaleTargets(bool readScreenSettings) {
    if (!targets) return;
    for (const auto& target : targets->targets) {
        if (target && target->scale) target->rescale(readScreenSettings);
    }
}

}  // namespace editor
