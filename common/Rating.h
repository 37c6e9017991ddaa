#pragma once
// One pass band of a course: a name with a lower and an upper score, read from
// a "Rating" element of the course file. Shared by the player and the editor.
#include <cstdint>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

class Rating {
public:
    // A rating filled from the element's "Name", "LowerScore" and "UpperScore"
    // children; a null element gives an empty band 0 to 0.
    static std::shared_ptr<Rating> create(const tinyxml2::XMLElement* ratingElement);
    // A rating with the given name and both scores 0 (the editor's new rating).
    static std::shared_ptr<Rating> createNamed(const std::string& name);

    std::string Name;
    int32_t LowerScore = 0;
    int32_t UpperScore = 0;
};
