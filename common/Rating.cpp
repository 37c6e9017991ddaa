/*
 * Builds score bands, either from the child elements of a course file's XML node or from a bare
 * name.
 */
#include "common/Rating.h"

#include "common/Strings.h"

#include <cstring>
#include <tinyxml2.h>

std::shared_ptr<Rating> Rating::create(const tinyxml2::XMLElement* ratingElement) {
    auto rating = std::make_shared<Rating>();
    if (!ratingElement) return rating;
    for (const tinyxml2::XMLNode* child = ratingElement->FirstChild(); child; child = child->NextSibling()) {
        const tinyxml2::XMLElement* element = child->ToElement();
        // Comments and loose text between the elements are nodes too; ToElement() gives null for
        // them.
        if (!element) continue;
        const tinyxml2::XMLNode* first = element->FirstChild();
        // An element with no content has no first child, so its field keeps the default.
        if (!first) continue;
        const char* name = element->Value();
        const char* text = first->Value() ? first->Value() : "";
        if (std::strcmp(name, "Name") == 0) {
            rating->Name = text;
        } else if (std::strcmp(name, "LowerScore") == 0) {
            // Text that is not a number gives 0 and a log entry; a repeated element overwrites the
            // earlier value.
            rating->LowerScore = convertStringToInt(text, 0);
        } else if (std::strcmp(name, "UpperScore") == 0) {
            rating->UpperScore = convertStringToInt(text, 0);
        }
    }
    return rating;
}

std::shared_ptr<Rating> Rating::createNamed(const std::string& name) {
    auto rating = std::make_shared<Rating>();
    rating->Name = name;
    return rating;
}
