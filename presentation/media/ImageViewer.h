#pragma once
// A single picture under "Media/", fitted into the display frame and centred,
// with an exit icon right of the centre.
#include <memory>
#include <string>

#include "presentation/media/MediaViewer.h"

namespace player {

class ImageViewer : public MediaViewer {
public:
    // Empty when the exit icon or the picture cannot be loaded (logged).
    static std::shared_ptr<ImageViewer> create(const std::string& name);
    ~ImageViewer() override;

    void update(float dt) override;
    void keyDown(int key) override;
    void mouseDown(int x, int y) override;
    std::string typeName() const override { return "Image"; }
    void previous() override {}
    void next() override {}
    void play() override {}
    void pause() override {}

    // Loads "Media/" + name as the picture shown; false (logged) on failure.
    bool loadImage(const std::string& name);

    const MediaRect& pictureArea() const { return imageRect; }
    const platform::Texture* picture() const { return texture.get(); }

protected:
    ImageViewer() = default;
    void drawPicture() const;

    std::shared_ptr<platform::Texture> texture;
    MediaArea imageSource;
    MediaRect imageRect;
};

}  // namespace player
