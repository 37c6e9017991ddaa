/*
 * Plays a video through Qt Multimedia and copies its current frame, letterboxed, into an image
 * given by the caller. Media status changes arrive in onEvent as event codes and set the flags;
 * transferFrame needs the playing flag before it reads the sink. One shared player and one
 * remembered viewer are held for the whole program. The viewer paints a black picture of its own
 * and turns a left press into a selection in the current course.
 */
#include "editor/scene/MediaPreview.h"

#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

#include "common/Log.h"
#include "common/VirtualScreen.h"
#include "coursefile/Course.h"
#include "editor/render/EditorHooks.h"
#include "editor/app/Editor.h"
#include "editor/pages/StageEdit.h"
#include "editor/scene/SceneView.h"

namespace editor {

namespace {

// The code a frame query reports when no new frame is due.
constexpr unsigned kNoFrame = 1;

// A function-local static is built on first use, so it does not depend on the order in which files
// are initialised. It shares ownership: the player lives at least until another is set here.
std::shared_ptr<MediaEnginePlayer>& program() {
    static std::shared_ptr<MediaEnginePlayer> player;
    return player;
}

// Not an owner: the viewer's constructor sets the pointer and its destructor clears it.
MediaViewer*& rememberedViewer() {
    static MediaViewer* viewer = nullptr;
    return viewer;
}

}  // namespace

std::shared_ptr<MediaEnginePlayer> mediaEnginePlayer() { return program(); }
void setMediaEnginePlayer(const std::shared_ptr<MediaEnginePlayer>& player) { program() = player; }

std::shared_ptr<MediaEnginePlayer> MediaEnginePlayer::create() {
    auto player = std::make_shared<MediaEnginePlayer>();
    if (!player->init()) return nullptr;
    return player;
}

MediaEnginePlayer::MediaEnginePlayer() = default;

// The engine goes before the sink, since it holds a plain pointer to the sink.
MediaEnginePlayer::~MediaEnginePlayer() {
    if (engine_) engine_->stop();
    engine_.reset();
    sink_.reset();
}

bool MediaEnginePlayer::init() {
    // Qt's FFmpeg back end decodes with the libraries the player uses; the
    // GStreamer one needs plugins that are not installed.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // The back end must be chosen before this first multimedia object is made, as Qt loads it
    // then. A value already in the environment is kept.
    sink_ = std::make_unique<QVideoSink>();
    engine_ = std::make_unique<QMediaPlayer>();
    engine_->setVideoSink(sink_.get());
    // The engine is also the context object, so the connection ends with it and the captured this
    // is not used afterwards. Loaded media is reported as two events, metadata first, so
    // metadataLoaded_ is set before play starts.
    QObject::connect(engine_.get(), &QMediaPlayer::mediaStatusChanged, engine_.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         switch (status) {
                         case QMediaPlayer::LoadedMedia:
                             onEvent(kMetadataLoaded);
                             onEvent(kCanPlay);
                             break;
                         case QMediaPlayer::EndOfMedia: onEvent(kEnded); break;
                         default: break;
                         }
                     });
    QObject::connect(engine_.get(), &QMediaPlayer::errorOccurred, engine_.get(),
                     [](QMediaPlayer::Error, const QString& text) {
                         Log::error("Unable to play media (%s)", text.toUtf8().constData());
                     });
    return true;
}

void MediaEnginePlayer::onEvent(int event) {
    switch (event) {
    case kMetadataLoaded: metadataLoaded_ = true; break;
    case kCanPlay:
        // playing_ is not cleared when the media ends, so a later kCanPlay does not start it
        // again.
        if (!playing_ && engine_) {
            engine_->play();
            playing_ = true;
            ended_ = false;
        }
        break;
    case kEnded: ended_ = true; break;
    default: break;
    }
}

bool MediaEnginePlayer::transferFrame(QImage* target, const QRectF& source, const QRect& destination) {
    if (!engine_ || !playing_ || !target || target->isNull()) return false;
    QVideoFrame frame = sink_ ? sink_->videoFrame() : QVideoFrame();
    if (!frame.isValid()) {
        Log::error("OnVideoStreamTick failed (%08X)", kNoFrame);
        return false;
    }
    QImage image = frame.toImage();
    if (image.isNull()) {
        Log::error("Unable to transfer video frame (%08X)", kNoFrame);
        return false;
    }
    // Scales the normalised source to frame pixels: on a 1920 x 1080 frame, (0.5, 0, 0.5, 1) is
    // the right half, 960 wide from x = 960.
    const QRectF from(source.x() * image.width(), source.y() * image.height(), source.width() * image.width(),
                      source.height() * image.height());
    // Letterboxed: the frame keeps its shape inside the destination.
    QSizeF fitted = from.size().scaled(QSizeF(destination.size()), Qt::KeepAspectRatio);
    // Centres the fitted frame: a 640 x 480 frame in a 1280 x 720 destination becomes 960 x 720
    // and starts at x = 160.
    const QRectF to(destination.x() + (destination.width() - fitted.width()) / 2.0,
                    destination.y() + (destination.height() - fitted.height()) / 2.0, fitted.width(),
                    fitted.height());
    QPainter painter(target);
    // Source mode overwrites pixels, alpha included. With ordinary blending a transparent border
    // colour would leave the former picture showing in the bars.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(destination, QColor::fromRgba(borderColour));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(to, image, from);
    return true;
}

// Media viewer ---------------------------------------------------------------------

MediaViewer* mediaViewer() { return rememberedViewer(); }

MediaViewer::MediaViewer(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    rememberedViewer() = this;
}

MediaViewer::~MediaViewer() {
    // A newer viewer may have taken the place already, and it must stay remembered when an older
    // one goes.
    if (rememberedViewer() == this) rememberedViewer() = nullptr;
}

// The picture has a fixed size whatever the element's size; paint does the scaling and skips a
// picture that could not be made.
void MediaViewer::componentComplete() {
    QQuickPaintedItem::componentComplete();
    picture_ = QImage(kVirtualWidth, kVirtualHeight, QImage::Format_RGBA8888);
    if (picture_.isNull()) {
        Log::error("Unable to create MediaViewer texture.");
        return;
    }
    picture_.fill(Qt::black);
}

void MediaViewer::paint(QPainter* painter) {
    if (!picture_.isNull()) painter->drawImage(QRectF(0, 0, width(), height()), picture_);
}

void MediaViewer::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue) markSceneDirty();
}

void MediaViewer::buttonDown(QPointF point) {
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    int x = 0, y = 0;
    if (!scenePointOf(point, width(), height(), x, y)) return;
    course->selectTargetAt(x, y);
    // Refreshed whether or not a target was hit, so the page's fields follow the selection either
    // way.
    if (StageEdit* page = stageEditPage()) page->refreshTargetFields();
}

void MediaViewer::mousePressEvent(QMouseEvent* event) {
    buttonDown(event->position());
    // Ignoring the press lets it go on to items below, and the viewer does not grab the mouse for
    // the moves that follow.
    event->ignore();
}

Timeline::~Timeline() = default;

}  // namespace editor
