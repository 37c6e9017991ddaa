/*
 * Builds on disk what the course-target tests read: folders, PNG pictures from a pixel function,
 * and binary records assembled byte by byte in memory and saved in one go. DataTree makes the
 * folders and makes the deepest one current; writeStockMedia then fills them. EditorTest runs both
 * before it creates the renderer and texture cache, and takes everything down in the opposite
 * order.
 */
#include "tests/coursefile/Fixture.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "common/Log.h"
#include "editor/render/EditorHooks.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "geometry/TargetScale.h"

#include <stb_image_write.h>

namespace cft {

namespace {
// Creates each prefix that ends at a slash, then the full path: "a/b" makes "a", then "a/b". The
// loop runs one step past the end so that the last part is made too. The empty prefix before a
// leading slash is skipped, and the result of mkdir is ignored because parents often exist
// already.
void mkdirs(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty()) ::mkdir(partial.c_str(), 0755);
        }
        if (i < path.size()) partial += path[i];
    }
}

struct Bytes {
    std::vector<uint8_t> data;
    void i32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        // Low byte first whatever the host's byte order: 1244 (0x04DC) becomes DC 04 00 00.
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void f32(float f) {
        uint32_t u;
        // Copies the bit pattern instead of converting the value: 24.0f is stored as 0x41C00000.
        std::memcpy(&u, &f, 4);
        i32(static_cast<int32_t>(u));
    }
    void text(const std::string& ascii) {
        // A fixed field of 260 two-byte units, 520 bytes in total. The last unit is zero even for
        // long text, which is cut to 259 characters, so a reader finds a terminator.
        for (size_t i = 0; i < 260; ++i) {
            uint16_t c = i < ascii.size() && i < 259 ? static_cast<uint8_t>(ascii[i]) : 0;
            data.push_back(static_cast<uint8_t>(c & 0xFF));
            data.push_back(static_cast<uint8_t>(c >> 8));
        }
    }
    void save(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
};

// Takes up 1044 bytes: the four-byte number and two text fields of 520 bytes, both holding the
// path.
void header(Bytes& b, const std::string& path) {
    b.i32(1244);
    b.text(path);
    b.text(path);
}
}  // namespace

void writePng(const std::string& path, int width, int height, const PixelFn& pixel) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba c = pixel(x, y);
            // Four bytes per pixel, rows from the top without padding; this matches the stride of
            // width * 4 given to the PNG writer.
            uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, px.data(), width * 4), 0) << path;
}

void writeTargetDat(const std::string& path, float widthInches, float heightInches, const std::vector<Zone>& zones,
                    int32_t outsideValue) {
    Bytes b;
    header(b, path);
    b.i32(1234);
    b.i32(0);  // kind
    b.i32(0);  // category
    // The zone count here and the point count in each zone precede the data they count, so they
    // must agree with the loops below.
    b.i32(static_cast<int32_t>(zones.size()));
    b.i32(outsideValue);
    b.f32(widthInches);
    b.f32(heightInches);
    b.text("");
    for (const Zone& z : zones) {
        b.i32(z.value);
        b.i32(0);
        b.i32(static_cast<int32_t>(z.points.size()));
        for (auto& p : z.points) {
            b.f32(p.first);
            b.f32(p.second);
            b.i32(0);
        }
    }
    b.save(path);
}

void writeObjectDat(const std::string& path, float widthInches, float heightInches) {
    Bytes b;
    header(b, path);
    b.i32(0);
    b.i32(1);
    b.f32(widthInches);
    b.f32(heightInches);
    b.text("");
    b.save(path);
}

DataTree::DataTree() {
    root_ = dir_.path();
    work_ = root_ + "/Programs/Simulator/Bin";
    mkdirs(root_ + "/Settings");
    for (const char* f : {"Targets", "Objects", "Backgrounds", "Sounds", "Courses"}) mkdirs(work_ + "/" + f);
    // Comes after the folders are made, since the working folder must exist before it can be
    // entered.
    cwd_.reset(new testsupport::ScopedCwd(work_));
}

DataTree::~DataTree() { cwd_.reset(); }

void writeStockMedia(const DataTree& tree) {
    writePng(tree.inWork("Targets/T24x48.png"), 64, 128, [](int x, int) {
        if (x == 0) return Rgba{0, 0, 0, 0};
        if (x == 1) return Rgba{0, 0, 255, 1};
        return Rgba{0, 0, 255, 255};
    });
    writeTargetDat(tree.inWork("Targets/T24x48.dat"), 24.0f, 48.0f,
                   {{10, {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}}}, 5);
    writePng(tree.inWork("Targets/Small.png"), 16, 16, [](int, int) { return Rgba{0, 255, 0, 255}; });
    writeTargetDat(tree.inWork("Targets/Small.dat"), 7.5f, 3.75f);
    writePng(tree.inWork("Targets/NoDat.png"), 8, 8, [](int, int) { return Rgba{255, 255, 0, 255}; });
    writePng(tree.inWork("Objects/Box.png"), 8, 8, [](int, int) { return Rgba{128, 64, 0, 255}; });
    writeObjectDat(tree.inWork("Objects/Box.dat"), 12.0f, 12.0f);
}

void EditorTest::SetUp() {
    testsupport::resetLog();
    editor::resetEditorHooks();
    TargetScale::clearApplicationWindowSize();
    tree.reset(new DataTree());
    writeStockMedia(*tree);
    renderer = std::make_shared<editor::OffscreenRenderer>();
    ASSERT_TRUE(renderer->create());
    resources = editor::ResourceManager::create();
    editor::setOffscreenRenderer(renderer);
    editor::setResourceManager(resources);
}

void EditorTest::TearDown() {
    // The global hooks let go of the renderer and cache before the fixture drops its own
    // references, and the tree with its files goes last.
    editor::resetEditorHooks();
    resources.reset();
    renderer.reset();
    tree.reset();
}

}  // namespace cft
