/*
 * Draws print pages in printer pixels, turns them into a temporary PDF measured in points, and
 * hands the finished file to a spooler. A context is made for one known printer and then driven in
 * order: startDoc, then startPage, drawing and endPage for each page, then endDoc; abortDoc drops
 * the job at whatever stage it is. Drawing is recorded on a surface held for the current page, and
 * endPage replays it into the PDF and, if the spooler wants it, into a bitmap. The current spooler
 * is shared by the process, but a context keeps the one it was created with.
 */
#include "platform/print/Print.h"
#include "platform/image/DecodedPicture.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace platform {

namespace {
// Guards only the pointer below; calls on the spooler itself run after the lock is released.
std::mutex spoolerLock;
std::shared_ptr<PrintSpooler> currentSpooler;

// A4 when the printer does not tell its paper.
constexpr double kDefaultPaperWidthMm = 210.0;
constexpr double kDefaultPaperHeightMm = 297.0;
}  // namespace

// The CUPS spooler is made on first use, inside the lock so that two threads cannot make two. The
// returned shared pointer keeps the spooler alive even if setPrintSpooler replaces it meanwhile.
std::shared_ptr<PrintSpooler> printSpooler() {
    std::lock_guard<std::mutex> guard(spoolerLock);
    if (!currentSpooler) currentSpooler = makeCupsSpooler();
    return currentSpooler;
}

// Passing null makes the next printSpooler() call build the CUPS spooler again.
void setPrintSpooler(std::shared_ptr<PrintSpooler> spooler) {
    std::lock_guard<std::mutex> guard(spoolerLock);
    currentSpooler = std::move(spooler);
}

// The match ignores case, so "ARIAL" is replaced too; other names pass unchanged. Liberation Sans
// has the same character widths as Arial, so line lengths stay the same.
std::string printFontFamily(const std::string& family) {
    if (strcasecmp(family.c_str(), "Arial") == 0) return "Liberation Sans";
    return family;
}

// Images ----------------------------------------------------------------------

std::shared_ptr<PrintImage> PrintImage::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const DecodedPicture picture = decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!picture.pixels) return nullptr;
    const int w = picture.width;
    const int h = picture.height;
    const unsigned char* pixels = picture.pixels.get();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Rows are found by cairo's own stride, while the decoded source is packed at w * 4 bytes
        // a row.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const unsigned char* src = pixels + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            // ARGB32 wants colours premultiplied by alpha. Red 200 at alpha 128 becomes 200 * 128
            // / 255 = 100, rounded down; alpha 255 leaves the colour unchanged.
            const uint32_t a = src[4 * x + 3];
            const uint32_t r = src[4 * x] * a / 255;
            const uint32_t g = src[4 * x + 1] * a / 255;
            const uint32_t b = src[4 * x + 2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Tells cairo that the pixels were changed directly, so that it does not use an older cached
    // copy.
    cairo_surface_mark_dirty(surface);
    std::shared_ptr<PrintImage> image(new PrintImage());
    // The image owns the surface from here on, and its destructor releases it.
    image->surface_ = surface;
    image->width_ = w;
    image->height_ = h;
    return image;
}

PrintImage::~PrintImage() {
    if (surface_) cairo_surface_destroy(surface_);
}

// Context ---------------------------------------------------------------------

std::unique_ptr<PrintContext> PrintContext::create(const std::string& printer, int orientation) {
    if (printer.empty()) return nullptr;
    std::shared_ptr<PrintSpooler> spooler = printSpooler();
    bool known = false;
    for (const std::string& name : spooler->printers()) {
        if (name == printer) known = true;
    }
    if (!known) return nullptr;
    double wMm = kDefaultPaperWidthMm, hMm = kDefaultPaperHeightMm;
    // A refused or implausible size replaces both sides, so a half-filled answer is never mixed
    // with the default.
    if (!spooler->paperSize(printer, wMm, hMm) || wMm <= 0 || hMm <= 0 || wMm > 5000 || hMm > 5000) {
        wMm = kDefaultPaperWidthMm;
        hMm = kDefaultPaperHeightMm;
    }
    int dpi = spooler->resolution(printer);
    // The resolution must stay above zero, because startDoc and endPage divide by it.
    if (dpi <= 0 || dpi > 2400) dpi = 300;
    std::unique_ptr<PrintContext> context(new PrintContext());
    context->spooler_ = spooler;
    context->printer_ = printer;
    // A value other than PrintLandscape counts as portrait.
    context->orientation_ = orientation == PrintLandscape ? PrintLandscape : PrintPortrait;
    context->dpi_ = dpi;
    // Millimetres become whole pixels through inches: 210 mm at 300 dpi is 2480 pixels and 297 mm
    // is 3508.
    int w = static_cast<int>(std::lround(wMm / 25.4 * dpi));
    int h = static_cast<int>(std::lround(hMm / 25.4 * dpi));
    // The sides are swapped only when they contradict the orientation: A4 landscape becomes 3508 x
    // 2480, while paper already wider than high stays as it is.
    if (context->orientation_ == PrintLandscape && w < h) std::swap(w, h);
    if (context->orientation_ == PrintPortrait && w > h) std::swap(w, h);
    context->width_ = w;
    context->height_ = h;
    return context;
}

PrintContext::~PrintContext() { abortDoc(); }

bool PrintContext::startDoc(const std::string& title) {
    // A document still open is dropped first, with its temporary file.
    abortDoc();
    // mkstemp writes the unique name into this array, so it cannot be a string literal. It also
    // creates the file; the descriptor is closed because cairo opens the file by path.
    char name[] = "/tmp/tess-print-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return false;
    close(fd);
    // Stored before the surface is made, so that abortDoc can remove the file if that fails.
    pdfPath_ = name;
    title_ = title;
    // PDF sizes are in points, 72 to the inch: 2480 pixels at 300 dpi make a page 595.2 points
    // wide.
    const double scale = 72.0 / dpi_;
    pdf_ = cairo_pdf_surface_create(pdfPath_.c_str(), width_ * scale, height_ * scale);
    if (cairo_surface_status(pdf_) != CAIRO_STATUS_SUCCESS) {
        abortDoc();
        return false;
    }
    cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    pdfCr_ = cairo_create(pdf_);
    pages_ = 0;
    return cairo_status(pdfCr_) == CAIRO_STATUS_SUCCESS;
}

bool PrintContext::startPage() {
    // Needs an open document and no page in progress; pages do not nest.
    if (!pdfCr_ || page_) return false;
    cairo_rectangle_t extents = {0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    // A recording surface keeps drawing operations instead of pixels, so text and lines can stay
    // vectors in the PDF and the page can be replayed more than once.
    page_ = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cr_ = cairo_create(page_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

void PrintContext::drawImage(const PrintImage& image, int x, int y, int width, int height) {
    if (!cr_ || width <= 0 || height <= 0 || !image.surface()) return;
    cairo_save(cr_);
    // The clip is what limits the image to its rectangle, since cairo_paint fills the whole clip
    // area and the padded source has no edge of its own.
    cairo_rectangle(cr_, x, y, width, height);
    cairo_clip(cr_);
    cairo_translate(cr_, x, y);
    // Scaling comes after the move, so x and y stay in page pixels. An image 100 pixels wide drawn
    // at width 400 is scaled by 4.
    cairo_scale(cr_, static_cast<double>(width) / image.width(), static_cast<double>(height) / image.height());
    cairo_set_source_surface(cr_, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    // Repeats the border pixels outward, so that smoothing at the edges does not blend with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void PrintContext::drawLine(int x0, int y0, int x1, int y1, int penWidth) {
    if (!cr_) return;
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, penWidth);
    // With round caps a line whose two ends coincide still leaves a dot as wide as the pen.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

namespace {
// A layout whose font's cell (ascent + descent) is cellHeight pixels.
PangoLayout* makeLayout(cairo_t* cr, const std::string& family, bool bold, int cellHeight, const std::string& text) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Keeps text measures from being rounded to whole device pixels, so sizes taken on a scratch
    // surface agree with those on a page.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The layout does not notice changes to its context by itself and must be told to lay out
    // again.
    pango_layout_context_changed(layout);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, printFontFamily(family).c_str());
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    const double cell = cellHeight > 0 ? cellHeight : 1;
    // The first size is only a trial: the font is measured at it, then corrected below in
    // proportion. For a cell of 40 whose ascent and descent add up to 46, the final size is 40 *
    // 40 / 46, about 34.8.
    pango_font_description_set_absolute_size(desc, cell * PANGO_SCALE);
    PangoFontMetrics* metrics = pango_context_get_metrics(pango_layout_get_context(layout), desc, nullptr);
    const double ascentDescent =
        (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    if (ascentDescent > 0) pango_font_description_set_absolute_size(desc, cell * cell / ascentDescent * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // Line breaks in the text do not start new lines, so the result is one paragraph. The caller
    // must unref the returned layout.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
}
}  // namespace

void PrintContext::textExtent(const std::string& family, bool bold, int cellHeight, const std::string& text,
                              int& width, int& height) {
    width = 0;
    height = 0;
    cairo_surface_t* scratch = nullptr;
    cairo_t* cr = cr_;
    // Text can be measured outside a page; a 1 x 1 surface is enough, as nothing is drawn on it.
    if (!cr) {
        scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cr = cairo_create(scratch);
    }
    PangoLayout* layout = makeLayout(cr, family, bold, cellHeight, text);
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    if (scratch) {
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
    }
}

void PrintContext::drawText(const std::string& family, bool bold, int cellHeight, const std::string& text, int x,
                            int y, int clipLeft, int clipTop, int clipRight, int clipBottom) {
    if (!cr_) return;
    cairo_save(cr_);
    cairo_rectangle(cr_, clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop);
    cairo_clip(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    PangoLayout* layout = makeLayout(cr_, family, bold, cellHeight, text);
    // The point is the top left corner of the layout, not the baseline.
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout);
    g_object_unref(layout);
    cairo_restore(cr_);
}

// Can be called with no page open. The drawing context goes before the surface it draws on.
void PrintContext::finishPageSurface() {
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    if (page_) cairo_surface_destroy(page_);
    page_ = nullptr;
}

bool PrintContext::endPage() {
    if (!page_ || !pdfCr_) return false;
    cairo_surface_flush(page_);
    const double scale = 72.0 / dpi_;
    cairo_save(pdfCr_);
    // Shrinks the recorded pixels to points. It must precede setting the source, which is placed
    // in the coordinates in force at that moment.
    cairo_scale(pdfCr_, scale, scale);
    cairo_set_source_surface(pdfCr_, page_, 0, 0);
    cairo_paint(pdfCr_);
    cairo_restore(pdfCr_);
    cairo_show_page(pdfCr_);
    if (spooler_->wantsPageImages()) {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
        cairo_t* icr = cairo_create(image);
        // The recording has a transparent background, so white is laid down first to stand for the
        // paper.
        cairo_set_source_rgb(icr, 1, 1, 1);
        cairo_paint(icr);
        cairo_set_source_surface(icr, page_, 0, 0);
        cairo_paint(icr);
        cairo_destroy(icr);
        cairo_surface_flush(image);
        PrintedPage page;
        page.width = width_;
        page.height = height_;
        page.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < height_; ++y) {
            // Pixels are read as whole 32-bit words, so the shifts hold for either byte order:
            // 0xFF102030 gives 16, 32, 48. Over white paper everything is opaque, so no alpha has
            // to be divided out.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            uint8_t* out = &page.rgba[static_cast<size_t>(y) * width_ * 4];
            for (int x = 0; x < width_; ++x) {
                out[4 * x] = (row[x] >> 16) & 0xFF;
                out[4 * x + 1] = (row[x] >> 8) & 0xFF;
                out[4 * x + 2] = row[x] & 0xFF;
                out[4 * x + 3] = 0xFF;
            }
        }
        cairo_surface_destroy(image);
        spooler_->pageImage(page);
    }
    // The page is released only now because both replays read it.
    finishPageSurface();
    ++pages_;
    return cairo_status(pdfCr_) == CAIRO_STATUS_SUCCESS;
}

bool PrintContext::endDoc() {
    if (!pdfCr_) return false;
    // A page started but not ended is dropped and does not reach the PDF.
    finishPageSurface();
    cairo_destroy(pdfCr_);
    pdfCr_ = nullptr;
    // Finishing writes out the rest of the file, so the status is read after it and before the
    // file is submitted.
    cairo_surface_finish(pdf_);
    const bool good = cairo_surface_status(pdf_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf_);
    pdf_ = nullptr;
    bool submitted = false;
    // A document without pages is not sent, yet still counts as a success.
    if (good && pages_ > 0) submitted = spooler_->submit(printer_, title_, pdfPath_, orientation_);
    // The file goes as soon as submit returns, so the spooler must have opened or copied it by
    // then.
    unlink(pdfPath_.c_str());
    pdfPath_.clear();
    return good && (pages_ == 0 || submitted);
}

// Works in whatever state the context is, even with nothing open, which is why startDoc, its
// failure path and the destructor can all call it.
void PrintContext::abortDoc() {
    finishPageSurface();
    if (pdfCr_) cairo_destroy(pdfCr_);
    pdfCr_ = nullptr;
    if (pdf_) {
        cairo_surface_finish(pdf_);
        cairo_surface_destroy(pdf_);
    }
    pdf_ = nullptr;
    if (!pdfPath_.empty()) unlink(pdfPath_.c_str());
    pdfPath_.clear();
}

}  // namespace platform
