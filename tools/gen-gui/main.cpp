// tess_gen_gui <working folder>: writes into <working folder>/GUI/
//   Buttons.png + Buttons.xml  "Button" (3 frames), "ToggleButton" and "RadioButton" (6 frames)
//   Dialog.png + Dialog.xml    the nine "Dialog..." slices
//   Edit.png + Edit.xml        the nine "Edit..." slices
//   UI_Click.wav               the click sound
//   English.ttf                the GUI font (a copy of DejaVu Sans)
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

struct Canvas {
    int width, height;
    std::vector<uint8_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    void set(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    void fill(int x0, int y0, int w, int h, Rgba c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, c);
    }
};

Rgba shade(Rgba c, float f) {
    auto s = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

Rgba mix(Rgba a, Rgba b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool writePng(const std::string& path, const Canvas& c) {
    std::string bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, c.width, c.height, 4, c.pixels.data(), c.width * 4))
        return false;
    return writeWhole(path, bytes);
}

struct Sprite {
    std::string name;
    int x, y, w, h;
};

bool writeAtlas(const std::string& path, const std::string& image, const std::vector<Sprite>& sprites) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"" << image << "\">\n";
    for (const Sprite& s : sprites)
        xml << "  <sprite n=\"" << s.name << "\" x=\"" << s.x << "\" y=\"" << s.y << "\" w=\"" << s.w << "\" h=\""
            << s.h << "\"/>\n";
    xml << "</TextureAtlas>\n";
    return writeWhole(path, xml.str());
}

// Push button frames: normal, pressed, disabled. The player's buttons carry
// white captions (the zeroing screen's are white by definition), so the faces
// are dark enough for white text to read at body-text contrast, and a light
// border sets them off from dark backgrounds and panels.
void drawButtonFrame(Canvas& c, int x0, int y0, int w, int h, int frame) {
    Rgba top{78, 90, 116, 255}, bottom{42, 50, 68, 255}, border{176, 186, 204, 255};
    if (frame == 1) {
        top = {30, 36, 50, 255};
        bottom = {62, 72, 94, 255};
    } else if (frame == 2) {
        top = {92, 92, 92, 255};
        bottom = {78, 78, 78, 255};
        border = {140, 140, 140, 255};
    }
    const int r = 6;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rounded corners: leave the outside transparent.
            int dx = x < r ? r - x : (x >= w - r ? x - (w - r - 1) : 0);
            int dy = y < r ? r - y : (y >= h - r ? y - (h - r - 1) : 0);
            float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (d > r + 0.5f) continue;
            bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || d > r - 1.5f;
            Rgba fill = mix(top, bottom, static_cast<float>(y) / static_cast<float>(h - 1));
            c.set(x0 + x, y0 + y, edge ? border : fill);
        }
    }
}

// Toggle and radio frames: 0 normal, 1 pressed, 2 disabled, 3 to 5 the same
// with the mark (check or dot).
void drawMarkFrame(Canvas& c, int x0, int y0, int size, int frame, bool round) {
    bool marked = frame >= 3;
    int look = frame % 3;
    Rgba face{248, 248, 250, 255}, border{60, 66, 80, 255}, mark{30, 120, 60, 255};
    if (look == 1) face = {196, 204, 216, 255};
    if (look == 2) {
        face = {216, 216, 216, 255};
        border = {150, 150, 150, 255};
        mark = {140, 160, 146, 255};
    }
    float centre = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = x - centre, dy = y - centre;
            if (round) {
                float d = std::sqrt(dx * dx + dy * dy);
                if (d > centre + 0.5f) continue;
                // Selected: a green ring inside the border, leaving room for the label.
                Rgba p = d > centre - 2.0f ? border : face;
                if (marked && d <= centre - 2.0f && d > centre - 5.0f) p = mark;
                c.set(x0 + x, y0 + y, p);
            } else {
                bool edge = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
                c.set(x0 + x, y0 + y, edge ? border : face);
            }
        }
    }
    if (marked && !round) {
        // A check mark: a short stroke down to the right, then a long one up.
        auto dot = [&](float fx, float fy) {
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox)
                    c.set(x0 + static_cast<int>(fx) + ox, y0 + static_cast<int>(fy) + oy, mark);
        };
        float s = static_cast<float>(size);
        for (float t = 0; t <= 1.0f; t += 0.02f) dot(s * (0.22f + 0.18f * t), s * (0.50f + 0.22f * t));
        for (float t = 0; t <= 1.0f; t += 0.02f) dot(s * (0.40f + 0.38f * t), s * (0.72f - 0.46f * t));
    }
}

// A 3 x 3 grid of tile x tile slices: border, corner rounding and fill.
void drawNineSlice(Canvas& c, int tile, Rgba fill, Rgba border, int borderWidth, int radius) {
    int size = tile * 3;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance into the panel from its nearest edges, with rounded corners.
            int ex = std::min(x, size - 1 - x), ey = std::min(y, size - 1 - y);
            bool corner = ex < radius && ey < radius;
            float inside;
            if (corner) {
                float dx = static_cast<float>(radius - ex) - 0.5f, dy = static_cast<float>(radius - ey) - 0.5f;
                inside = static_cast<float>(radius) - std::sqrt(dx * dx + dy * dy);
            } else {
                inside = static_cast<float>(std::min(ex, ey)) + 0.5f;
            }
            if (inside < 0.0f) continue;
            c.set(x, y, inside < static_cast<float>(borderWidth) ? border : fill);
        }
    }
}

std::vector<Sprite> nineSprites(const std::string& prefix, int tile) {
    const char* names[9] = {"UpperLeft", "UpperCenter", "UpperRight", "Left",       "Center",
                            "Right",     "LowerLeft",   "LowerCenter", "LowerRight"};
    std::vector<Sprite> out;
    for (int i = 0; i < 9; ++i) out.push_back({prefix + names[i], (i % 3) * tile, (i / 3) * tile, tile, tile});
    return out;
}

std::string wavBytes(const std::vector<int16_t>& samples, int rate) {
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    u32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    u32(s, 16);
    u16(s, 1);  // PCM
    u16(s, 1);  // mono
    u32(s, static_cast<uint32_t>(rate));
    u32(s, static_cast<uint32_t>(rate * 2));
    u16(s, 2);
    u16(s, 16);
    s += "data";
    u32(s, dataBytes);
    for (int16_t v : samples) u16(s, static_cast<uint16_t>(v));
    return s;
}

// A short click: a decaying tone with a little noise at its start.
std::vector<int16_t> clickSamples(int rate) {
    int count = rate * 45 / 1000;
    std::vector<int16_t> out(static_cast<size_t>(count));
    uint32_t noise = 12345;
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float envelope = std::exp(-t * 120.0f);
        noise = noise * 1664525u + 1013904223u;
        float n = (static_cast<float>((noise >> 9) & 0xFFFF) / 32768.0f - 1.0f) * std::exp(-t * 600.0f);
        float v = 0.55f * std::sin(2.0f * 3.14159265f * 1800.0f * t) * envelope + 0.3f * n;
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32000.0f);
    }
    return out;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) return false;
    return writeWhole(to, bytes.str());
}

bool fail(const std::string& what) {
    std::fprintf(stderr, "tess_gen_gui: unable to write %s\n", what.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tess_gen_gui <working folder>\n");
        return 2;
    }
    std::string gui = std::string(argv[1]) + "/GUI/";
    mkdir(argv[1], 0755);
    mkdir(gui.c_str(), 0755);
    bool ok = true;

    // Buttons: "Button" 3 frames of 112 x 48; "ToggleButton" and "RadioButton" 6 frames of 32 x 32.
    // The zeroing screen sets its Save, Prone and Exit buttons 120 pixels apart:
    // a wider button would cover its neighbour's caption.
    {
        const int bw = 112, bh = 48, mark = 32;
        Canvas c(bw * 3, bh + 2 * mark);
        for (int f = 0; f < 3; ++f) drawButtonFrame(c, f * bw, 0, bw, bh, f);
        for (int f = 0; f < 6; ++f) drawMarkFrame(c, f * mark, bh, mark, f, false);
        for (int f = 0; f < 6; ++f) drawMarkFrame(c, f * mark, bh + mark, mark, f, true);
        std::vector<Sprite> sprites = {{"Button", 0, 0, bw * 3, bh},
                                       {"ToggleButton", 0, bh, mark * 6, mark},
                                       {"RadioButton", 0, bh + mark, mark * 6, mark}};
        if (!writePng(gui + "Buttons.png", c)) ok = fail("Buttons.png");
        if (!writeAtlas(gui + "Buttons.xml", "Buttons.png", sprites)) ok = fail("Buttons.xml");
    }
    // Dialog: 16-pixel slices, a dark translucent panel with a light frame.
    {
        const int tile = 16;
        Canvas c(tile * 3, tile * 3);
        drawNineSlice(c, tile, Rgba{34, 40, 54, 236}, Rgba{196, 202, 214, 255}, 3, 8);
        if (!writePng(gui + "Dialog.png", c)) ok = fail("Dialog.png");
        if (!writeAtlas(gui + "Dialog.xml", "Dialog.png", nineSprites("Dialog", tile))) ok = fail("Dialog.xml");
    }
    // Edit: 6-pixel slices, a white field with a grey frame.
    {
        const int tile = 6;
        Canvas c(tile * 3, tile * 3);
        drawNineSlice(c, tile, Rgba{255, 255, 255, 255}, Rgba{110, 116, 128, 255}, 1, 3);
        if (!writePng(gui + "Edit.png", c)) ok = fail("Edit.png");
        if (!writeAtlas(gui + "Edit.xml", "Edit.png", nineSprites("Edit", tile))) ok = fail("Edit.xml");
    }
    if (!writeWhole(gui + "UI_Click.wav", wavBytes(clickSamples(44100), 44100))) ok = fail("UI_Click.wav");
    if (!copyFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", gui + "English.ttf")) {
        std::fprintf(stderr, "tess_gen_gui: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf is missing "
                             "(package fonts-dejavu-core)\n");
        ok = false;
    }
    (void)shade;
    return ok ? 0 : 1;
}
