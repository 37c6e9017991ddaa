#pragma once
// One stage of the course being edited: its name, background name, timing and
// scoring numbers, its instruction list and its target list.
#include <cstdint>
#include <memory>
#include <string>

#include "coursefile/CourseOutput.h"

template <typename Owner>
class CourseElementTable;

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

class Instructions;
class TargetManager;

class Stage {
public:
    static constexpr const char* kNewStageName = "New Stage";

    // Empty texts, zero numbers, an empty instruction list and an empty target
    // list; empty when a list cannot be made.
    static std::shared_ptr<Stage> create();
    // A stage read from a "Stage" element; empty when the read fails.
    static std::shared_ptr<Stage> createFromXml(const tinyxml2::XMLElement* element);
    // A new stage filled by copyFrom; empty when the copy fails.
    static std::shared_ptr<Stage> createCopy(const Stage& source, const std::string& name);

    bool initLists();
    // Name (or the source's name + " Copy"), background name, copies of the
    // targets and instructions; the numbers start at 0. False when the source
    // has no targets or a copy cannot be made.
    bool copyFrom(const Stage& source, const std::string& name);
    // False, after the information dialog, for a stage without targets, or
    // without a background name in a course without a background.
    bool validate(bool courseHasNoBackground) const;

    bool write(CourseOutput out, const std::string& indentation);
    bool load(const tinyxml2::XMLElement* element);

    // Sets the name and marks the course modified.
    void setName(const std::string& text);
    // The text of the instruction at the index; empty outside the list.
    std::string getInstruction(int index) const;

    // Place a new target or object centred at the scene point; every target then
    // loses its selection and the last target of the list is selected.
    void addTarget(const std::string& name, int x, int y, const std::string& image);
    void addObject(const std::string& name, int x, int y, const std::string& image);
    void changeTargetDistanceBy(float delta, int index);
    void rescaleTargets(bool readScreenSettings);

    std::string Name;
    std::string BackgroundName;
    std::shared_ptr<Instructions> instructions;
    std::shared_ptr<TargetManager> targets;
    int32_t MissScore = 0;
    int32_t ParTime = 0;
    int32_t RoundLimit = 0;

private:
    // How the stage element's children are read.
    static const CourseElementTable<Stage>& readRules();
    void addEntry(bool isObject, const std::string& name, int x, int y, const std::string& image);
};

}  // namespace editor
