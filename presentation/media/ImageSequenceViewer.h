#pragma once
// A folder of pictures under "Media/" shown one at a time, with previous and
// next icons that fade in while the pointer is over them and a small exit
// icon in the bottom right corner.
#include <memory>
#include <string>
#include <vector>

#include "presentation/media/ImageViewer.h"

namespace player {

class ImageSequenceViewer : public ImageViewer {
public:
    // Empty when an icon cannot be loaded or the folder holds no picture that loads.
    static std::shared_ptr<ImageSequenceViewer> create(const std::string& folder);

    void update(float dt) override;
    void keyDown(int key) override;
    void mouseDown(int x, int y) override;
    void mouseMove(int x, int y) override;
    std::string typeName() const override { return "ImageSequence"; }
    void previous() override;
    void next() override;
    bool loadIcons() override;

    // The folder's pictures in listing order; false when there is none.
    bool loadFolder(const std::string& folder);
    void showNext();
    void showPrevious();

    const std::vector<std::string>& pictures() const { return files; }
    int currentPicture() const { return current; }
    float iconOpacity() const { return iconAlpha; }
    const MediaRect& previousArea() const { return previousRect; }
    const MediaRect& nextArea() const { return nextRect; }

private:
    ImageSequenceViewer() = default;
    int count() const { return static_cast<int>(files.size()); }

    int previousIcon = -1;
    int nextIcon = -1;
    MediaArea previousSource;
    MediaArea nextSource;
    MediaRect previousRect;
    MediaRect nextRect;
    MediaArea hoverArea;
    std::vector<std::string> files;
    int current = 0;
    float iconAlpha = 0.0f;
    float iconAlphaTarget = 0.0f;
};

}  // namespace player
