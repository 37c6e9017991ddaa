/*
 * Plays a movie file into a texture, with its sound, in step with a clock. One background thread
 * decodes pictures into a short queue and sound into a ring buffer; the mixer's callback drains
 * the ring, and update() on the main thread takes the picture that is due and uploads it. While
 * sound flows, the count of samples played is the clock; otherwise the steady clock is. One mutex
 * guards the queue and the seek and end flags, a second the ring, and where both are held the
 * first is taken first. Starting, showing pictures and noticing the end all happen in update(), so
 * it has to be called regularly.
 */
#include "platform/video/MoviePlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "common/File.h"
#include "common/Log.h"
#include "platform/audio/Audio.h"
#include "platform/gl/Draw.h"
#include "platform/gl/Texture.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds the memory: at 1920x1080 a picture takes about 8.3 MB, so a full queue is about 50 MB.
// The decoder waits once it is full.
constexpr size_t kMaxQueuedPictures = 6;
// Sound is decoded this far ahead of what the mixer has played.
constexpr double kSoundAhead = 1.0;
// Larger than kSoundAhead because a decoded frame is added whole once the fill is below that mark.
// At 48000 Hz decoding resumes under 48000 frames in a ring of 120000, which leaves room for at
// least 72000 more.
constexpr double kSoundCapacity = 2.5;
// Packets read while looking for the first picture before a file counts as undecodable.
constexpr int kMaxPacketsForFirstPicture = 2000;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof(text));
    return text;
}

// One stream of the file with a demuxer of its own, so that sound and picture
// are read independently of how the file interleaves them.
struct Track {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    double startTime = 0.0;  // the stream's first time stamp, in seconds
    double nextPts = 0.0;    // expected time of the next frame, for frames without a time stamp
    // Kept when the file states no usable frame rate.
    double frameInterval = 1.0 / 30.0;
    bool draining = false;   // the demuxer is done; the decoder is being emptied
    std::string readError;   // why the demuxer stopped before the end of the file
    bool ended = false;      // nothing more comes from this track until a seek

    // Each of these calls accepts a null pointer, so a track that openTrack left half built is
    // released the same way.
    ~Track() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Counts from the stream's own start. With a time base of 1/90000 and a startTime of 0.5, a
    // stamp of 180000 gives 2.0 - 0.5 = 1.5 seconds.
    double seconds(int64_t pts) const { return static_cast<double>(pts) * timeBase - startTime; }
};

// FFmpeg polls this during blocking reads and gives up when it returns 1. The flag is Impl::quit,
// so close() does not have to wait for a slow read before it can join the thread.
int interruptCallback(void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; }

// Opens the file and the decoder of its best stream of the given type.
bool openTrack(const std::string& path, AVMediaType type, std::atomic<bool>* quit, Track& track,
               std::string& reason) {
    // Allocated by hand so that the interrupt callback is in place before avformat_open_input,
    // which can itself block.
    track.format = avformat_alloc_context();
    if (!track.format) {
        reason = "out of memory";
        return false;
    }
    track.format->interrupt_callback.callback = &interruptCallback;
    track.format->interrupt_callback.opaque = quit;
    // Only plain files: the name is taken as a file name whatever it looks
    // like, and nothing inside the file can make FFmpeg reach for another protocol.
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    int r = avformat_open_input(&track.format, url.c_str(), nullptr, &settings);
    av_dict_free(&settings);
    if (r < 0) {
        reason = avError(r);
        return false;  // avformat_open_input frees the context on failure
    }
    r = avformat_find_stream_info(track.format, nullptr);
    if (r < 0) {
        reason = avError(r);
        return false;
    }
    const AVCodec* decoder = nullptr;
    r = av_find_best_stream(track.format, type, -1, -1, &decoder, 0);
    if (r < 0) {
        reason = r == AVERROR_DECODER_NOT_FOUND ? "no decoder for its stream" : "no such stream";
        return false;
    }
    track.stream = r;
    AVStream* stream = track.format->streams[track.stream];
    // The demuxer then drops the other streams' packets, which matters because the file is opened
    // once for each track.
    for (unsigned i = 0; i < track.format->nb_streams; ++i)
        if (static_cast<int>(i) != track.stream) track.format->streams[i]->discard = AVDISCARD_ALL;
    track.codec = avcodec_alloc_context3(decoder);
    track.packet = av_packet_alloc();
    track.frame = av_frame_alloc();
    if (!track.codec || !track.packet || !track.frame) {
        reason = "out of memory";
        return false;
    }
    r = avcodec_parameters_to_context(track.codec, stream->codecpar);
    if (r < 0) {
        reason = avError(r);
        return false;
    }
    track.codec->thread_count = type == AVMEDIA_TYPE_VIDEO ? 2 : 1;
    r = avcodec_open2(track.codec, decoder, nullptr);
    if (r < 0) {
        reason = avError(r);
        return false;
    }
    track.timeBase = av_q2d(stream->time_base);
    // startTime is still 0 while seconds() runs here, so this yields the raw start: a start_time
    // of 900 at 1/90000 gives 0.01 seconds. Later calls subtract it.
    track.startTime = stream->start_time != AV_NOPTS_VALUE ? track.seconds(stream->start_time) : 0.0;
    // The average rate is preferred and the other is used only when it is unset. A rate of
    // 30000/1001 gives an interval of about 0.0334 seconds.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) track.frameInterval = 1.0 / av_q2d(rate);
    return true;
}

// Frame leaves the result in track.frame for the caller to unref. Ended and Broken both mean no
// more frames for now, but only Broken fills in reason. Interrupted means the stop flag was
// raised, with no frame delivered.
enum class Step { Frame, Ended, Broken, Interrupted };

// Decodes the track's next frame into track.frame.
Step nextFrame(Track& track, const std::atomic<bool>& stopFlag, std::string& reason) {
    while (!stopFlag.load()) {
        // The decoder is emptied before it is fed: one packet can yield several frames, and a new
        // packet is read only when it answers EAGAIN.
        int r = avcodec_receive_frame(track.codec, track.frame);
        if (r == 0) return Step::Frame;
        if (r == AVERROR_EOF) return Step::Ended;
        if (r != AVERROR(EAGAIN)) {
            reason = avError(r);
            return Step::Broken;
        }
        if (track.draining) return Step::Ended;
        r = av_read_frame(track.format, track.packet);
        if (r < 0) {
            // The end of the file, or a file cut short: decode what was read.
            if (r != AVERROR_EOF) track.readError = avError(r);
            // A read error takes the same path as the end of the file, so the frames already
            // inside the decoder still come out before the error in readError is reported.
            track.draining = true;
            // A null packet tells the decoder that no more input follows; it then hands out the
            // frames it held back for reordering and finally AVERROR_EOF.
            avcodec_send_packet(track.codec, nullptr);
            continue;
        }
        if (track.packet->stream_index == track.stream) {
            r = avcodec_send_packet(track.codec, track.packet);
            // A damaged packet is passed over; the decoder recovers at the next key frame.
            (void)r;
        }
        av_packet_unref(track.packet);
    }
    return Step::Interrupted;
}

// A frame without a time stamp gets nextPts, which the decode methods set to the end of the frame
// before it and doSeek to the seek target.
double framePts(Track& track) {
    const int64_t ts = track.frame->best_effort_timestamp;
    double pts = ts != AV_NOPTS_VALUE ? track.seconds(ts) : track.nextPts;
    return pts;
}

// The pixels are tightly packed rows of frameWidth * 4 bytes, already at the size of the texture.
struct Picture {
    double pts = 0.0;
    std::vector<uint8_t> rgba;
};

}  // namespace

// The public methods work on the main thread's fields without a lock. The tracks, scaler and
// resampler are used by open() before the thread starts and by the decoding thread from then on,
// and by close() again only after the join, so they need none either.
struct MoviePlayer::Impl {
    enum class State { Closed, Paused, Playing, Stopped };

    // Main thread ----------------------------------------------------------
    std::string path;
    State state = State::Closed;
    bool startPending = false;  // play asked; the sound and clock start in update()
    bool needPicture = false;   // show the next picture whatever its time (after open and seek)
    double duration = 0.0;
    // The size in the file; frameWidth and frameHeight are the size the pictures are scaled to.
    int width = 0, height = 0;
    int frameWidth = 0, frameHeight = 0;
    std::shared_ptr<Texture> texture;
    long framesShown = 0;
    double lastPts = 0.0;
    // Latches a decoding failure so that it is logged once; seek() and close() clear it.
    bool failureNoted = false;
    // Steady clock: the time at `wallStart` was `wallBase`; it runs while `wallRunning`.
    double wallBase = 0.0;
    Clock::time_point wallStart;
    bool wallRunning = false;

    // Decoding thread and what it shares -----------------------------------
    std::unique_ptr<Track> video;
    std::unique_ptr<Track> sound;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    std::thread thread;
    std::atomic<bool> quit{false};
    std::atomic<bool> seekFlag{false};  // mirrors seekPending for the decoder's inner loops
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Picture> pictures;
    // Pixel buffers going round: update() and seek() put used ones here and queuePicture takes
    // them back, which saves a large allocation for each picture.
    std::vector<std::vector<uint8_t>> spare;
    bool seekPending = false;
    double seekTarget = 0.0;
    bool videoEnded = false;
    bool soundEnded = false;
    bool broken = false;
    std::string brokenReason;
    double lastVideoPts = 0.0;  // of the last picture queued, to keep the two tracks level
    double lastSoundPts = 0.0;
    double skipUntil = 0.0;     // decoder thread: frames ending before this are dropped after a seek
    AVFrame* heldFrame = nullptr;  // decoder thread: the last dropped picture, shown if nothing follows
    double heldPts = 0.0;

    // Sound ring, shared with the mixer's thread -----------------------------
    std::unique_ptr<AudioStream> stream;
    std::mutex soundMutex;
    std::vector<int16_t> ring;
    // All in frames, one sample for each channel: the capacity, the index of the oldest frame and
    // the number waiting.
    size_t ringFrames = 0, ringRead = 0, ringFill = 0;
    int64_t consumed = 0;     // frames played since soundBase
    double soundBase = 0.0;
    // The gate for fill(): while it is false the ring does not advance, so the sound clock stands
    // still.
    std::atomic<bool> soundRunning{false};
    int soundRate = 0;      // the mixer's, kept here for its thread
    int soundChannels = 0;
    std::vector<int16_t> convertBuffer;

    ~Impl() { close(); }

    void close();
    bool open(const std::string& file, const Options& options);
    void run();
    void decodeVideo();
    void decodeSound();
    void queuePicture(AVFrame* frame, double pts);
    void doSeek(double target);
    void fill(int16_t* out, int frames);
    double soundClock();
    bool soundDrained();
    double clock();
    void startClock();
    void stopClock();
    void setBroken(const std::string& reason);
};

// The order matters: the thread is joined before the tracks, scaler and resampler it uses are
// freed, and the audio stream goes before the ring its callback reads. All fields return to their
// initial values so that open() can follow. It may be called at any stage of a failed open() and
// more than once.
void MoviePlayer::Impl::close() {
    if (thread.joinable()) {
        quit = true;
        // The flag is set without the mutex, so this wake-up can be missed; the decoder's wait is
        // timed, which limits the delay to about 10 ms.
        wake.notify_all();
        thread.join();
    }
    soundRunning = false;
    stream.reset();
    av_frame_free(&heldFrame);
    video.reset();
    sound.reset();
    sws_freeContext(scaler);
    scaler = nullptr;
    swr_free(&resampler);
    pictures.clear();
    spare.clear();
    ring.clear();
    texture.reset();
    state = State::Closed;
    // Must be cleared, or the interrupt callback would abort the next file as soon as it is
    // opened.
    quit = false;
    seekFlag = false;
    seekPending = false;
    videoEnded = soundEnded = broken = false;
    brokenReason.clear();
    startPending = needPicture = false;
    wallRunning = false;
    wallBase = 0.0;
    consumed = 0;
    soundBase = 0.0;
    ringFill = ringRead = ringFrames = 0;
    framesShown = 0;
    lastPts = lastVideoPts = lastSoundPts = skipUntil = 0.0;
    duration = 0.0;
    width = height = frameWidth = frameHeight = 0;
    failureNoted = false;
}

// Returns true only with a first picture queued, the state Paused and the decoding thread running.
// The thread is started last, because up to then this method uses the tracks and the scaler
// itself.
bool MoviePlayer::Impl::open(const std::string& file, const Options& options) {
    close();
    // FFmpeg's own chatter about damaged files would flood the console; what
    // matters is logged here.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    path = resolvePath(file);
    std::string reason;
    if (!fileExists(path, true)) {
        Log::error("Video %s: no such file", path.c_str());
        return false;
    }
    video = std::make_unique<Track>();
    if (!openTrack(path, AVMEDIA_TYPE_VIDEO, &quit, *video, reason)) {
        Log::error("Video %s: %s", path.c_str(), reason.c_str());
        video.reset();
        return false;
    }
    width = video->codec->width;
    height = video->codec->height;
    if (width <= 0 || height <= 0) {
        Log::error("Video %s: the picture has no size", path.c_str());
        close();
        return false;
    }
    frameWidth = width;
    frameHeight = height;
    // Pictures are only ever made smaller, keeping their shape: 1920x1080 within 1280x1280 gives s
    // = 0.667 and 1280x720. The lower bound of 1 keeps a very thin picture from rounding to
    // nothing.
    if (options.maxWidth > 0 && options.maxHeight > 0 && (width > options.maxWidth || height > options.maxHeight)) {
        const double s = std::min(static_cast<double>(options.maxWidth) / width,
                                  static_cast<double>(options.maxHeight) / height);
        frameWidth = std::max(1, static_cast<int>(std::lround(width * s)));
        frameHeight = std::max(1, static_cast<int>(std::lround(height * s)));
    }
    const AVFormatContext* format = video->format;
    // The container's duration is in microseconds, the stream's in its own time base. When neither
    // is known, duration stays 0, and seek() and position() then apply no upper limit.
    if (format->duration > 0) duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    else {
        const AVStream* s = format->streams[video->stream];
        if (s->duration > 0) duration = static_cast<double>(s->duration) * video->timeBase;
    }

    // The first picture is decoded here, so a file whose pictures cannot be
    // decoded is refused like one that cannot be opened.
    std::atomic<bool> never{false};
    bool shown = false;
    // Each turn decodes one frame; another turn is needed only when queuePicture could not convert
    // the one before.
    for (int attempt = 0; attempt < kMaxPacketsForFirstPicture && !shown; ++attempt) {
        Step step = nextFrame(*video, never, reason);
        if (step != Step::Frame) break;
        const double pts = framePts(*video);
        queuePicture(video->frame, std::max(0.0, pts));
        av_frame_unref(video->frame);
        shown = !pictures.empty();
    }
    if (!shown) {
        Log::error("Video %s: no picture can be decoded%s%s", path.c_str(), reason.empty() ? "" : ": ",
                   reason.c_str());
        close();
        return false;
    }

    // Trouble with the sound does not fail the open: without a stream, a decoder or an audio
    // output the movie plays silent.
    if (options.sound) {
        sound = std::make_unique<Track>();
        std::string soundReason;
        if (openTrack(path, AVMEDIA_TYPE_AUDIO, &quit, *sound, soundReason)) {
            // The callback may run from here on, before the ring has been sized. It returns at
            // once because soundRunning is still false.
            stream = AudioStream::open([this](int16_t* out, int frames) { fill(out, frames); });
            if (stream) {
                AVChannelLayout outLayout;
                av_channel_layout_default(&outLayout, stream->channels());
                int r = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, stream->rate(),
                                            &sound->codec->ch_layout, sound->codec->sample_fmt,
                                            sound->codec->sample_rate, 0, nullptr);
                av_channel_layout_uninit(&outLayout);
                if (r < 0 || swr_init(resampler) < 0) {
                    Log::write(Log::Warning, "Video %s: its sound cannot be converted; it plays silent", path.c_str());
                    swr_free(&resampler);
                    stream.reset();
                }
            }
        }
        // Keeps the rule the other methods rely on: when sound is set, the audio stream and the
        // resampler exist too.
        if (!stream) sound.reset();
    }
    if (sound) {
        soundRate = stream->rate();
        soundChannels = stream->channels();
        ringFrames = static_cast<size_t>(kSoundCapacity * soundRate);
        ring.assign(ringFrames * soundChannels, 0);
    }
    // A silent movie counts as having its sound finished, so nothing waits for it.
    soundEnded = !sound;
    state = State::Paused;
    // Lets the first update() show a picture even while paused.
    needPicture = true;
    thread = std::thread([this] { run(); });
    return true;
}

void MoviePlayer::Impl::setBroken(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex);
    broken = true;
    brokenReason = reason;
}

// The mutex is held while choosing the work and released while doing it, so the main thread never
// waits for a decode. A pending seek goes before all other work.
void MoviePlayer::Impl::run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit) {
        if (seekPending) {
            const double target = seekTarget;
            seekPending = false;
            // Cleared together with seekPending and before doSeek, so that a further seek()
            // arriving meanwhile raises both again and is not lost.
            seekFlag = false;
            lock.unlock();
            doSeek(target);
            lock.lock();
            continue;
        }
        // After a break neither track is decoded further until a seek clears broken.
        const bool wantVideo = !videoEnded && !broken && pictures.size() < kMaxQueuedPictures;
        bool wantSound = false;
        if (sound && !soundEnded && !broken) {
            std::lock_guard<std::mutex> soundLock(soundMutex);
            wantSound = ringFill < static_cast<size_t>(kSoundAhead * soundRate);
        }
        if (!wantVideo && !wantSound) {
            // The mixer drains the ring without telling; look again shortly.
            wake.wait_for(lock, std::chrono::milliseconds(10));
            continue;
        }
        // The track that lags goes first, sound on a tie: with sound at 1.2 and pictures at 1.0
        // seconds, a picture is decoded next.
        const bool soundFirst = wantSound && (!wantVideo || lastSoundPts <= lastVideoPts);
        lock.unlock();
        if (soundFirst) decodeSound();
        else decodeVideo();
        lock.lock();
    }
}

// Decodes one picture and either queues it or, when it lies before a seek target, holds it back.
// An interrupted call changes no flag, so run() goes straight on to the seek.
void MoviePlayer::Impl::decodeVideo() {
    std::string reason;
    const Step step = nextFrame(*video, seekFlag, reason);
    if (step == Step::Interrupted) return;
    if (step != Step::Frame) {
        // Nothing after a seek that went past the last picture: show that last one.
        if (heldFrame) {
            // Has to come before the lock below, since queuePicture takes the same mutex and it is
            // not recursive.
            queuePicture(heldFrame, heldPts);
            av_frame_free(&heldFrame);
        }
        std::lock_guard<std::mutex> lock(mutex);
        // A seek asked meanwhile starts the track again.
        if (seekPending) return;
        videoEnded = true;
        // A file cut short ends here too, once its readable pictures are queued; update() reports
        // it only after they have been taken.
        if (step == Step::Broken || !video->readError.empty()) {
            broken = true;
            brokenReason = step == Step::Broken ? reason : video->readError;
        }
        return;
    }
    const double pts = framePts(*video);
    video->nextPts = pts + video->frameInterval;
    // Drops pictures that are over by the seek target. With a target of 1.0 and an interval of
    // 0.04, the picture at 0.96 ends at 1.00 and is dropped, and the one at 1.00 is queued. The
    // small margin absorbs rounding.
    if (pts + video->frameInterval <= skipUntil + 1e-6) {
        if (!heldFrame) heldFrame = av_frame_alloc();
        if (heldFrame) {
            // av_frame_move_ref overwrites its destination, so the picture held before must be
            // released first or its buffers would leak.
            av_frame_unref(heldFrame);
            av_frame_move_ref(heldFrame, video->frame);
            heldPts = pts;
        }
        av_frame_unref(video->frame);
        return;
    }
    // A picture at the target has been reached, so the held one is no longer needed as a stand-by.
    av_frame_free(&heldFrame);
    queuePicture(video->frame, pts);
    av_frame_unref(video->frame);
}

// Scales the frame to RGBA and appends it to the queue; the frame stays the caller's. The scaling
// runs outside the mutex, so update() is not held up. A picture that cannot be converted is
// skipped without an error.
void MoviePlayer::Impl::queuePicture(AVFrame* frame, double pts) {
    std::vector<uint8_t> rgba;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!spare.empty()) {
            rgba = std::move(spare.back());
            spare.pop_back();
        }
    }
    rgba.resize(static_cast<size_t>(frameWidth) * frameHeight * 4);
    // Reuses the context while size and format stay the same and makes a new one if the stream
    // changes them midway; the output keeps the texture's size either way.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  frameWidth, frameHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return;
    uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frameWidth * 4, 0, 0, 0};
    if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0) return;
    std::lock_guard<std::mutex> lock(mutex);
    // A seek asked meanwhile makes this picture stale.
    if (seekPending) {
        spare.push_back(std::move(rgba));
        return;
    }
    pictures.push_back(Picture{pts, std::move(rgba)});
    lastVideoPts = pts;
}

// Decodes one frame, converts it to the mixer's format and appends it to the ring.
void MoviePlayer::Impl::decodeSound() {
    std::string reason;
    const Step step = nextFrame(*sound, seekFlag, reason);
    if (step == Step::Interrupted) return;
    if (step != Step::Frame) {
        // A clip whose sound breaks off plays on silent, on the steady clock.
        std::lock_guard<std::mutex> lock(mutex);
        if (seekPending) return;
        soundEnded = true;
        return;
    }
    AVFrame* frame = sound->frame;
    const double pts = framePts(*sound);
    const int rate = soundRate, channels = soundChannels;
    // An upper bound that includes samples the resampler still holds from earlier frames; produced
    // below can be smaller.
    const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
    if (capacity <= 0) {
        av_frame_unref(frame);
        return;
    }
    convertBuffer.resize(static_cast<size_t>(capacity) * channels);
    uint8_t* out = reinterpret_cast<uint8_t*>(convertBuffer.data());
    const int produced = swr_convert(resampler, &out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
    // Reckoned from the input frame, not from what the resampler gave out: 1024 samples at 48000
    // Hz move the time on by about 0.0213 seconds.
    sound->nextPts = pts + static_cast<double>(frame->nb_samples) / std::max(1, frame->sample_rate);
    av_frame_unref(frame);
    if (produced <= 0) return;
    // After a seek the samples before the target are dropped, so the ring starts there.
    int first = 0;
    // With pts 9.984375, a target of 10.0 and 48000 Hz, 750 frames are cut; of 1024 produced, 274
    // remain. A frame wholly before the target is cut completely.
    if (pts < skipUntil) first = std::min(produced, static_cast<int>((skipUntil - pts) * rate));
    // Held across the ring write as well: seek() empties the ring under this mutex, so samples
    // from the old position cannot slip in after it.
    std::lock_guard<std::mutex> lock(mutex);
    if (seekPending) return;
    lastSoundPts = pts;
    std::lock_guard<std::mutex> soundLock(soundMutex);
    size_t count = static_cast<size_t>(produced - first);
    count = std::min(count, ringFrames - ringFill);
    for (size_t i = 0; i < count; ++i) {
        // Wraps at the end of the ring: with ringRead 119000, ringFill 2000 and 120000 frames, the
        // first new one goes to index 1000.
        const size_t at = (ringRead + ringFill + i) % ringFrames;
        std::memcpy(&ring[at * channels], &convertBuffer[(first + i) * channels], sizeof(int16_t) * channels);
    }
    ringFill += count;
}

// Runs on the decoding thread without the mutex, since only that thread touches the demuxers and
// decoders now. Both tracks are moved so that they resume from the same target.
void MoviePlayer::Impl::doSeek(double target) {
    const int64_t stamp = static_cast<int64_t>(target * AV_TIME_BASE);
    for (Track* track : {video.get(), sound.get()}) {
        if (!track) continue;
        // The container's own time (the stream's start added back).
        const int64_t at = stamp + static_cast<int64_t>(track->startTime * AV_TIME_BASE);
        // With stream -1 the stamp is in microseconds. The backward flag aims at a key frame at or
        // before the target; skipUntil then drops what lies between.
        av_seek_frame(track->format, -1, at, AVSEEK_FLAG_BACKWARD);
        // Discards frames of the old position and also lets a decoder that was drained at the end
        // accept packets again.
        avcodec_flush_buffers(track->codec);
        track->draining = false;
        track->readError.clear();
        track->nextPts = target;
    }
    // Initialising again throws away the samples buffered from before the seek.
    if (resampler) swr_init(resampler);
    av_frame_free(&heldFrame);
    skipUntil = target;
    std::lock_guard<std::mutex> lock(mutex);
    lastVideoPts = lastSoundPts = target;
}

// Called by the mixer. When the ring runs short, the rest of out is left untouched and consumed
// counts only the frames delivered, so the clock waits for the sound and does not run ahead of it.
void MoviePlayer::Impl::fill(int16_t* out, int frames) {
    if (!soundRunning.load()) return;
    std::lock_guard<std::mutex> lock(soundMutex);
    const int channels = soundChannels;
    const size_t count = std::min(static_cast<size_t>(frames), ringFill);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = (ringRead + i) % ringFrames;
        std::memcpy(out + i * channels, &ring[at * channels], sizeof(int16_t) * channels);
    }
    ringRead = (ringRead + count) % ringFrames;
    ringFill -= count;
    consumed += static_cast<int64_t>(count);
}

// With a soundBase of 10.0 and 24000 frames consumed at 48000 Hz this gives 10.5 seconds.
double MoviePlayer::Impl::soundClock() {
    std::lock_guard<std::mutex> lock(soundMutex);
    return soundBase + static_cast<double>(consumed) / soundRate;
}

// An empty ring alone may just mean the decoder is late, so soundEnded has to be set too. The two
// locks are taken one after the other, not nested.
bool MoviePlayer::Impl::soundDrained() {
    bool ended;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = soundEnded;
    }
    if (!ended) return false;
    std::lock_guard<std::mutex> lock(soundMutex);
    return ringFill == 0;
}

double MoviePlayer::Impl::clock() {
    const auto now = Clock::now();
    // The sound is the clock while it flows; once it has run out the steady
    // clock carries on from where it stopped.
    if (sound && soundRunning && !soundDrained()) {
        // Every reading also sets the steady clock's base, so it takes over without a jump: if the
        // last reading was 12.0 and the sound then ran out, half a second later the result is
        // 12.5.
        wallBase = soundClock();
        wallStart = now;
        return wallBase;
    }
    if (!wallRunning) return wallBase;
    return wallBase + std::chrono::duration<double>(now - wallStart).count();
}

// wallBase is left as it is, so play resumes from the time where it was paused or sought.
void MoviePlayer::Impl::startClock() {
    wallStart = Clock::now();
    wallRunning = true;
    soundRunning = sound != nullptr;
}

void MoviePlayer::Impl::stopClock() {
    // Read before the flags drop, because clock() chooses its source by them.
    wallBase = clock();
    wallRunning = false;
    soundRunning = false;
}

// ---------------------------------------------------------------------------

MoviePlayer::MoviePlayer() : impl_(new Impl()) {}

MoviePlayer::~MoviePlayer() = default;

std::unique_ptr<MoviePlayer> MoviePlayer::create() { return std::unique_ptr<MoviePlayer>(new MoviePlayer()); }

bool MoviePlayer::open(const std::string& path, const Options& options) { return impl_->open(path, options); }

void MoviePlayer::close() { impl_->close(); }

bool MoviePlayer::isOpen() const { return impl_->state != Impl::State::Closed; }

// Only marks the request. The clock starts in the next update(), so time spent before that call
// does not count as played.
void MoviePlayer::play() {
    Impl& m = *impl_;
    if (m.state == Impl::State::Closed || m.state == Impl::State::Playing) return;
    m.state = Impl::State::Playing;
    m.startPending = true;
}

void MoviePlayer::pause() {
    Impl& m = *impl_;
    if (m.state == Impl::State::Closed || m.state == Impl::State::Paused) return;
    // With the start still pending the clock never ran, and wallBase already holds the position.
    if (m.state == Impl::State::Playing && !m.startPending) m.stopClock();
    m.startPending = false;
    m.state = Impl::State::Paused;
}

// Keeps the position and the picture shown, without rewinding. After the end has been reached,
// play() needs a seek() first, or the next update() stops it again.
void MoviePlayer::stop() {
    Impl& m = *impl_;
    if (m.state == Impl::State::Closed || m.state == Impl::State::Stopped) return;
    if (m.state == Impl::State::Playing && !m.startPending) m.stopClock();
    m.startPending = false;
    m.state = Impl::State::Stopped;
}

// A target that is not finite becomes 0, others are limited to the movie's length when it is
// known. The state is kept: a playing movie goes on from the target, a paused one shows the
// picture there.
void MoviePlayer::seek(double seconds) {
    Impl& m = *impl_;
    if (m.state == Impl::State::Closed) return;
    double target = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    if (m.duration > 0.0) target = std::min(target, m.duration);
    {
        // Queue, flags and ring change under one lock, so the decoder sees either the old position
        // or the new one. A picture it is still converting is thrown away when it finds
        // seekPending set.
        std::lock_guard<std::mutex> lock(m.mutex);
        for (auto& picture : m.pictures) m.spare.push_back(std::move(picture.rgba));
        m.pictures.clear();
        m.seekPending = true;
        m.seekFlag = true;
        m.seekTarget = target;
        m.videoEnded = false;
        m.soundEnded = !m.sound;
        m.broken = false;
        m.brokenReason.clear();
        if (m.sound) {
            std::lock_guard<std::mutex> soundLock(m.soundMutex);
            m.ringFill = 0;
            m.ringRead = 0;
            // With soundBase this puts the sound clock at the target at once; it stays there until
            // new samples have been decoded and played.
            m.consumed = 0;
            m.soundBase = target;
        }
    }
    m.failureNoted = false;
    m.wallBase = target;
    m.wallStart = Clock::now();
    m.lastPts = target;
    m.needPicture = true;
    m.wake.notify_all();
}

// While playing this reads the running clock; otherwise it returns the time stored by the last
// stop or seek, so a seek shows here before the decoder has carried it out.
double MoviePlayer::position() const {
    Impl& m = *impl_;
    if (m.state == Impl::State::Closed) return 0.0;
    double t = m.state == Impl::State::Playing && !m.startPending ? m.clock() : m.wallBase;
    if (m.duration > 0.0) t = std::min(t, m.duration);
    return std::max(0.0, t);
}

double MoviePlayer::duration() const { return impl_->duration; }
bool MoviePlayer::isPlaying() const { return impl_->state == Impl::State::Playing; }
bool MoviePlayer::isPaused() const { return impl_->state == Impl::State::Paused; }
// A paused movie counts as stopped too; isPaused() tells the two apart.
bool MoviePlayer::isStopped() const {
    return impl_->state == Impl::State::Paused || impl_->state == Impl::State::Stopped;
}

bool MoviePlayer::failed() const { return impl_->failureNoted; }

// Starts a pending clock, shows the picture that is due, then checks for failure and the end, in
// that order, so that the last picture is shown before the movie stops.
void MoviePlayer::update() {
    Impl& m = *impl_;
    if (m.state == Impl::State::Closed) return;
    if (m.state == Impl::State::Playing && m.startPending) {
        m.startPending = false;
        m.startClock();
    }
    const bool playing = m.state == Impl::State::Playing;
    const double now = playing ? m.clock() : m.wallBase;

    // The newest picture that is due; older ones are passed over.
    Picture due;
    bool haveDue = false, videoDone = false, broken = false;
    std::string reason;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        // needPicture lets one picture through whatever its time; after that only due ones follow.
        // At 1.00 with 0.92, 0.96, 1.00 and 1.04 queued, the one at 1.00 is kept and the two
        // before it are recycled. The 2 ms allowance takes a picture that is just short of its
        // time.
        while (!m.pictures.empty() && !m.seekPending &&
               (m.needPicture || (playing && m.pictures.front().pts <= now + 0.002))) {
            if (haveDue) m.spare.push_back(std::move(due.rgba));
            due = std::move(m.pictures.front());
            m.pictures.pop_front();
            haveDue = true;
            m.needPicture = false;
        }
        videoDone = m.videoEnded && m.pictures.empty() && !m.seekPending;
        broken = m.broken;
        reason = m.brokenReason;
    }
    // The upload is done outside the mutex, so the decoder can go on meanwhile.
    if (haveDue) {
        if (!m.texture) m.texture = Texture::create(m.frameWidth, m.frameHeight, nullptr, TextureFormat(), true);
        // Only successful uploads count, because draw() and texture() offer nothing while
        // framesShown is 0.
        if (m.texture && m.texture->replacePixels(due.rgba.data())) ++m.framesShown;
        m.lastPts = due.pts;
        std::lock_guard<std::mutex> lock(m.mutex);
        m.spare.push_back(std::move(due.rgba));
    }
    if (videoDone && broken) {
        if (!m.failureNoted) Log::error("Video %s: decoding broke off: %s", m.path.c_str(), reason.c_str());
        m.failureNoted = true;
        stop();
        return;
    }
    // Both tracks must be finished: pictures may end before the sound, and the last one then stays
    // while the sound plays out.
    if (playing && videoDone && (!m.sound || m.soundDrained())) {
        // Stopped at the end: the last picture stays.
        m.stopClock();
        // Keeps the final position from falling before the last picture: with wallBase 9.90,
        // lastPts 9.96 and a duration of 10.0 it becomes 9.96.
        if (m.duration > 0.0) m.wallBase = std::max(m.wallBase, std::min(m.duration, m.lastPts));
        m.state = Impl::State::Stopped;
    }
}

void MoviePlayer::draw(const Rectf& rect) const {
    const Impl& m = *impl_;
    if (!m.texture || m.framesShown == 0 || rect.width() <= 0 || rect.height() <= 0) return;
    const float fw = static_cast<float>(m.frameWidth), fh = static_cast<float>(m.frameHeight);
    // The smaller ratio fits the whole picture, and the remaining space is split evenly. 1280x720
    // in a 1000x1000 rectangle gives s = 0.78125, a size of 1000x562.5 and an offset of 218.75
    // from the top edge.
    const float s = std::min(rect.width() / fw, rect.height() / fh);
    const float w = fw * s, h = fh * s;
    const float x = rect.x1 + (rect.width() - w) * 0.5f, y = rect.y1 + (rect.height() - h) * 0.5f;
    drawTexture(*m.texture, Rectf(0, 0, fw, fh), Rectf(x, y, x + w, y + h));
}

int MoviePlayer::width() const { return impl_->width; }
int MoviePlayer::height() const { return impl_->height; }
int MoviePlayer::frameWidth() const { return impl_->frameWidth; }
int MoviePlayer::frameHeight() const { return impl_->frameHeight; }
// False also when the file has sound that could not be opened or converted.
bool MoviePlayer::hasSound() const { return impl_->sound != nullptr; }
const Texture* MoviePlayer::texture() const { return impl_->framesShown > 0 ? impl_->texture.get() : nullptr; }
long MoviePlayer::framesShown() const { return impl_->framesShown; }

}  // namespace platform
