/*
 * Reads a texture atlas description into a map from sprite name to source rectangle, and loads the
 * image it refers to. Creation is all or nothing: the XML is parsed, then the texture is made,
 * then the sprite that draws from it, then the rectangles are collected, and a failure at any step
 * gives an empty pointer. Afterwards the lookups only search the map, and frame cuts one picture
 * out of a strip without touching the atlas.
 */
#include "presentation/gui/GUIGraphic.h"

#include <cmath>
#include <cstring>

#include <tinyxml2.h>

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "presentation/gui/GUISprite.h"
#include "presentation/gui/GUITexture.h"

namespace player {

namespace {

// A float read from the start of the text; false when it does not begin with a
// number. "inf" and "nan" are words, not numbers, and a value beyond the range
// of a float fails like one that is out of range.
bool readFloatAttribute(const tinyxml2::XMLElement* e, const char* name, float& out) {
    const char* text = e->Attribute(name);
    if (!text) return false;
    double v = 0.0;
    if (parseDouble(text, v) != ParseError::None) return false;
    // The text is parsed as a double, so 1e39 can pass the parser and shows up as infinite only
    // after narrowing. The output is written last, so a failed read leaves it as it was.
    const float f = static_cast<float>(v);
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

}  // namespace

std::shared_ptr<GUIGraphic> GUIGraphic::create(const std::string& atlasPath, const std::string& folder) {
    std::shared_ptr<GUIGraphic> g(new GUIGraphic());
    g->folder = folder;

    std::string xml;
    if (!readFileWhole(atlasPath, xml)) {
        Log::error("Unable to read texture atlas %s", atlasPath.c_str());
        return nullptr;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        Log::error("Unable to parse texture atlas %s: %s", atlasPath.c_str(), doc.ErrorStr());
        return nullptr;
    }

    const tinyxml2::XMLElement* atlas = nullptr;
    // Searches all top-level nodes instead of taking the first, so an XML declaration or a comment
    // may stand before the atlas element.
    for (const tinyxml2::XMLNode* n = doc.FirstChild(); n; n = n->NextSibling()) {
        const tinyxml2::XMLElement* e = n->ToElement();
        if (e && std::strcmp(e->Name(), "TextureAtlas") == 0) {
            atlas = e;
            break;
        }
    }
    if (!atlas) {
        Log::error("Texture atlas %s has no TextureAtlas element", atlasPath.c_str());
        return nullptr;
    }
    const char* imagePath = atlas->Attribute("imagePath");
    if (!imagePath) {
        Log::error("Texture atlas %s has no imagePath", atlasPath.c_str());
        return nullptr;
    }

    // The two strings are simply joined: "gui/" and "Buttons.png" give "gui/Buttons.png", while
    // "gui" would give "guiButtons.png".
    g->texture = GUITexture::create(folder + imagePath);
    if (!g->texture) return nullptr;
    g->sprite = GUISprite::create(g->texture);
    if (!g->sprite) return nullptr;

    for (const tinyxml2::XMLElement* s = atlas->FirstChildElement(); s; s = s->NextSiblingElement()) {
        // Elements with other tags are skipped, but a sprite element without a name or with a bad
        // number fails the whole atlas.
        if (std::strcmp(s->Name(), "sprite") != 0) continue;
        const char* name = s->Attribute("n");
        if (!name) {
            Log::error("Texture atlas %s: a sprite has no name (line %d)", atlasPath.c_str(), s->GetLineNum());
            return nullptr;
        }
        GUIRect r;
        if (!readFloatAttribute(s, "x", r.x) || !readFloatAttribute(s, "y", r.y) ||
            !readFloatAttribute(s, "w", r.w) || !readFloatAttribute(s, "h", r.h)) {
            Log::error("Texture atlas %s: sprite %s has a missing or bad x, y, w or h", atlasPath.c_str(), name);
            return nullptr;
        }
        g->sprites.emplace(name, r);  // a repeated name keeps its first rectangle
    }
    return g;
}

bool GUIGraphic::getSprite(const std::string& name, GUIRect& out) const {
    auto it = sprites.find(name);
    if (it == sprites.end()) return false;
    out = it->second;
    return true;
}

float GUIGraphic::getSpriteX(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? -1.0f : it->second.x;
}

// A sprite at x 0, 300 wide and 60 high, with count 3 and index 1 gives x 100, width 100 and
// height 60. A count of zero or less returns the whole sprite, which also avoids the division by
// zero. The index is not checked, so it has to lie in 0..count-1 to stay inside the sprite.
GUIRect GUIGraphic::frame(const GUIRect& s, int index, int count) {
    if (count <= 0) return s;
    const float n = static_cast<float>(count);
    return GUIRect{s.x + static_cast<float>(index) * s.w / n, s.y, s.w / n, s.h};
}

}  // namespace player
