#pragma once
// What the course document needs of the editor's image cache: the background,
// target and object images it shows, under texture ids, and the pixels of
// target and object images for the pick test. The editor's cache implements it.
#include <string>

#include "coursefile/ImagePixels.h"

namespace editor {

class SceneImages {
public:
    virtual ~SceneImages() = default;
    // Background image: its texture id, -1 when it cannot be loaded (logged).
    virtual int loadImage(const std::string& path) = 0;
    // Whether a background image is held under the id.
    virtual bool hasImage(int id) const = 0;
    // Target or object image: its texture id, -1 when it cannot be loaded (logged).
    virtual int loadTargetImage(const std::string& path) = 0;
    // The pixels held under a target-image id, null when absent.
    virtual const ImagePixels* findTargetImage(int id) const = 0;
};

}  // namespace editor
