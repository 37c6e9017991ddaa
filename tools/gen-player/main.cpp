// tess_gen_player <working folder>: writes the player's textures into
// "res/Textures/" of the working folder.
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Held row by row from the top left, four bytes a pixel. The buffer starts at zero, so whatever no
// shape covers stays transparent.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}
    // Points outside the image are dropped. The colour replaces the old pixel, alpha included,
    // without blending, so a later shape covers an earlier one and drawing order matters.
    void set(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    void fill(const std::function<bool(float, float)>& inside, Rgba c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside(x + 0.5f, y + 0.5f)) set(x, y, c);
    }
    bool save(const fs::path& path) const {
        return stbi_write_png(path.string().c_str(), w, h, 4, px.data(), w * 4) != 0;
    }
};

// A round-cornered button face with a symbol drawn by `symbol` in unit coordinates (-1..1).
Canvas button(int size, Rgba face, Rgba mark, const std::function<bool(float, float)>& symbol) {
    Canvas c(size, size);
    const float r = size * 0.2f;
    c.fill([&](float x, float y) {
        // dx and dy measure how far the point lies beyond the corner centres and are 0 between
        // them, so one circle test serves the whole outline. With size 64, r is 12.8: at (0.5,
        // 0.5) both are 12.3 and 302.6 exceeds 163.8, so the corner stays clear; at (0.5, 32) dy
        // is 0 and 151.3 passes.
        float dx = std::fmax(std::fmax(r - x, x - (size - r)), 0.0f);
        float dy = std::fmax(std::fmax(r - y, y - (size - r)), 0.0f);
        return dx * dx + dy * dy <= r * r;
    }, face);
    // Drawn after the face so that it overwrites it. For size 64, x = 0.5 maps to about -0.98 and
    // 63.5 to 0.98; v grows downwards, so negative v is the upper half.
    c.fill([&](float x, float y) { return symbol(2.0f * x / size - 1.0f, 2.0f * y / size - 1.0f); }, mark);
    return c;
}

bool triangleLeft(float u, float v) { return u > -0.45f && u < 0.4f && std::fabs(v) < (u + 0.45f) * 0.6f; }
bool triangleRight(float u, float v) { return triangleLeft(-u, v); }
bool plus(float u, float v) {
    return (std::fabs(u) < 0.12f && std::fabs(v) < 0.55f) || (std::fabs(v) < 0.12f && std::fabs(u) < 0.55f);
}
bool minus(float u, float v) { return std::fabs(v) < 0.12f && std::fabs(u) < 0.55f; }
bool ring(float u, float v) {
    float d = std::sqrt(u * u + v * v);
    return d > 0.28f && d < 0.45f;
}
bool zoomIn(float u, float v) {
    // The ring is centred on (-0.1, -0.1) and its outer edge crosses the diagonal near 0.22. The
    // handle starts at 0.2, slightly inside, so no gap shows.
    return ring(u + 0.1f, v + 0.1f) || (std::fabs(u - v) < 0.12f && u > 0.2f && u < 0.6f) ||
           (std::fabs(v + 0.1f) < 0.06f && std::fabs(u + 0.1f) < 0.2f) ||
           (std::fabs(u + 0.1f) < 0.06f && std::fabs(v + 0.1f) < 0.2f);
}
bool zoomOut(float u, float v) {
    return ring(u + 0.1f, v + 0.1f) || (std::fabs(u - v) < 0.12f && u > 0.2f && u < 0.6f) ||
           (std::fabs(v + 0.1f) < 0.06f && std::fabs(u + 0.1f) < 0.2f);
}
bool printer(float u, float v) {
    return (std::fabs(u) < 0.6f && v > -0.15f && v < 0.3f) || (std::fabs(u) < 0.35f && v > -0.55f && v < -0.15f) ||
           (std::fabs(u) < 0.35f && v > 0.3f && v < 0.55f);
}
bool cross(float u, float v) { return (std::fabs(u - v) < 0.14f || std::fabs(u + v) < 0.14f) && std::fabs(u) < 0.5f; }
bool play(float u, float v) { return triangleRight(u - 0.05f, v); }
bool pauseBars(float u, float v) { return std::fabs(v) < 0.45f && std::fabs(std::fabs(u) - 0.2f) < 0.1f; }
bool doubleLeft(float u, float v) {
    // A half has its tip at -0.3. Shifted by 0.25 either way, the two cover -0.55 to 0.05 and
    // -0.05 to 0.55 and overlap a little in the middle.
    auto half = [](float a, float b) { return a > -0.3f && a < 0.3f && std::fabs(b) < (a + 0.3f) * 0.75f; };
    return half(u + 0.25f, v) || half(u - 0.25f, v);
}
bool doubleRight(float u, float v) { return doubleLeft(-u, v); }
bool inTriangle(float u, float v, float ax, float ay, float bx, float by, float cx, float cy) {
    // The sign tells on which side of the edge the point (u, v) lies. Three agreeing signs mean
    // inside; accepting both signs lets the corners come in either winding, and 0 counts the edges
    // as inside.
    auto side = [&](float px, float py, float qx, float qy) { return (qx - px) * (v - py) - (qy - py) * (u - px); };
    const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}
// A ring open at the top right, with an arrow head at the top pointing clockwise.
bool replay(float u, float v) {
    const float d = std::sqrt(u * u + v * v);
    const float a = std::atan2(v, u);
    // With v growing downwards, negative angles lie above the centre, so the cut falls at the
    // upper right. The point (0.27, -0.27) has d = 0.38 but a = -0.79, and stays empty.
    const bool arc = d > 0.3f && d < 0.45f && !(a > -1.45f && a < -0.45f);
    return arc || inTriangle(u, v, -0.02f, -0.6f, -0.02f, -0.14f, 0.28f, -0.37f);
}
// The band follows u = 0.8 * |v| - 0.2, so the tip sits at u = -0.2 and the arms reach u = 0.2 at
// |v| = 0.5.
bool chevronLeft(float u, float v) { return std::fabs(std::fabs(v) * 0.8f - (u + 0.2f)) < 0.13f && std::fabs(v) < 0.5f; }
bool chevronRight(float u, float v) { return chevronLeft(-u, v); }

// A round face with a symbol, for the media viewers' controls.
Canvas roundButton(int size, Rgba face, Rgba mark, const std::function<bool(float, float)>& symbol) {
    Canvas c(size, size);
    const float r = size * 0.5f - 1.0f;
    c.fill([&](float x, float y) { return std::hypot(x - size * 0.5f, y - size * 0.5f) <= r; }, face);
    c.fill([&](float x, float y) { return symbol(2.0f * x / size - 1.0f, 2.0f * y / size - 1.0f); }, mark);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tess_gen_player <working folder>\n");
        return 1;
    }
    fs::path dir = fs::path(argv[1]) / "res" / "Textures";
    std::error_code ec;
    // The error code overload does not throw; if the folder cannot be made, the saves below fail
    // and set ok to false.
    fs::create_directories(dir, ec);
    const Rgba face{40, 70, 120, 230}, faceOff{70, 70, 70, 200}, mark{255, 255, 255, 255}, markOff{150, 150, 150, 255};
    struct Icon {
        const char* name;
        std::function<bool(float, float)> symbol;
        // When set, a second picture in the dimmed colours is written with "Disabled" added to the
        // name, as in "PrintDisabled.png".
        bool disabledToo;
    };
    const std::vector<Icon> icons = {
        {"TargetMinus", minus, true}, {"TargetPlus", plus, true},   {"ZoomIn", zoomIn, false},
        {"ZoomOut", zoomOut, false},  {"Print", printer, true},    {"Continue", play, true},
        {"Exit", cross, true},        {"Decrease", triangleLeft, true}, {"Increase", triangleRight, true},
    };
    bool ok = true;
    for (const auto& icon : icons) {
        // &= still evaluates the save when ok is already false, so one failed picture does not
        // stop the rest; it just turns the exit code to 1.
        ok &= button(64, face, mark, icon.symbol).save(dir / (std::string(icon.name) + ".png"));
        if (icon.disabledToo)
            ok &= button(64, faceOff, markOff, icon.symbol).save(dir / (std::string(icon.name) + "Disabled.png"));
    }
    // The media viewers' controls.
    const Rgba mediaFace{20, 20, 20, 170};
    const std::vector<std::pair<const char*, std::function<bool(float, float)>>> mediaIcons = {
        {"ExitIcon", cross},          {"PreviousIcon", chevronLeft}, {"NextIcon", chevronRight},
        {"ReplayIcon", replay},       {"PlayIcon", play},            {"PauseIcon", pauseBars},
        {"RewindIcon", doubleLeft},   {"FastForwardIcon", doubleRight},
    };
    for (const auto& icon : mediaIcons)
        ok &= roundButton(128, mediaFace, mark, icon.second).save(dir / (std::string(icon.first) + ".png"));
    // Zeroing screen: an aim target of rings, a separator bar, a shot mark.
    Canvas target(200, 200);
    target.fill([](float x, float y) { float d = std::hypot(x - 100, y - 100); return d < 98; }, Rgba{255, 255, 255, 255});
    for (int k = 0; k < 5; ++k) {
        // Outer radii run 90, 72, 54, 36, 18, with rings 4 pixels wide, over the white disc drawn
        // before them.
        float r0 = 90.0f - k * 18.0f;
        target.fill([=](float x, float y) { float d = std::hypot(x - 100, y - 100); return d < r0 && d > r0 - 4; },
                    Rgba{0, 0, 0, 255});
    }
    target.fill([](float x, float y) { return std::hypot(x - 100, y - 100) < 8; }, Rgba{200, 0, 0, 255});
    ok &= target.save(dir / "Target.png");
    Canvas bar(16, 64);
    // Pixel centres 4.5 to 11.5 pass, which gives a bar 8 wide with 4 clear columns on either
    // side.
    bar.fill([](float x, float) { return x > 4 && x < 12; }, Rgba{200, 200, 200, 255});
    ok &= bar.save(dir / "Bar.png");
    Canvas shot(12, 12);
    shot.fill([](float x, float y) { return std::hypot(x - 6, y - 6) < 5.5f; }, Rgba{255, 40, 40, 255});
    ok &= shot.save(dir / "Shot.png");
    if (!ok) std::fprintf(stderr, "tess_gen_player: could not write every texture\n");
    return ok ? 0 : 1;
}
