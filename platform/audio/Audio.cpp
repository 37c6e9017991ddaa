/*
 * Plays sound files and one pulled sample stream through SDL2_mixer, and carries on silently when
 * no device opens. Voices and streams share ownership of one AudioOutput, so the mixer closes only
 * after the last owner lets go; gOutput merely observes it. A voice loads its file, takes a
 * channel and returns it on destruction, or just keeps time when there is no mixer. A stream is
 * filled from the mixer's thread through hook, and gStream, changed under SDL's audio lock, tells
 * which stream is current.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "common/File.h"
#include "common/Log.h"

namespace platform {

namespace {
std::weak_ptr<AudioOutput> gOutput;
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
}  // namespace

std::shared_ptr<AudioOutput> AudioOutput::acquire() {
    std::shared_ptr<AudioOutput> output = gOutput.lock();
    if (output) return output;
    output.reset(new AudioOutput());
    output->open();
    // An output that failed to open is remembered as well, so while it is held, later callers get
    // it without another attempt at the device.
    gOutput = output;
    return output;
}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::write(Log::Warning, "No audio device (%s); trying the silent dummy driver", SDL_GetError());
        // SDL chooses its driver during initialisation, so the hint has to be set before the next
        // attempt.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::write(Log::Warning, "Audio cannot be started (%s); sounds are silent", SDL_GetError());
            return false;
        }
    }
    sdlAudio_ = true;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        // Copied because later SDL calls can overwrite the error text.
        std::string reason = Mix_GetError();
        const char* current = SDL_GetCurrentAudioDriver();
        bool wasDummy = current && std::strcmp(current, "dummy") == 0;
        if (!wasDummy) {
            Log::write(Log::Warning, "No audio device (%s); trying the silent dummy driver", reason.c_str());
            // The audio subsystem did start here, but its device would not open. It must be shut
            // down first, or the next initialisation would keep the current driver.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
                Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
                Log::write(Log::Warning, "Audio cannot be started (%s); sounds are silent", SDL_GetError());
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                sdlAudio_ = false;
                return false;
            }
        } else {
            Log::write(Log::Warning, "Audio cannot be started (%s); sounds are silent", reason.c_str());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlAudio_ = false;
            return false;
        }
    }
    mixerOpen_ = true;
    // Drops the mixer's default channels, so numbers start at 0 and grow by one on demand, in step
    // with allocated_.
    Mix_AllocateChannels(0);
    allocated_ = 0;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    silent_ = driver_ == "dummy" || driver_ == "disk";
    if (silent_) Log::write(Log::Warning, "No audio device: sounds are silent (audio driver \"%s\")", driver_.c_str());
    return true;
}

void AudioOutput::close() {
    // The mixer sits on SDL audio and is closed first. The flags limit this to what open achieved,
    // so it does nothing after a failed open.
    if (mixerOpen_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        mixerOpen_ = false;
    }
    if (sdlAudio_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudio_ = false;
    }
}

int AudioOutput::allocateChannel() {
    if (!mixerOpen_) return -1;
    // Released numbers are reused before the mixer grows: with channels 0 to 2 made and 1
    // released, the next voice gets 1, not 3.
    if (!freeChannels_.empty()) {
        int c = freeChannels_.back();
        freeChannels_.pop_back();
        return c;
    }
    int want = allocated_ + 1;
    // The mixer returns the count it now has; a smaller one means no new channel, and allocated_
    // stays as it was.
    if (Mix_AllocateChannels(want) < want) return -1;
    allocated_ = want;
    return want - 1;
}

// Call it once per allocated channel: a number listed twice would be handed to two voices.
void AudioOutput::releaseChannel(int channel) {
    if (!mixerOpen_ || channel < 0) return;
    Mix_HaltChannel(channel);
    freeChannels_.push_back(channel);
}

std::unique_ptr<SoundVoice> SoundVoice::load(const std::string& path) {
    std::string resolved = resolvePath(path);
    if (!fileExists(resolved, true)) return nullptr;
    std::unique_ptr<SoundVoice> voice(new SoundVoice());
    voice->output_ = AudioOutput::acquire();
    if (voice->output_->mixerOpen()) {
        Mix_Chunk* chunk = Mix_LoadWAV(resolved.c_str());
        if (!chunk) return nullptr;
        voice->chunk_ = chunk;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // Mix_LoadWAV converts the samples to the mixer's format, so the length follows from the
        // mixer's figures and not the file's. At 44100 Hz, 2 channels and 2 bytes per sample,
        // 176400 bytes last 1 second.
        if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
            int bytes = SDL_AUDIO_BITSIZE(format) / 8;
            if (bytes > 0)
                voice->duration_ = static_cast<double>(chunk->alen) / (static_cast<double>(frequency) * channels * bytes);
        }
        voice->channel_ = voice->output_->allocateChannel();
        // The voice's destructor frees the chunk already loaded.
        if (voice->channel_ < 0) return nullptr;
    } else {
        // No mixer: check that the file is a sound we could play and keep its length.
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(resolved.c_str(), &spec, &buffer, &length)) return nullptr;
        int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
        if (spec.freq > 0 && spec.channels > 0 && bytes > 0)
            voice->duration_ = static_cast<double>(length) / (static_cast<double>(spec.freq) * spec.channels * bytes);
        SDL_FreeWAV(buffer);
    }
    return voice;
}

SoundVoice::~SoundVoice() {
    if (channel_ >= 0) {
        if (Mix_Playing(channel_)) Mix_HaltChannel(channel_);
        output_->releaseChannel(channel_);
    }
    // Freed after its channel is halted, and while output_ still keeps the mixer open: members are
    // released after this body.
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
}

void SoundVoice::play(bool loop) {
    if (chunk_ && channel_ >= 0) {
        // The mixer's loop count is the number of repeats: -1 goes on until halted, 0 plays once.
        Mix_PlayChannel(channel_, static_cast<Mix_Chunk*>(chunk_), loop ? -1 : 0);
        return;
    }
    silentStarted_ = true;
    looping_ = loop;
    startedAt_ = std::chrono::steady_clock::now();
}

void SoundVoice::stop() {
    if (chunk_ && channel_ >= 0) {
        Mix_HaltChannel(channel_);
        return;
    }
    silentStarted_ = false;
}

bool SoundVoice::isPlaying() const {
    if (chunk_ && channel_ >= 0) return Mix_Playing(channel_) != 0;
    if (!silentStarted_) return false;
    if (looping_) return true;
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startedAt_;
    // A silent voice ends when its length has passed; an unknown length of 0 ends it at once.
    return elapsed.count() < duration_;
}

void SoundVoice::setVolume(float volume) {
    if (channel_ < 0) return;
    float v = std::clamp(volume, 0.0f, 1.0f);
    // Scales to the mixer's range of 0 to 128, so 0.5 gives 64.
    Mix_Volume(channel_, static_cast<int>(v * MIX_MAX_VOLUME));
}

namespace {
// The stream the mixer's music hook feeds from; guarded by the audio device lock.
AudioStream* gStream = nullptr;
}  // namespace

std::unique_ptr<AudioStream> AudioStream::open(Fill fill) {
    auto output = AudioOutput::acquire();
    if (!output->mixerOpen() || !fill) return nullptr;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return nullptr;
    // Fill writes int16_t samples straight into the mixer's buffer, so another format cannot be
    // served.
    if (format != AUDIO_S16SYS) return nullptr;
    std::unique_ptr<AudioStream> stream(new AudioStream());
    // Every field is set before hooking, because the mixer's thread may call as soon as the hook
    // is in place.
    stream->output_ = std::move(output);
    stream->fill_ = std::move(fill);
    stream->rate_ = frequency;
    stream->channels_ = channels;
    // Mix_HookMusic takes the audio lock, so the old stream is never called after this.
    Mix_HookMusic(&AudioStream::hook, stream.get());
    SDL_LockAudio();
    gStream = stream.get();
    SDL_UnlockAudio();
    return stream;
}

AudioStream::~AudioStream() {
    SDL_LockAudio();
    // A stream already replaced by a newer one must leave the hook alone, or it would cut off its
    // successor.
    const bool current = gStream == this;
    if (current) gStream = nullptr;
    SDL_UnlockAudio();
    if (current) Mix_HookMusic(nullptr, nullptr);
}

void AudioStream::hook(void* self, uint8_t* stream, int length) {
    auto* s = static_cast<AudioStream*>(self);
    // Compares the pointer before following it, so a stream that is not current is never touched.
    if (!s || s != gStream || length <= 0) return;
    // In stereo a frame takes 4 bytes, so a 4096 byte buffer asks for 1024 frames.
    const int frameBytes = s->channels_ * static_cast<int>(sizeof(int16_t));
    std::memset(stream, 0, static_cast<size_t>(length));
    s->fill_(reinterpret_cast<int16_t*>(stream), length / frameBytes);
}

}  // namespace platform
