#pragma once
// The named colour tints a course can choose with its "LightingCondition"
// element, read from "Courses/LightingConditions.ini" (one section per
// condition, keys "Red", "Green" and "Blue" from 0 to 255, default 255).
// Shared by the player and the course editor.
#include <memory>
#include <string>
#include <vector>

struct LightingCondition {
    std::string name;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

struct LightingColour {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

class LightingConditions {
public:
    static constexpr const char* kFileName = "Courses/LightingConditions.ini";

    // A new list filled by load(); loading never fails.
    static std::shared_ptr<LightingConditions> create();
    // Reads the file; without a readable file the list is the single condition
    // "Normal" in white. Always true.
    bool load();

    // Index of the first condition whose name equals the text exactly; -1 when none.
    int indexOf(const std::string& name) const;
    // Colour of condition i; white for an index outside the list.
    LightingColour colour(int index) const;
    // The whole record of condition i; a record named "Normal" (white) outside the list.
    LightingCondition record(int index) const;

    size_t count() const { return conditions_.size(); }
    const std::vector<LightingCondition>& conditions() const { return conditions_; }

private:
    LightingConditions() = default;
    std::vector<LightingCondition> conditions_;
};
