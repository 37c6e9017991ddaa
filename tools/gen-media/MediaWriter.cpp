/*
 * Turns colour functions, outlines and sample lists into PNG, ".dat" and WAV files. Records and
 * sounds are first built whole in a string by the put helpers, whose call order is the file
 * layout, and then written in one go by writeBytes. Pictures are sampled into a pixel buffer that
 * stb encodes. The writers report failure through their bool result and expect the target folder
 * to exist.
 */
#include "MediaWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <stb_image_write.h>

namespace genmedia {

namespace {

// Low byte first whatever the host's byte order: 1244 (0x04DC) becomes DC 04 00 00. The unsigned
// copy keeps the shifts well defined for negative values.
void putInt32(std::string& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Stores the bit pattern, not a converted number: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
void putFloat(std::string& out, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putInt32(out, bits);
}

// ASCII text into a zero-filled UTF-16LE field of 260 code units.
void putText(std::string& out, const std::string& text) {
    // The loop runs to 260 whatever the text's length, so the field takes 520 bytes and later
    // fields keep their offsets. Text is cut at 259 characters to leave a terminating zero.
    for (size_t i = 0; i < 260; ++i) {
        unsigned char c = i < text.size() && i < 259 ? static_cast<unsigned char>(text[i]) : 0;
        out.push_back(static_cast<char>(c));
        out.push_back('\0');
    }
}

// Common start of the three record kinds: 4 + 520 + 520 = 1044 bytes.
std::string header(const std::string& mediaPath, const std::string& name) {
    std::string out;
    putInt32(out, 1244);
    putText(out, mediaPath);
    putText(out, name);
    return out;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only at the flush.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

Polygon ellipse(float cx, float cy, float rx, float ry, int n) {
    Polygon p;
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * M_PI * i / n;
        p.push_back({cx + rx * static_cast<float>(std::cos(a)), cy + ry * static_cast<float>(std::sin(a))});
    }
    return p;
}

Polygon rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Even-odd test: counts the edges crossed by a ray from the point towards larger x. Starting j at
// the last point closes the outline, so callers don't repeat the first one. An empty polygon gives
// false.
bool inside(const Polygon& polygon, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // The first comparison skips horizontal edges, so the division never sees a zero height,
        // and it counts a vertex shared by two edges consistently.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool writePicture(const std::string& path, int w, int h, int samples,
                  const std::function<Rgba(float u, float v)>& colour) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    float u = (x + (sx + 0.5f) / samples) / w;
                    float v = (y + (sy + 0.5f) / samples) / h;
                    Rgba c = colour(u, v);
                    // Colours are weighted by alpha so that clear samples don't darken the edges.
                    // With 3 opaque red samples of 9, red is 3 / 3 = 255 and alpha 3 / 9 = 85.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            float n = static_cast<float>(samples * samples);
            auto byte = [](float f) { return static_cast<unsigned char>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
            if (a > 0) {
                p[0] = byte(r / a);
                p[1] = byte(g / a);
                p[2] = byte(b / a);
            } else {
                p[0] = p[1] = p[2] = 0;
            }
            p[3] = byte(a / n);
        }
    }
    return stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4) != 0;
}

bool writeHeaderRecord(const std::string& file, const std::string& mediaPath, const std::string& name) {
    return writeBytes(file, header(mediaPath, name));
}

bool writeTargetRecord(const std::string& file, const std::string& mediaPath, const std::string& name, int32_t kind,
                       int32_t category, int32_t outsideValue, float widthInches, float heightInches,
                       const std::vector<Zone>& zones, const std::string& text) {
    std::string out = header(mediaPath, name);
    putInt32(out, 1234);
    putInt32(out, kind);
    putInt32(out, category);
    putInt32(out, static_cast<int32_t>(zones.size()));
    putInt32(out, outsideValue);
    putFloat(out, widthInches);
    putFloat(out, heightInches);
    putText(out, text);
    // Zones follow the fixed part in the caller's order. Each takes 12 bytes plus 12 per point, so
    // a rectangle takes 60.
    for (const Zone& z : zones) {
        putInt32(out, z.value);
        putInt32(out, 0);
        putInt32(out, static_cast<int32_t>(z.points.size()));
        for (const Point& p : z.points) {
            putFloat(out, p.x);
            putFloat(out, p.y);
            putInt32(out, 0);
        }
    }
    return writeBytes(file, out);
}

bool writeObjectRecord(const std::string& file, const std::string& mediaPath, const std::string& name,
                       int32_t material, float widthInches, float heightInches, const std::string& text) {
    std::string out = header(mediaPath, name);
    putInt32(out, 0);
    putInt32(out, material);
    putFloat(out, widthInches);
    putFloat(out, heightInches);
    putText(out, text);
    return writeBytes(file, out);
}

bool writeWav(const std::string& path, int rate, const std::vector<float>& samples) {
    std::string out = "RIFF";
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own 8 bytes: 44 header bytes - 8 = 36, plus the samples.
    putInt32(out, static_cast<int32_t>(36 + dataBytes));
    out += "WAVEfmt ";
    putInt32(out, 16);
    out.push_back(1);  // PCM
    out.push_back(0);
    out.push_back(1);  // mono
    out.push_back(0);
    putInt32(out, rate);
    putInt32(out, rate * 2);
    out.push_back(2);  // block align
    out.push_back(0);
    out.push_back(16);  // bits
    out.push_back(0);
    out += "data";
    putInt32(out, static_cast<int32_t>(dataBytes));
    for (float s : samples) {
        // Scaling by 32767 keeps both ends within 16 bits: 1 gives 32767 and -1 gives -32767.
        int v = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return writeBytes(path, out);
}

}  // namespace genmedia
