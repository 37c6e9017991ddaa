/*
 * Appends the string of each draw call to one list, whichever of the two draw methods was used, so
 * position, colour and size are lost. Layouts are counted apart from draws.
 */
#pragma once
// Text that is remembered instead of drawn, with a count of the layouts made.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Interfaces.h"

namespace enginetest {

class RecordingText : public player::TextInterface {
public:
    bool hasFont() const override { return true; }
    void drawText(const std::string& text, float, float, const glm::vec4&, float, int) override { texts.push_back(text); }
    void drawTextTopLeft(const std::string& text, float, float, const glm::vec4&, float) override {
        texts.push_back(text);
    }
    // Counts the request, then returns the base class's own layout, so callers still get a real
    // result.
    std::shared_ptr<player::TextLayout> layoutText(const std::string& text, float x, float y, float size,
                                                   int flags) override {
        ++layouts;
        return TextInterface::layoutText(text, x, y, size, flags);
    }
    // Matches a whole drawn string, not a part of one.
    bool drew(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

    std::vector<std::string> texts;
    int layouts = 0;
};

}  // namespace enginetest
