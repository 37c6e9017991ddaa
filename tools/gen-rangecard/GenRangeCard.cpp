// gen-rangecard <working folder>
// Lays out "RangeCards/ArmyRangeCard.rcf" with its page picture from the card's
// token list, and makes the "_preview" pictures of the stock backgrounds,
// targets and objects that do not have one yet.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/CardPrint.h"
#include "common/File.h"
#include "common/Strings.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

namespace {

constexpr int kPageWidth = 1100;
constexpr int kPageHeight = 850;
constexpr const char* kCard = "ArmyRangeCard";

// Page picture with three bytes a pixel and no padding between rows, white until drawn on. It
// holds grey levels, as fill puts one value into the three channels.
struct Canvas {
    int width, height;
    std::vector<unsigned char> rgb;
    Canvas(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 255) {}
    // x1 and y1 are exclusive. Clamping keeps the writes inside the buffer, and a rectangle wholly
    // off the page or turned inside out leaves the loops empty.
    void fill(int x0, int y0, int x1, int y1, unsigned char v) {
        x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(width, x1), y1 = std::min(height, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = v;
    }
    // A frame of 2-pixel lines around the fractional rectangle.
    void frame(double l, double t, double r, double b) {
        const int x0 = static_cast<int>(l * width), y0 = static_cast<int>(t * height);
        const int x1 = static_cast<int>(r * width), y1 = static_cast<int>(b * height);
        fill(x0, y0, x1, y0 + 2, 0);
        fill(x0, y1 - 2, x1, y1, 0);
        fill(x0, y0, x0 + 2, y1, 0);
        fill(x1 - 2, y0, x1, y1, 0);
    }
};

RangeCardField makeField(const std::string& name, double l, double t, double r, double b, int fontSize,
                         uint32_t flags, const std::string& defaultText = std::string()) {
    RangeCardField field;
    field.fontSize = fontSize;
    field.left = l, field.top = t, field.right = r, field.bottom = b;
    field.flags = flags;
    // Cut to one unit less than the array holds. std::copy adds no terminator, so the units after
    // the text keep what a new RangeCardField has there.
    const std::u16string wideName = utf8ToWide(name).substr(0, RangeCardField::kNameUnits - 1);
    std::copy(wideName.begin(), wideName.end(), field.name);
    const std::u16string wideDefault = utf8ToWide(defaultText).substr(0, RangeCardField::kTextUnits - 1);
    std::copy(wideDefault.begin(), wideDefault.end(), field.defaultText);
    return field;
}

// Builds the page picture and the field list side by side, then writes the picture first and the
// card second. A failed write returns false at once, so the picture may exist without a new card.
bool writeCard(const std::string& root) {
    const std::string folder = root + "/RangeCards/";
    std::vector<std::string> tokens;
    std::shared_ptr<File> file = File::create();
    // A token list that cannot be opened is no error: tokens stays empty and the card is made
    // without its engagement rows.
    if (file->openRead(folder + kCard + "_TokenList.txt", File::Text)) {
        std::string line;
        while (file->readLine(line, 8192)) tokens.push_back(line);
        file->close();
    }
    Canvas canvas(kPageWidth, kPageHeight);
    RangeCardPage page;
    page.imageName = utf8ToWide(std::string(kCard) + ".bmp");
    auto& f = page.fields;
    // The grey band goes down before the frame, whose black lines would otherwise be painted over
    // where the two meet.
    canvas.fill(static_cast<int>(0.01 * kPageWidth), static_cast<int>(0.01 * kPageHeight), static_cast<int>(0.99 * kPageWidth), static_cast<int>(0.11 * kPageHeight), 225);
    canvas.frame(0.01, 0.01, 0.99, 0.99);
    f.push_back(makeField("SCREEN_LANE", 0.03, 0.03, 0.33, 0.09, 30, 0));
    f.push_back(makeField("TITLE", 0.33, 0.03, 0.67, 0.09, 34, RangeCardField::kCentre, "RANGE CARD"));
    f.push_back(makeField("DATE", 0.67, 0.03, 0.97, 0.09, 30, RangeCardField::kRight));
    // Engagement grid: two columns of rows, a label and a value box per token.
    const size_t rows = (tokens.size() + 1) / 2;
    const double gridTop = 0.14, gridBottom = 0.73;
    const double rowHeight = rows ? (gridBottom - gridTop) / rows : 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const double colLeft = i < rows ? 0.04 : 0.52;
        const double top = gridTop + (i % (rows ? rows : 1)) * rowHeight;
        const double bottom = top + rowHeight * 0.85;
        f.push_back(makeField("LABEL_" + std::to_string(i + 1), colLeft, top, colLeft + 0.30, bottom, 22, 0,
                              tokens[i]));
        canvas.frame(colLeft + 0.31, top, colLeft + 0.44, bottom);
        f.push_back(makeField(tokens[i], colLeft + 0.31, top, colLeft + 0.44, bottom, 24, RangeCardField::kCentre));
    }
    // Phase totals and the stage total.
    const char* phases[] = {"PHASE_1_TOTAL", "PHASE_2_TOTAL", "PHASE_3_TOTAL", "PHASE_4_TOTAL", "STAGE_1_TOTAL"};
    // Steps of 0.19 with boxes 0.17 wide end at 0.04 + 4 * 0.19 + 0.17 = 0.97, inside the page
    // frame at 0.99.
    for (int i = 0; i < 5; ++i) {
        const double left = 0.04 + i * 0.19;
        const std::string label = i < 4 ? "PHASE " + std::to_string(i + 1) : "TOTAL";
        f.push_back(makeField("LABEL_P" + std::to_string(i + 1), left, 0.76, left + 0.17, 0.80, 20,
                              RangeCardField::kCentre, label));
        canvas.frame(left, 0.80, left + 0.17, 0.86);
        f.push_back(makeField(phases[i], left, 0.80, left + 0.17, 0.86, 28, RangeCardField::kCentre));
    }
    // Qualification: a cross in the box of the rating reached.
    const char* ratings[] = {"UNQUALIFIED", "MARKSMAN", "SHARPSHOOTER", "EXPERT"};
    for (int i = 0; i < 4; ++i) {
        const double left = 0.04 + i * 0.24;
        f.push_back(makeField("LABEL_Q" + std::to_string(i + 1), left, 0.89, left + 0.14, 0.96, 20, 0, ratings[i]));
        canvas.frame(left + 0.15, 0.89, left + 0.21, 0.96);
        f.push_back(makeField(ratings[i], left + 0.15, 0.89, left + 0.21, 0.96, 20, RangeCardField::kDrawCross));
    }
    if (!stbi_write_bmp((folder + kCard + ".bmp").c_str(), kPageWidth, kPageHeight, 3, canvas.rgb.data())) {
        std::fprintf(stderr, "gen-rangecard: cannot write the page picture\n");
        return false;
    }
    std::vector<RangeCardPage> pages;
    // f refers into page, so it must not be used once page has been moved.
    pages.push_back(std::move(page));
    if (!writeFileWhole(folder + kCard + ".rcf", RangeCardFile::encode(pages))) {
        std::fprintf(stderr, "gen-rangecard: cannot write the card\n");
        return false;
    }
    return true;
}

// A preview no larger than maxW x maxH, in the format of its extension.
bool writePreview(const std::string& from, const std::string& to, int maxW, int maxH) {
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file has, which the resize and the
    // copying below count on; n is not used.
    unsigned char* pixels = stbi_load(from.c_str(), &w, &h, &n, 4);
    if (!pixels) return false;
    // The 1.0 stops small pictures from being enlarged. 400 x 100 into 160 x 160 gives 0.4, so 160
    // x 40; the max below keeps a very flat picture from getting a height of 0.
    const double scale = std::min({1.0, double(maxW) / w, double(maxH) / h});
    const int pw = std::max(1, static_cast<int>(w * scale)), ph = std::max(1, static_cast<int>(h * scale));
    std::vector<unsigned char> out(static_cast<size_t>(pw) * ph * 4);
    stbir_resize_uint8(pixels, w, h, 0, out.data(), pw, ph, 0, 4);
    stbi_image_free(pixels);
    std::string ext = fileExtension(to);
    toLowerInPlace(ext);
    if (ext == ".jpg") {
        // The alpha channel is dropped, not blended with a background.
        std::vector<unsigned char> rgb(static_cast<size_t>(pw) * ph * 3);
        for (size_t i = 0; i < static_cast<size_t>(pw) * ph; ++i)
            for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = out[i * 4 + c];
        return stbi_write_jpg(to.c_str(), pw, ph, 3, rgb.data(), 90) != 0;
    }
    return stbi_write_png(to.c_str(), pw, ph, 4, out.data(), pw * 4) != 0;
}

void writePreviews(const std::string& root, const std::string& folder, bool pngAlways, int maxW, int maxH) {
    std::vector<std::string> names;
    if (!listFiles(root + "/" + folder + "/*.*", names)) return;
    for (const std::string& name : names) {
        std::string ext = fileExtension(name);
        std::string lower = ext;
        toLowerInPlace(lower);
        if (lower != ".png" && lower != ".jpg") continue;
        const std::string base = fileBaseName(name);
        // Skips the results of earlier runs, which would otherwise get previews of their own.
        if (base.find("_preview") != std::string::npos) continue;
        // Without pngAlways the extension keeps its spelling: Range.JPG gives Range_preview.JPG,
        // otherwise Range_preview.png. With pngAlways, a .png and a .jpg of one base name share a
        // preview, and the one listed first provides it.
        const std::string preview = root + "/" + folder + "/" + base + "_preview" + (pngAlways ? ".png" : ext);
        // An existing preview is kept even if its source has changed; delete it to have it made
        // again.
        if (fileExists(preview, true)) continue;
        if (!writePreview(root + "/" + folder + "/" + name, preview, maxW, maxH)) {
            std::fprintf(stderr, "gen-rangecard: no preview for %s/%s\n", folder.c_str(), name.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen-rangecard <working folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    createDirectory(root + "/RangeCards");
    if (!writeCard(root)) return 1;
    // Preview failures are reported on stderr but leave the exit code at 0, unlike a failed card.
    writePreviews(root, "Backgrounds", false, 320, 180);
    writePreviews(root, "Targets", true, 160, 160);
    writePreviews(root, "Objects", true, 160, 160);
    return 0;
}
