#pragma once
// The parts of the course editor's video preview: a media player whose decoded
// frames are copied into the scene picture while it plays, and the two element
// types of the preview page, "Varnels.MediaViewer" (a 1280 x 720 picture of its
// own) and "Varnels.Timeline" (an element without behaviour). Nothing in the
// editor gives the player a source yet, so it never plays.
#include <atomic>
#include <cstdint>
#include <memory>

#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QRect>

class QMediaPlayer;
class QVideoSink;

namespace editor {

class MediaEnginePlayer {
public:
    // The player's events, in the codes its notifications carry.
    static constexpr int kMetadataLoaded = 10;
    static constexpr int kCanPlay = 14;
    static constexpr int kEnded = 19;

    // A new player; empty (logged) when it cannot be set up.
    static std::shared_ptr<MediaEnginePlayer> create();
    MediaEnginePlayer();
    virtual ~MediaEnginePlayer();
    MediaEnginePlayer(const MediaEnginePlayer&) = delete;
    MediaEnginePlayer& operator=(const MediaEnginePlayer&) = delete;

    bool init();
    // Metadata loaded, can play (plays once), ended; other codes do nothing.
    virtual void onEvent(int event);
    // Copies the current video frame into target: source is a normalised
    // rectangle of the frame, destination a pixel rectangle of target, the rest
    // of which is filled with the border colour. False when not playing or
    // when no frame is due (logged).
    bool transferFrame(QImage* target, const QRectF& source, const QRect& destination);

    bool playing() const { return playing_; }
    bool metadataLoaded() const { return metadataLoaded_; }
    bool ended() const { return ended_; }
    QMediaPlayer* engine() const { return engine_.get(); }
    QVideoSink* sink() const { return sink_.get(); }

    // 0xAARRGGBB; transparent black.
    uint32_t borderColour = 0;

private:
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QMediaPlayer> engine_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> metadataLoaded_{false};
    std::atomic<bool> ended_{false};
};

// The program's player (made with the main window), or empty.
std::shared_ptr<MediaEnginePlayer> mediaEnginePlayer();
void setMediaEnginePlayer(const std::shared_ptr<MediaEnginePlayer>& player);

// "Varnels.MediaViewer": a 1280 x 720 picture of its own; showing it marks the
// scene dirty and a left press on it selects the target under the scene point.
class MediaViewer : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit MediaViewer(QQuickItem* parent = nullptr);
    ~MediaViewer() override;
    void paint(QPainter* painter) override;
    const QImage& picture() const { return picture_; }
    void buttonDown(QPointF point);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

// The remembered media viewer: the last one created.
MediaViewer* mediaViewer();

// "Varnels.Timeline": an element without behaviour of its own.
class Timeline : public QQuickItem {
    Q_OBJECT
public:
    explicit Timeline(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
    ~Timeline() override;
};

}  // namespace editor
