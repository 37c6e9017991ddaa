// Generates the media of the shipped data tree into the working folder given as
// the only argument: targets, objects and backgrounds with their previews and
// ".dat" records, the run-time sounds and the user sounds with their records.
#include "MediaWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace genmedia;
namespace fs = std::filesystem;

namespace {

// Zero alpha gives these samples no weight in writePicture's colour average; they only lower the
// pixel's alpha.
constexpr Rgba kClear{0, 0, 0, 0};

// Outline and zones use picture coordinates from 0 to 1. The same zones are drawn and written to
// the record, so the picture and its record agree. Keep width : height equal to widthInches :
// heightInches, as in 240 x 450 for 24 x 45, or the shape is distorted.
struct Target {
    std::string name;
    int width, height;  // picture pixels
    float widthInches, heightInches;
    int32_t kind, category, outsideValue;
    std::vector<Polygon> outline;  // union of these is the target face
    std::vector<Zone> zones;       // in scoring order
    Rgba face, zoneTint, line;
};

bool onFace(const Target& t, float u, float v) {
    for (const Polygon& p : t.outline)
        if (inside(p, u, v)) return true;
    return false;
}

// Distance-free edge test: the point is near a zone border when a small step
// changes which zone holds it.
int zoneAt(const Target& t, float u, float v) {
    // The first match wins and its index, not its value, is returned. Inner zones must therefore
    // come before those around them: the centre of "Bullseye" lies in all five rings and gets
    // index 0.
    for (size_t i = 0; i < t.zones.size(); ++i)
        if (inside(t.zones[i].points, u, v)) return static_cast<int>(i);
    return -1;
}

Rgba targetColour(const Target& t, float u, float v) {
    if (!onFace(t, u, v)) return kClear;
    // A step in picture coordinates, so the line scales with the picture: on 256 pixels it reaches
    // about 1.5 pixels to either side of a border, on a half-size preview half that.
    const float e = 0.006f;
    int z = zoneAt(t, u, v);
    if (zoneAt(t, u + e, v) != z || zoneAt(t, u - e, v) != z || zoneAt(t, u, v + e) != z || zoneAt(t, u, v - e) != z)
        return t.line;
    // On the face but in no zone.
    if (z < 0) return t.face;
    // Alternate shades ring by ring so each zone can be told from its neighbours.
    return (z % 2 == 0) ? t.zoneTint : t.face;
}

std::vector<Target> targets() {
    std::vector<Target> list;

    // The values follow the member order of Target; the two empty braces are the outline and the
    // zones, filled in below.
    Target bull{"Bullseye", 256, 256, 12, 12, 0, 1, 0, {}, {}, {0.95f, 0.95f, 0.92f, 1}, {0.1f, 0.1f, 0.1f, 1},
                {0.6f, 0.1f, 0.1f, 1}};
    bull.outline.push_back(ellipse(0.5f, 0.5f, 0.49f, 0.49f, 64));
    // Smallest ring first, as zoneAt needs: k = 1 gives value 10 at radius 0.098, k = 5 gives
    // value 6 at radius 0.49, which reaches the edge of the face.
    for (int k = 1; k <= 5; ++k) bull.zones.push_back({11 - k, ellipse(0.5f, 0.5f, 0.098f * k, 0.098f * k, 64)});
    list.push_back(bull);

    Target b27{"B27", 240, 450, 24, 45, 1, 3, 5, {}, {}, {0.08f, 0.08f, 0.08f, 1}, {0.2f, 0.2f, 0.2f, 1},
               {0.95f, 0.95f, 0.95f, 1}};
    // Head, neck and body overlap (the head ends at 0.22, the neck spans 0.18 to 0.27, the body
    // starts at 0.25), so the union has no gaps.
    b27.outline.push_back(ellipse(0.5f, 0.12f, 0.16f, 0.10f));
    b27.outline.push_back(rect(0.42f, 0.18f, 0.58f, 0.27f));
    b27.outline.push_back({{0.12f, 0.30f}, {0.30f, 0.25f}, {0.70f, 0.25f}, {0.88f, 0.30f}, {0.98f, 0.995f}, {0.02f, 0.995f}});
    b27.zones.push_back({10, ellipse(0.5f, 0.52f, 0.10f, 0.07f)});
    b27.zones.push_back({9, ellipse(0.5f, 0.52f, 0.20f, 0.13f)});
    b27.zones.push_back({8, ellipse(0.5f, 0.52f, 0.30f, 0.19f)});
    b27.zones.push_back({7, ellipse(0.5f, 0.52f, 0.40f, 0.25f)});
    list.push_back(b27);

    Target ipsc{"IPSC", 180, 300, 18, 30, 2, 1, 1, {}, {}, {0.80f, 0.68f, 0.48f, 1}, {0.85f, 0.74f, 0.55f, 1},
                {0.45f, 0.35f, 0.22f, 1}};
    ipsc.outline.push_back(rect(0.33f, 0.005f, 0.67f, 0.21f));
    ipsc.outline.push_back({{0.17f, 0.20f}, {0.83f, 0.20f}, {0.995f, 0.35f}, {0.995f, 0.85f}, {0.83f, 0.995f},
                            {0.17f, 0.995f}, {0.005f, 0.85f}, {0.005f, 0.35f}});
    // Two zones may share a value. Both 5s come before the 3s because each lies inside one of
    // them.
    ipsc.zones.push_back({5, rect(0.42f, 0.04f, 0.58f, 0.14f)});
    ipsc.zones.push_back({5, rect(0.33f, 0.30f, 0.67f, 0.70f)});
    ipsc.zones.push_back({3, rect(0.36f, 0.02f, 0.64f, 0.19f)});
    ipsc.zones.push_back({3, rect(0.17f, 0.25f, 0.83f, 0.92f)});
    list.push_back(ipsc);

    Target plate{"SteelPlate", 200, 200, 10, 10, 3, 1, 0, {}, {}, {0.55f, 0.57f, 0.60f, 1}, {0.62f, 0.64f, 0.67f, 1},
                 {0.30f, 0.31f, 0.33f, 1}};
    plate.outline.push_back(ellipse(0.5f, 0.5f, 0.49f, 0.49f, 64));
    // Smaller than the face, which leaves a rim of 0.04, or 8 of the 200 pixels, outside the zone.
    plate.zones.push_back({10, ellipse(0.5f, 0.5f, 0.45f, 0.45f, 64)});
    list.push_back(plate);

    Target popper{"Popper", 144, 408, 12, 34, 4, 5, 1, {}, {}, {0.50f, 0.52f, 0.55f, 1}, {0.60f, 0.62f, 0.66f, 1},
                  {0.25f, 0.26f, 0.28f, 1}};
    popper.outline.push_back(ellipse(0.5f, 0.17f, 0.48f, 0.165f));
    popper.outline.push_back(rect(0.30f, 0.28f, 0.70f, 0.52f));
    popper.outline.push_back({{0.30f, 0.50f}, {0.70f, 0.50f}, {0.90f, 0.995f}, {0.10f, 0.995f}});
    // The one zone covers the round top; the rest of the face is in no zone.
    popper.zones.push_back({5, ellipse(0.5f, 0.17f, 0.42f, 0.14f)});
    list.push_back(popper);

    return list;
}

// The colour function takes picture coordinates from 0 to 1 and returns kClear outside the
// object's shape, so one function serves both the picture and the preview.
struct Object {
    std::string name;
    int width, height;
    float widthInches, heightInches;
    int32_t material;
    std::function<Rgba(float, float)> colour;
};

std::vector<Object> objects() {
    std::vector<Object> list;
    list.push_back({"Barrel", 192, 272, 24, 34, 1, [](float u, float v) -> Rgba {
                        if (u < 0.04f || u > 0.96f || v < 0.01f || v > 0.99f) return kClear;
                        // Brightest in the middle (0.95) and about 0.6 at the sides, which makes
                        // the flat picture look round.
                        float shade = 0.55f + 0.4f * std::sin(static_cast<float>(M_PI) * u);
                        bool hoop = std::fabs(v - 0.33f) < 0.02f || std::fabs(v - 0.66f) < 0.02f;
                        float k = hoop ? 0.6f : 1.0f;
                        return {0.15f * shade * k, 0.30f * shade * k, 0.65f * shade * k, 1};
                    }});
    list.push_back({"Crate", 240, 240, 30, 30, 4, [](float u, float v) -> Rgba {
                        if (u < 0.01f || u > 0.99f || v < 0.01f || v > 0.99f) return kClear;
                        // The last term adds a diagonal brace from the upper left to the lower
                        // right corner.
                        bool frame = u < 0.08f || u > 0.92f || v < 0.08f || v > 0.92f || std::fabs(u - v) < 0.05f;
                        // A seam every fifth of the height, each 0.04 / 5 = 0.008 high, about 2 of
                        // 240 pixels.
                        bool seam = std::fmod(v * 5.0f, 1.0f) < 0.04f;
                        float k = frame ? 0.75f : (seam ? 0.55f : 1.0f);
                        return {0.62f * k, 0.44f * k, 0.24f * k, 1};
                    }});
    list.push_back({"Tire", 208, 208, 26, 26, 7, [](float u, float v) -> Rgba {
                        float r = std::hypot(u - 0.5f, v - 0.5f);
                        if (r > 0.49f || r < 0.22f) return kClear;
                        // The angle times 12 runs from about -37.7 to 37.7. Adding 100 keeps it
                        // positive, because fmod keeps the sign and a negative result would pass
                        // the < 0.3 test everywhere.
                        bool tread = r > 0.44f && std::fmod(std::atan2(v - 0.5f, u - 0.5f) * 12.0f + 100.0f, 1.0f) < 0.3f;
                        float k = tread ? 0.06f : 0.12f;
                        return {k, k, k, 1};
                    }});
    list.push_back({"Rock", 288, 192, 36, 24, 2, [](float u, float v) -> Rgba {
                        float dx = (u - 0.5f) / 0.48f, dy = (v - 0.62f) / 0.37f;
                        float bump = 0.08f * std::sin(u * 23.0f) * std::cos(v * 17.0f);
                        // The bump moves the ellipse's limit by up to 0.08 either way, which makes
                        // the outline uneven.
                        if (dx * dx + dy * dy > 1.0f + bump || v > 0.99f) return kClear;
                        float k = 0.45f + 0.15f * std::sin(u * 40.0f + v * 31.0f) * std::cos(v * 13.0f);
                        return {k, k * 0.97f, k * 0.92f, 1};
                    }});
    return list;
}

// Unlike objects, backgrounds fill the whole picture: every branch of the functions below returns
// alpha 1.
struct Background {
    std::string name;
    std::function<Rgba(float, float)> colour;
};

std::vector<Background> backgrounds() {
    std::vector<Background> list;
    list.push_back({"Background1", [](float u, float v) -> Rgba {  // outdoor range
                        float horizon = 0.45f + 0.03f * std::sin(u * 9.0f);
                        // The tests run from the top down, so each band needs only its lower
                        // limit.
                        if (v < horizon) return {0.45f + 0.3f * v, 0.65f + 0.2f * v, 0.95f, 1};
                        if (v < horizon + 0.12f) return {0.45f, 0.33f, 0.20f, 1};  // berm
                        float k = 0.9f + 0.1f * std::sin(u * 200.0f) * std::sin(v * 150.0f);
                        return {0.25f * k, 0.50f * k, 0.20f * k, 1};
                    }});
    list.push_back({"Background2", [](float u, float v) -> Rgba {  // indoor range
                        if (v > 0.7f) {
                            // Each line is 0.01 / 5 = 0.002 of the width: three pixels at 1280 and
                            // still one at 320, although backgrounds take a single sample per
                            // pixel. A thinner line could vanish from the preview.
                            bool laneLine = std::fmod(u * 5.0f, 1.0f) < 0.01f;
                            return laneLine ? Rgba{0.8f, 0.8f, 0.2f, 1} : Rgba{0.22f, 0.22f, 0.24f, 1};
                        }
                        float k = 0.55f + 0.05f * std::sin(v * 60.0f);
                        return {k, k, k * 1.03f, 1};
                    }});
    list.push_back({"Background3", [](float u, float v) -> Rgba {  // buildings
                        int block = static_cast<int>(u * 8.0f);
                        // The factor varies the roof line without random numbers: blocks 0 to 4
                        // give 0, 2, 4, 1, 3, so their tops lie at 0.15, 0.25, 0.35, 0.20 and
                        // 0.30.
                        float top = 0.15f + 0.05f * static_cast<float>((block * 37) % 5);
                        if (v > 0.8f) return {0.30f, 0.30f, 0.32f, 1};
                        if (v < top) return {0.70f, 0.80f, 0.92f, 1};
                        // Forty columns over eight blocks give five windows per block, so no
                        // window is split between two buildings.
                        float fu = std::fmod(u * 40.0f, 1.0f), fv = std::fmod(v * 25.0f, 1.0f);
                        bool window = fu > 0.3f && fu < 0.7f && fv > 0.3f && fv < 0.7f;
                        float k = 0.45f + 0.08f * static_cast<float>(block % 3);
                        return window ? Rgba{0.2f, 0.25f, 0.3f, 1} : Rgba{k, k * 0.9f, k * 0.8f, 1};
                    }});
    list.push_back({"Background4", [](float, float v) -> Rgba {  // plain backdrop of the zeroing screen
                        float k = 0.38f + 0.08f * v;
                        return {k, k, k, 1};
                    }});
    return list;
}

// Sounds ---------------------------------------------------------------------

constexpr int kRate = 22050;

// Samples wave at kRate, calling it once per sample in time order, which noiseBurst relies on.
std::vector<float> tone(double seconds, const std::function<double(double t)>& wave) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Ramps over 5 ms, about 110 samples, at both ends: at t = 0.001 the factor is 0.2.
        double fade = std::min(1.0, std::min(t, seconds - t) / 0.005);  // no clicks at the ends
        s[i] = static_cast<float>(wave(t) * fade);
    }
    return s;
}

std::vector<float> noiseBurst(double seconds, double decay) {
    // The fixed seed makes each run write the same sound. The lambda may hold state by reference
    // because tone finishes with it before returning.
    uint32_t state = 12345;
    return tone(seconds, [&state, decay](double t) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits, scaled to -1 up to just below 1.
        double n = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        return 0.9 * n * std::exp(-t * decay);
    });
}

double sine(double f, double t) { return std::sin(2.0 * M_PI * f * t); }

bool sounds(const fs::path& bin) {
    bool ok = true;
    fs::path s = bin / "Sounds";
    // "ok &=" has no short circuit, so the remaining files are still written after a failure.
    ok &= writeWav((s / "Shot.wav").string(), kRate, noiseBurst(0.30, 18.0));
    ok &= writeWav((s / "Empty.wav").string(), kRate, tone(0.08, [](double t) {
                       // Two clicks of 10 ms. tone fades just the outer ends, so the inner cuts
                       // are put on whole cycles, where the sine is near zero: 2500 * 0.01 = 25
                       // and 2500 * 0.04 = 100. Keep this when changing the frequency or the
                       // times.
                       return (t < 0.01 || (t > 0.04 && t < 0.05)) ? 0.6 * sine(2500, t) : 0.0;
                   }));
    ok &= writeWav((s / "StartTone.wav").string(), kRate, tone(0.60, [](double t) { return 0.5 * sine(880, t); }));
    ok &= writeWav((s / "ParSound.wav").string(), kRate, tone(0.40, [](double t) {
                       // Two beeps with a gap of 0.1 s, again cut on whole cycles: 1200 * 0.15 =
                       // 180 and 1200 * 0.25 = 300.
                       return (t < 0.15 || t > 0.25) ? 0.5 * sine(1200, t) : 0.0;
                   }));

    struct UserSound {
        const char* name;
        std::vector<float> samples;
    };
    std::vector<UserSound> user = {
        {"Ding", tone(0.80, [](double t) { return 0.6 * sine(1568, t) * std::exp(-t * 5.0); })},
        {"Buzzer", tone(0.50, [](double t) { return sine(220, t) > 0 ? 0.35 : -0.35; })},
        {"Beep", tone(0.20, [](double t) { return 0.5 * sine(1000, t); })},
        {"Steel", tone(0.60, [](double t) {
             // The partials are not multiples of one another, which sounds metallic. Their levels
             // add up to 0.8, so writeWav has nothing to clip.
             return (0.4 * sine(1730, t) + 0.25 * sine(2910, t) + 0.15 * sine(4420, t)) * std::exp(-t * 7.0);
         })},
    };
    for (const UserSound& u : user) {
        std::string wav = std::string(u.name) + ".wav";
        ok &= writeWav((s / "User" / wav).string(), kRate, u.samples);
        // The record holds a path with backslashes relative to the working folder, while the file
        // itself is opened through fs::path.
        ok &= writeHeaderRecord((s / "User" / (std::string(u.name) + ".dat")).string(), "Sounds\\User\\" + wav, u.name);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <working folder>\n", argv[0]);
        return 2;
    }
    fs::path bin = argv[1];
    std::error_code ec;
    // The writers don't create folders, so these must exist first. A folder that is already there
    // is no error, so the tool can be run again.
    for (const char* folder : {"Targets", "Backgrounds", "Objects", "Sounds", "Sounds/User"}) {
        fs::create_directories(bin / folder, ec);
        if (ec) {
            std::fprintf(stderr, "cannot create %s\n", (bin / folder).string().c_str());
            return 1;
        }
    }

    bool ok = true;
    for (const Target& t : targets()) {
        auto colour = [&t](float u, float v) { return targetColour(t, u, v); };
        fs::path dir = bin / "Targets";
        ok &= writePicture((dir / (t.name + ".png")).string(), t.width, t.height, 3, colour);
        // The same colour function drawn at half size; the 3 x 3 samples per pixel smooth the
        // edges in both.
        ok &= writePicture((dir / (t.name + "_preview.png")).string(), t.width / 2, t.height / 2, 3, colour);
        // The name is used four times: for the file, in the picture path, as the record's name and
        // as its text.
        ok &= writeTargetRecord((dir / (t.name + ".dat")).string(), "Targets\\" + t.name + ".png", t.name, t.kind,
                                t.category, t.outsideValue, t.widthInches, t.heightInches, t.zones, t.name);
    }
    for (const Object& o : objects()) {
        fs::path dir = bin / "Objects";
        ok &= writePicture((dir / (o.name + ".png")).string(), o.width, o.height, 3, o.colour);
        ok &= writePicture((dir / (o.name + "_preview.png")).string(), o.width / 2, o.height / 2, 3, o.colour);
        ok &= writeObjectRecord((dir / (o.name + ".dat")).string(), "Objects\\" + o.name + ".png", o.name,
                                o.material, o.widthInches, o.heightInches, o.name);
    }
    for (const Background& b : backgrounds()) {
        fs::path dir = bin / "Backgrounds";
        // One sample per pixel, as these pictures have no transparent edges to smooth; 3 x 3 would
        // take nine times the 921,600 colour calls.
        ok &= writePicture((dir / (b.name + ".png")).string(), 1280, 720, 1, b.colour);
        ok &= writePicture((dir / (b.name + "_preview.png")).string(), 320, 180, 1, b.colour);
        ok &= writeHeaderRecord((dir / (b.name + ".dat")).string(), "Backgrounds\\" + b.name + ".png", b.name);
    }
    ok &= sounds(bin);

    if (!ok) {
        std::fprintf(stderr, "gen-media: a file could not be written\n");
        return 1;
    }
    return 0;
}
