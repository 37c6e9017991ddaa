#pragma once
// Video files played into a texture, with their sound, over FFmpeg.
//
// The file is opened and probed by open() (its answer is final: a file that
// cannot be opened, holds no video stream or needs a decoder this build lacks
// is refused). A thread of the player's own then decodes ahead: pictures are
// converted to RGBA (scaled down to fit the size limit given at open, aspect
// kept) and sound is resampled to the mixer's format. The main thread calls
// update() once a frame: it carries out a pending play request, advances the
// clock (the sound played so far when the clip has sound and a mixer is open,
// else the steady clock), uploads the picture that is due and notices the end.
//
// States: after open() the clip is paused at its start; play() and pause()
// switch at once (the sound and clock start in the next update()); the end of
// the file, stop() or a decoding failure mean stopped. As callers of such a
// player expect, isStopped() is also true while paused.
//
// Everything but the decoding thread is main-thread only; draw() and update()
// need the GL context current.
#include <memory>
#include <string>

namespace platform {

class Texture;
struct Rectf;

class MoviePlayer {
public:
    struct Options {
        // Pictures larger than this box are scaled down to fit it (0: no limit).
        int maxWidth = 0;
        int maxHeight = 0;
        // Plays the clip's sound; without it (or without a mixer) the steady clock runs.
        bool sound = true;
    };

    static std::unique_ptr<MoviePlayer> create();
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Opens a file; the UTF-8 path goes to FFmpeg as it is. Closes any clip
    // open before. False, with a log entry, when the file is refused.
    bool open(const std::string& path, const Options& options);
    bool open(const std::string& path) { return open(path, Options()); }
    // Stops and frees the clip (the destructor does it too).
    void close();
    bool isOpen() const;

    void play();
    void pause();
    void stop();
    // Moves to a position in seconds (clamped to the clip); the state is kept.
    // The picture at that position is shown by a following update().
    void seek(double seconds);

    double position() const;
    double duration() const;
    bool isPlaying() const;
    bool isPaused() const;
    // Stopped or paused.
    bool isStopped() const;
    // Decoding broke off (the clip then counts as stopped); logged once.
    bool failed() const;

    void update();
    // Draws the current picture into the rectangle, aspect kept and centred;
    // nothing before the first picture.
    void draw(const Rectf& rect) const;

    // The clip's picture size in pixels (0 when closed).
    int width() const;
    int height() const;
    // The converted picture's size (within the limit given at open).
    int frameWidth() const;
    int frameHeight() const;
    bool hasSound() const;
    // The texture of the current picture, first row at the top; null before the first one.
    const Texture* texture() const;
    // Pictures uploaded since open (for tests and benchmarks).
    long framesShown() const;

private:
    MoviePlayer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
