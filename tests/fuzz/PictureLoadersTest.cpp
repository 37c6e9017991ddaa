// Every picture load of the three programs (the player's pictures, the printed
// range-card pages, the course editor's backgrounds and targets) gives the same
// answer for the same file, whatever its name: the pictures of the data tree
// load, pictures of every other format are refused, and every kept fuzzing
// input of the image loader runs through each of them without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "editor/render/EditorHooks.h"
#include "editor/render/OffscreenRenderer.h"
#include "editor/render/ResourceManager.h"
#include "platform/gl/Image.h"
#include "platform/print/Print.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The width a loader took the picture to have; 0 when it refused the file.
using Loader = std::function<int(const std::string& path)>;

struct NamedLoader {
    const char* name;
    Loader load;
};

std::vector<NamedLoader> everyLoader() {
    return {
        {"player picture",
         [](const std::string& path) {
             platform::Image image;
             return platform::Image::load(path, image) ? image.width : 0;
         }},
        {"range-card page",
         [](const std::string& path) {
             std::shared_ptr<platform::PrintImage> page = platform::PrintImage::load(path);
             return page ? page->width() : 0;
         }},
        {"editor background",
         [](const std::string& path) {
             std::shared_ptr<editor::ResourceManager> resources = editor::ResourceManager::create();
             const int id = resources->loadImage(path);
             std::shared_ptr<const QImage> texture = resources->getTexture(id);
             return id != -1 && texture ? texture->width() : 0;
         }},
        {"editor target",
         [](const std::string& path) {
             std::shared_ptr<editor::ResourceManager> resources = editor::ResourceManager::create();
             const editor::CachedImage* image = resources->findTargetImage(resources->loadTargetImage(path));
             return image ? static_cast<int>(image->width) : 0;
         }},
    };
}

const fs::path kKept = fs::path(TESS_SOURCE_DIR) / "tests" / "fuzz";

std::string kept(const char* relative) { return testsupport::readText((kKept / relative).string()); }

void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// A 6 x 4 picture as stb_image_write writes it.
std::string tga() {
    const std::vector<unsigned char> pixels(6 * 4 * 3, 120);
    std::string bytes;
    stbi_write_tga_to_func(appendBytes, &bytes, 6, 4, 3, pixels.data());
    return bytes;
}
std::string hdr() {
    const std::vector<float> light(6 * 4 * 3, 0.5f);
    std::string bytes;
    stbi_write_hdr_to_func(appendBytes, &bytes, 6, 4, 3, light.data());
    return bytes;
}

class PictureLoaders : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetLog();
        editor::resetEditorHooks();
        renderer = std::make_shared<editor::OffscreenRenderer>();
        ASSERT_TRUE(renderer->create());
        editor::setOffscreenRenderer(renderer);
    }
    void TearDown() override { editor::resetEditorHooks(); }

    // Every loader's answer for the bytes, stored under a name ending ".png".
    std::vector<int> widthsOf(const std::string& bytes) {
        const std::string path = dir.file("picture" + std::to_string(++files) + ".png");
        testsupport::writeText(path, bytes);
        std::vector<int> widths;
        for (const NamedLoader& loader : everyLoader()) widths.push_back(loader.load(path));
        return widths;
    }

    testsupport::TempDir dir;
    std::shared_ptr<editor::OffscreenRenderer> renderer;
    int files = 0;
};

}  // namespace

TEST_F(PictureLoaders, OnlyTheFormatsOfTheDataTreeAreDecoded) {
    const struct {
        const char* what;
        std::string bytes;
        int width;  // 0: refused
    } cases[] = {
        {"PNG", kept("corpus/editor-images/testcard.png"), 16},
        {"JPEG", kept("corpus/editor-images/testcard.jpg"), 16},
        {"BMP", kept("corpus/editor-images/testcard.bmp"), 16},
        {"TGA", tga(), 0},
        {"Radiance HDR", hdr(), 0},
        {"8-bit PPM", "P6 2 1 255\n" + std::string(6, '\x7F'), 0},
        {"GIF", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00"
                            "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                            35),
         0},
        // The outside campaign's file: a 16-bit PPM declaring 4096 x 4096 pixels in 83 bytes.
        {"16-bit PPM", "P6 4096 4096 65535\n" + std::string(64, '\x41'), 0},
        {"text", "not a picture at all", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> widths = widthsOf(c.bytes);
        for (size_t i = 0; i < widths.size(); ++i) EXPECT_EQ(widths[i], c.width) << everyLoader()[i].name;
    }
}

TEST_F(PictureLoaders, EveryKeptInputGetsOneAnswerFromEveryLoader) {
    std::vector<fs::path> inputs;
    for (const char* folder : {"corpus/images", "crashes/images", "corpus/editor-images", "crashes/editor-images"}) {
        for (const auto& entry : fs::directory_iterator(kKept / folder)) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_GE(inputs.size(), 10u);
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<int> widths = widthsOf(testsupport::readText(input.string()));
        for (size_t i = 1; i < widths.size(); ++i) EXPECT_EQ(widths[i], widths[0]) << everyLoader()[i].name;
    }
}
