// One 1280 x 720 picture through the video layer: the texture upload alone;
// the whole road of a picture after a seek (seek, decode, conversion to RGBA
// on the decoding thread, upload in update()) on clips of key pictures only,
// so each picture is decoded whole; and steady playback. Clips are made with
// the ffmpeg program first.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Texture.h"
#include "platform/video/MoviePlayer.h"

extern char** environ;

namespace {

bool makeClip(const std::string& out, const std::string& codec,
              const std::string& source = "testsrc2=s=1280x720:r=25:d=4", int group = 1) {
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
                                     "-i", source, "-c:v", codec, "-g", std::to_string(group),
                                     "-pix_fmt", "yuv420p", out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::shared_ptr<platform::HeadlessContext> context() {
    static auto c = platform::HeadlessContext::create(1280, 720);
    return c;
}

void BM_Upload720p(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    std::vector<uint8_t> pixels(1280 * 720 * 4, 128);
    auto texture = platform::Texture::create(1280, 720, nullptr, platform::TextureFormat(), true);
    for (auto _ : state) {
        pixels[state.iterations() % pixels.size()] ^= 1;
        texture->replacePixels(pixels.data());
        platform::finishDrawing();
    }
}
BENCHMARK(BM_Upload720p)->Unit(benchmark::kMillisecond);

void decodeAndUpload(benchmark::State& state, const std::string& codec) {
    if (!context()) return state.SkipWithError("no GL context");
    const std::string clip = "/tmp/tess-bench-720p-" + codec + ".mp4";
    if (!makeClip(clip, codec)) return state.SkipWithError("ffmpeg could not make the clip");
    auto movie = platform::MoviePlayer::create();
    platform::MoviePlayer::Options options;
    options.sound = false;
    if (!movie->open(clip, options)) return state.SkipWithError("the clip does not open");
    movie->update();
    int frame = 1;
    for (auto _ : state) {
        const long shown = movie->framesShown();
        movie->seek((frame++ % 95) / 25.0 + 0.001);
        while (movie->framesShown() == shown) movie->update();
        platform::finishDrawing();
    }
    std::remove(clip.c_str());
}

void BM_DecodeUpload720p_H264(benchmark::State& state) { decodeAndUpload(state, "libx264"); }
void BM_DecodeUpload720p_Mpeg4(benchmark::State& state) { decodeAndUpload(state, "mpeg4"); }
BENCHMARK(BM_DecodeUpload720p_H264)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeUpload720p_Mpeg4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Steady playback of a clip of 1000 pictures a second (normal groups of
// pictures): the decoder cannot keep up with the clock, so every picture it
// delivers is due at once and each iteration is one picture decoded,
// converted and uploaded, the decoding thread and the main thread working side by side.
void BM_Playback720p(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    const std::string clip = "/tmp/tess-bench-720p-play.mp4";
    if (!makeClip(clip, "libx264", "testsrc2=s=1280x720:r=1000:d=1.5", 25))
        return state.SkipWithError("ffmpeg could not make the clip");
    auto movie = platform::MoviePlayer::create();
    platform::MoviePlayer::Options options;
    options.sound = false;
    if (!movie->open(clip, options)) return state.SkipWithError("the clip does not open");
    movie->play();
    movie->update();
    for (auto _ : state) {
        const long shown = movie->framesShown();
        while (movie->framesShown() == shown) {
            if (!movie->isPlaying()) {
                movie->seek(0.0);
                movie->play();
            }
            movie->update();
        }
        platform::finishDrawing();
    }
    std::remove(clip.c_str());
}
BENCHMARK(BM_Playback720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
