#include "presentation/media/MediaViewer.h"

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "engine/app/AppCore.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Texture.h"
#include "presentation/resources/ResourceManager.h"

namespace player {

int mediaTypeFromPath(const std::string& extension) {
    std::string e = extension;
    toLowerInPlace(e);
    if (e == ".jpg" || e == ".png") return 1;
    if (e == ".mp4") return 0;
    return -1;
}

void MediaViewer::update(float) {
    auto resources = getResourceManager();
    if (!resources) return;
    if (auto texture = resources->getTexture(texture_)) platform::drawTexture(*texture, platform::Rectf(0, 0, 1280, 720));
}

void MediaViewer::onKey(int code) {
    if (code == 0xBE) exit();
}

std::shared_ptr<MediaViewer> ImageViewer::create(const std::string& name) {
    auto resources = getResourceManager();
    if (!resources) return nullptr;
    std::shared_ptr<ImageViewer> viewer(new ImageViewer());
    viewer->texture_ = resources->loadTexture("Media/" + name);
    if (viewer->texture_ == -1) return nullptr;
    return viewer;
}

std::shared_ptr<MediaViewer> ImageSequenceViewer::create(const std::string& name) {
    std::shared_ptr<ImageSequenceViewer> viewer(new ImageSequenceViewer());
    std::string folder = "Media/" + name;
    appendPathSeparator(folder);
    std::vector<std::string> names;
    listFiles(folder + "*.*", names);
    for (const auto& file : names)
        if (mediaTypeFromPath(fileExtension(file)) == 1) viewer->files_.push_back(folder + file);
    if (viewer->files_.empty()) return nullptr;
    viewer->show();
    return viewer;
}

void ImageSequenceViewer::show() {
    if (auto resources = getResourceManager()) texture_ = resources->loadTexture(files_[index_]);
}

void ImageSequenceViewer::onKey(int code) {
    if (code == 0x21) previous();
    else if (code == 0x22) next();
    else if (code == 0xBE) exit();
}

void ImageSequenceViewer::previous() {
    if (index_ > 0) {
        --index_;
        show();
    }
}

void ImageSequenceViewer::next() {
    if (index_ + 1 < files_.size()) {
        ++index_;
        show();
    }
}

std::shared_ptr<MediaViewer> VideoPlayer::create(const std::string& name) {
    if (!fileExists("Media/" + name, true)) return nullptr;
    return std::shared_ptr<VideoPlayer>(new VideoPlayer());
}

void VideoPlayer::onKey(int code) {
    if (code == 0x1B || code == 0x74) playing_ = !playing_;
    else if (code == 0xBE) exit();
}

void installMediaViewers() {
    setCourseMediaFactory([](int kind, const std::string& name) -> std::shared_ptr<CourseMediaViewer> {
        switch (kind) {
            case CourseMediaViewer::Video: return VideoPlayer::create(name);
            case CourseMediaViewer::Image: return ImageViewer::create(name);
            case CourseMediaViewer::ImageSequence: return ImageSequenceViewer::create(name);
            default: return nullptr;
        }
    });
}

}  // namespace player
