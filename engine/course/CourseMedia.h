#pragma once
// The course medium: a video, an image or a folder of images under "Media/"
// that a course shows instead of (or before) its stages. The viewers belong to
// the player's presentation, which installs the factory that makes them; the
// course only drives them through this interface.
#include <functional>
#include <memory>
#include <string>

namespace player {

class CourseMediaViewer {
public:
    enum Kind { Video = 0, Image = 1, ImageSequence = 2 };
    virtual ~CourseMediaViewer() = default;
    // Advances by the frame time in seconds and draws into the bound display frame.
    virtual void update(float dt) = 0;
    // A Windows virtual-key code.
    virtual void keyDown(int key) = 0;
    // Display-frame pixels, truncated to integers.
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseMove(int x, int y) = 0;
    // True once the viewer has closed; the course then drops it.
    virtual bool isDone() const = 0;
    // "Image", "ImageSequence" or "Video".
    virtual std::string typeName() const = 0;
    // The station's media commands.
    virtual void previous() = 0;
    virtual void next() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void close() = 0;
};

// Makes the viewer of a kind for a name relative to "Media/"; empty on failure.
using CourseMediaFactory = std::function<std::shared_ptr<CourseMediaViewer>(int kind, const std::string& name)>;
void setCourseMediaFactory(CourseMediaFactory factory);
std::shared_ptr<CourseMediaViewer> createCourseMediaViewer(int kind, const std::string& name);

// The lower-cased extension ".jpg" or ".png" gives 1 (image), ".mp4" 0 (video),
// anything else -1.
int courseMediaTypeFromExtension(const std::string& extension);

}  // namespace player
