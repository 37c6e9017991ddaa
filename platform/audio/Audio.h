#pragma once
// Audio output over SDL2_mixer: sound files loaded whole into memory, each
// played on a mixer channel of its own. Without an audio device the output runs
// on SDL's dummy driver (silent) and a warning is logged once; when even that
// cannot be opened, voices still load (WAV files only) and play nothing.
// Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Opens the mixer on first use; the last release closes it again.
class AudioOutput {
public:
    static std::shared_ptr<AudioOutput> acquire();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // True when a mixer is open (also on the dummy driver).
    bool mixerOpen() const { return mixerOpen_; }
    // True when nothing can be heard (dummy driver or no mixer at all).
    bool silent() const { return silent_; }
    // The SDL audio driver in use, empty without one.
    const std::string& driver() const { return driver_; }

    // A free mixer channel for one voice; -1 without a mixer.
    int allocateChannel();
    void releaseChannel(int channel);

private:
    AudioOutput() = default;
    bool open();
    void close();

    bool sdlAudio_ = false;
    bool mixerOpen_ = false;
    bool silent_ = true;
    std::string driver_;
    int allocated_ = 0;
    std::vector<int> freeChannels_;
};

// One sound and the channel it plays on.
class SoundVoice {
public:
    // Empty when the file cannot be read or decoded.
    static std::unique_ptr<SoundVoice> load(const std::string& path);
    ~SoundVoice();
    SoundVoice(const SoundVoice&) = delete;
    SoundVoice& operator=(const SoundVoice&) = delete;

    // Starts from the beginning (restarts a voice that is still playing).
    void play(bool loop = false);
    void stop();
    bool isPlaying() const;
    // 0 to 1.
    void setVolume(float volume);
    // Length in seconds (0 when unknown).
    double duration() const { return duration_; }

private:
    SoundVoice() = default;
    std::shared_ptr<AudioOutput> output_;
    void* chunk_ = nullptr;  // Mix_Chunk
    int channel_ = -1;
    double duration_ = 0.0;
    // Without a mixer: when the silent voice was started, to answer isPlaying.
    bool silentStarted_ = false;
    bool looping_ = false;
    std::chrono::steady_clock::time_point startedAt_;
};

// A stream of 16-bit interleaved samples at the mixer's rate, pulled from a
// callback on the mixer's own thread and mixed under the voices. One stream
// plays at a time (a newer one takes the place of an older one). The callback
// is given a zeroed buffer of `frames` frames of `channels()` samples each and
// fills as much of it as it has; destroying the stream unhooks it, after which
// the callback is never called again.
class AudioStream {
public:
    using Fill = std::function<void(int16_t* samples, int frames)>;
    // Empty when no mixer is open or its sample format is not 16-bit.
    static std::unique_ptr<AudioStream> open(Fill fill);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // True when the samples are heard (false on the dummy driver).
    bool audible() const { return output_ && !output_->silent(); }

private:
    AudioStream() = default;
    static void hook(void* self, uint8_t* stream, int length);
    std::shared_ptr<AudioOutput> output_;
    Fill fill_;
    int rate_ = 0;
    int channels_ = 0;
};

}  // namespace platform
