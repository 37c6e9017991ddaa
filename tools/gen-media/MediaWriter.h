#pragma once
// Small writers of the generator: pictures, catalogue records and sounds.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace genmedia {

struct Point {
    float x, y;
};
using Polygon = std::vector<Point>;

struct Rgba {
    float r, g, b, a;
};

// A regular n-gon approximating an ellipse centred on (cx, cy), radii rx and ry.
Polygon ellipse(float cx, float cy, float rx, float ry, int n = 48);
Polygon rect(float x0, float y0, float x1, float y1);
bool inside(const Polygon& polygon, float x, float y);

// Renders a w x h picture from a colour function of normalised coordinates
// (0..1, y down), averaging samples x samples points per pixel; writes a PNG.
bool writePicture(const std::string& path, int w, int h, int samples,
                  const std::function<Rgba(float u, float v)>& colour);

struct Zone {
    int32_t value;
    Polygon points;
};

// ".dat" records: header alone, target record, object record.
bool writeHeaderRecord(const std::string& file, const std::string& mediaPath, const std::string& name);
bool writeTargetRecord(const std::string& file, const std::string& mediaPath, const std::string& name, int32_t kind,
                       int32_t category, int32_t outsideValue, float widthInches, float heightInches,
                       const std::vector<Zone>& zones, const std::string& text);
bool writeObjectRecord(const std::string& file, const std::string& mediaPath, const std::string& name,
                       int32_t material, float widthInches, float heightInches, const std::string& text);

// 16-bit mono PCM WAV from samples in -1..1.
bool writeWav(const std::string& path, int rate, const std::vector<float>& samples);

}  // namespace genmedia
