/*
 * Supplies what the printing tests share: it builds cards and plain pictures on disk, records
 * submitted jobs and measures the ink on a printed page. Tests put a card together from field and
 * page, and writeCard encodes it to the file that a printer then opens. What comes out is kept by
 * the spooler, and darkPixels counts within its recorded pages.
 */
#include "tests/printing/PrintFixture.h"

#include "common/Strings.h"
#include "tests/support/TestSupport.h"

#include <stb_image_write.h>

namespace printtest {

bool RecordingSpooler::submit(const std::string& printer, const std::string& title, const std::string& pdfPath,
                              int orientation) {
    // A refused job leaves no record, so the size of jobs counts accepted ones only.
    if (!acceptJobs) return false;
    // Keeps the document's bytes rather than its path, so tests do not depend on the file staying
    // in place.
    jobs.push_back(Job{printer, title, testsupport::readText(pdfPath), orientation});
    return true;
}

void writeBitmap(const std::string& path, int width, int height, unsigned char grey) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3, grey);
    stbi_write_bmp(path.c_str(), width, height, 3, rgb.data());
}

RangeCardField field(const std::string& name, double l, double t, double r, double b, int fontSize, uint32_t flags,
                     const std::string& defaultText) {
    RangeCardField f;
    f.fontSize = fontSize;
    f.left = l, f.top = t, f.right = r, f.bottom = b;
    f.flags = flags;
    const std::u16string n = utf8ToWide(name);
    std::copy(n.begin(), n.end(), f.name);
    const std::u16string d = utf8ToWide(defaultText);
    std::copy(d.begin(), d.end(), f.defaultText);
    return f;
}

RangeCardPage page(const std::string& image, std::vector<RangeCardField> fields) {
    RangeCardPage p;
    p.imageName = utf8ToWide(image);
    p.fields = std::move(fields);
    return p;
}

void writeCard(const std::string& path, const std::vector<RangeCardPage>& pages) {
    testsupport::writeText(path, RangeCardFile::encode(pages));
}

int darkPixels(const platform::PrintedPage& page, int left, int top, int right, int bottom) {
    int dark = 0;
    // The rectangle is clipped to the page, and its right and bottom edges are exclusive.
    for (int y = std::max(0, top); y < std::min(page.height, bottom); ++y) {
        for (int x = std::max(0, left); x < std::min(page.width, right); ++x) {
            const uint8_t* p = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
            if (p[0] < 128 && p[1] < 128 && p[2] < 128) ++dark;
        }
    }
    return dark;
}

}  // namespace printtest
