#pragma once
// Printing stand-in: a spooler that lists printers and takes jobs (CUPS), and
// a print context that draws pages in device pixels into a PDF (cairo, pango)
// which is handed to the spooler as one job when the document ends. The page
// orientation travels with the job; no printer default is ever changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

enum PrintOrientation { PrintPortrait = 1, PrintLandscape = 2 };

// One finished page as pixels (RGBA, rows from the top), for spoolers that ask.
struct PrintedPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    // Names of the printers, in the spooler's order; empty without a server.
    virtual std::vector<std::string> printers() = 0;
    // The default printer's name; empty when there is none.
    virtual std::string defaultPrinter() = 0;
    // The printer's default paper in millimetres (portrait); false when unknown.
    virtual bool paperSize(const std::string& printer, double& widthMm, double& heightMm) = 0;
    // Device resolution in dots per inch used to lay pages out for this printer.
    virtual int resolution(const std::string& printer) { (void)printer; return 300; }
    // Hands a finished PDF to the printer as one job; false when it is refused.
    virtual bool submit(const std::string& printer, const std::string& title, const std::string& pdfPath,
                        int orientation) = 0;
    // Spoolers that want each page as pixels as well return true here.
    virtual bool wantsPageImages() const { return false; }
    virtual void pageImage(const PrintedPage& page) { (void)page; }
};

// The spooler in use: the CUPS spooler unless one was set (tests set their own).
std::shared_ptr<PrintSpooler> printSpooler();
// nullptr restores the CUPS spooler.
void setPrintSpooler(std::shared_ptr<PrintSpooler> spooler);
// The CUPS spooler itself.
std::shared_ptr<PrintSpooler> makeCupsSpooler();

// A picture loaded from a file (BMP, PNG, JPEG...), ready to be drawn on a page.
class PrintImage {
public:
    static std::shared_ptr<PrintImage> load(const std::string& path);
    ~PrintImage();
    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }

private:
    PrintImage() = default;
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The device context of one printer: device pixels, pages, one document at a time.
class PrintContext {
public:
    // Null when the printer is not known to the spooler.
    static std::unique_ptr<PrintContext> create(const std::string& printer, int orientation);
    ~PrintContext();
    PrintContext(const PrintContext&) = delete;
    PrintContext& operator=(const PrintContext&) = delete;

    // Printable area in device pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& printer() const { return printer_; }
    int orientation() const { return orientation_; }

    bool startDoc(const std::string& title);
    bool startPage();
    // Stretches the whole image onto the rectangle.
    void drawImage(const PrintImage& image, int x, int y, int width, int height);
    // A solid black line of the given width.
    void drawLine(int x0, int y0, int x1, int y1, int penWidth);
    // Extent of a text in a font of the given cell height (pixels), bold or not.
    void textExtent(const std::string& family, bool bold, int cellHeight, const std::string& text, int& width,
                    int& height);
    // Draws a text with its cell's top left at (x, y), clipped to the rectangle.
    void drawText(const std::string& family, bool bold, int cellHeight, const std::string& text, int x, int y,
                  int clipLeft, int clipTop, int clipRight, int clipBottom);
    bool endPage();
    // Finishes the PDF and hands it to the spooler; false when that fails.
    bool endDoc();
    // Drops the document without printing it.
    void abortDoc();

private:
    PrintContext() = default;
    void finishPageSurface();

    std::shared_ptr<PrintSpooler> spooler_;
    std::string printer_;
    int orientation_ = PrintPortrait;
    int width_ = 0;
    int height_ = 0;
    int dpi_ = 300;
    std::string title_;
    std::string pdfPath_;
    cairo_surface_t* pdf_ = nullptr;
    cairo_t* pdfCr_ = nullptr;
    cairo_surface_t* page_ = nullptr;  // recording surface of the page being drawn
    cairo_t* cr_ = nullptr;
    int pages_ = 0;
};

// Font family that stands in for a family named in the system's files.
std::string printFontFamily(const std::string& family);

}  // namespace platform
