#pragma once
// Viewers of a course's medium under "Media/": an image, a folder of images, a
// video. This is the small form the course runs on until the viewers with
// their on-screen icons and the video decoder take its place: images are drawn
// over the whole frame; the video viewer shows a black frame and ends on exit.
#include <memory>
#include <string>
#include <vector>

#include "engine/course/CourseMedia.h"

namespace player {

// The lower-cased extension ".jpg" or ".png" gives 1 (image), ".mp4" 0 (video), else -1.
int mediaTypeFromPath(const std::string& extension);

class MediaViewer : public CourseMediaViewer {
public:
    void update(float dt) override;
    void onKey(int code) override;
    void onMouseDown(int x, int y) override { (void)x; (void)y; }
    void onMouseMove(int x, int y) override { (void)x; (void)y; }
    bool isFinished() const override { return finished_; }
    bool isDone() const { return finished_; }
    void previous() override {}
    void next() override {}
    void play() override {}
    void pause() override {}
    void exit() override { finished_ = true; }

protected:
    int texture_ = -1;  // resource manager handle of the picture shown
    bool finished_ = false;
};

class ImageViewer : public MediaViewer {
public:
    static std::shared_ptr<MediaViewer> create(const std::string& name);
};

class ImageSequenceViewer : public MediaViewer {
public:
    static std::shared_ptr<MediaViewer> create(const std::string& name);
    void onKey(int code) override;
    void previous() override;
    void next() override;

private:
    void show();
    std::vector<std::string> files_;
    size_t index_ = 0;
};

class VideoPlayer : public MediaViewer {
public:
    static std::shared_ptr<MediaViewer> create(const std::string& name);
    void onKey(int code) override;
    void play() override { playing_ = true; }
    void pause() override { playing_ = false; }
    bool isPlaying() const { return playing_; }

private:
    bool playing_ = true;
};

// Makes these viewers the ones the course uses.
void installMediaViewers();

}  // namespace player
