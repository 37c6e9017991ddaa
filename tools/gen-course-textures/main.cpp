// tess_gen_course_textures <working folder>: writes "res/Textures/WhiteShot.png"
// (a white disc on transparent, tinted by each shot marker) and
// "res/Textures/Outline.png" (a white frame on transparent).
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// px must hold w * h * 4 bytes in RGBA order with no padding between rows, since the stride is
// passed as w * 4. stb returns 0 on failure.
bool save(const fs::path& path, int w, int h, const std::vector<uint8_t>& px) {
    return stbi_write_png(path.string().c_str(), w, h, 4, px.data(), w * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tess_gen_course_textures <working folder>\n");
        return 1;
    }
    const fs::path dir = fs::path(argv[1]) / "res" / "Textures";
    std::error_code ec;
    // The error_code overload does not throw. A folder that could not be made shows up as a failed
    // save below.
    fs::create_directories(dir, ec);

    const int s = 16;
    std::vector<uint8_t> shot(static_cast<size_t>(s) * s * 4, 0);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Measured from the pixel's centre to the disc's centre at (8, 8): pixel (0, 7) gives
            // about 7.5 and is filled, the corner (0, 0) gives about 10.6 and stays transparent.
            const float d = std::hypot(x + 0.5f - s / 2.0f, y + 0.5f - s / 2.0f);
            uint8_t* p = &shot[(static_cast<size_t>(y) * s + x) * 4];
            if (d <= s / 2.0f) p[0] = p[1] = p[2] = p[3] = 255;
        }

    const int o = 64;
    std::vector<uint8_t> outline(static_cast<size_t>(o) * o * 4, 0);
    for (int y = 0; y < o; ++y)
        for (int x = 0; x < o; ++x) {
            // Three pixels on each side: 0 to 2 and 61 to 63.
            const bool edge = x < 3 || y < 3 || x >= o - 3 || y >= o - 3;
            uint8_t* p = &outline[(static_cast<size_t>(y) * o + x) * 4];
            if (edge) p[0] = p[1] = p[2] = p[3] = 255;
        }

    bool ok = save(dir / "WhiteShot.png", s, s, shot) && save(dir / "Outline.png", o, o, outline);
    if (!ok) std::fprintf(stderr, "tess_gen_course_textures: could not write the textures\n");
    return ok ? 0 : 1;
}
