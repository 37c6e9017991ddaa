#pragma once
// A temporary data tree for the course-target tests: the shared settings folder,
// a working folder three levels below it with "Targets", "Objects" and
// "Backgrounds", pictures written as PNG and ".dat" records written by hand, and
// the editor's renderer and texture cache installed as the program-wide ones.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace editor {
class OffscreenRenderer;
class ResourceManager;
}  // namespace editor

namespace cft {

struct Rgba {
    uint8_t r, g, b, a;
};
using PixelFn = std::function<Rgba(int x, int y)>;

// Writes a PNG picture (4 channels).
void writePng(const std::string& path, int width, int height, const PixelFn& pixel);

struct Zone {
    int32_t value;
    std::vector<std::pair<float, float>> points;
};
// A target ".dat" record: header, tag, kind, category, zones, outside value,
// width and height in inches.
void writeTargetDat(const std::string& path, float widthInches, float heightInches,
                    const std::vector<Zone>& zones = {}, int32_t outsideValue = 0);
void writeObjectDat(const std::string& path, float widthInches, float heightInches);

// The tree: <root>/Settings and <root>/Programs/Simulator/Bin (the working folder).
class DataTree {
public:
    DataTree();
    ~DataTree();
    const std::string& work() const { return work_; }
    std::string settings(const std::string& name) const { return root_ + "/Settings/" + name; }
    std::string inWork(const std::string& relative) const { return work_ + "/" + relative; }

private:
    testsupport::TempDir dir_;
    std::string root_;
    std::string work_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
};

// Stock pictures and records of the tree used by most tests:
//  Targets/T24x48.png  64 x 128, opaque, with a fully transparent left column and a
//                      column of alpha 1 next to it; record 24 x 48 inches (2 x 4 feet),
//                      one zone (value 10) over the middle, outside value 5.
//  Targets/Small.png   16 x 16 opaque; record 7.5 x 3.75 inches (100 x 50 pixels at 15 feet).
//  Targets/NoDat.png   8 x 8 opaque; no record (2 x 4 feet).
//  Objects/Box.png     8 x 8 opaque; record 12 x 12 inches.
void writeStockMedia(const DataTree& tree);

// A test with the stock tree, the renderer and the texture cache installed and
// the edit flags cleared; the log is emptied at start.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<DataTree> tree;
    std::shared_ptr<editor::OffscreenRenderer> renderer;
    std::shared_ptr<editor::ResourceManager> resources;
};

}  // namespace cft
