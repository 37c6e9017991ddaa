#pragma once
// A spooler of our own for the printing tests: named printers, a chosen paper,
// and every submitted job and page kept for inspection.
#include <string>
#include <vector>

#include "common/CardPrint.h"
#include "platform/print/Print.h"

namespace printtest {

struct Job {
    std::string printer;
    std::string title;
    std::string pdf;  // the document's bytes
    int orientation = 0;
};

class RecordingSpooler : public platform::PrintSpooler {
public:
    std::vector<std::string> names{"Lane Printer", "Office"};
    std::string fallback = "Lane Printer";
    double paperWidthMm = 215.9, paperHeightMm = 279.4;  // Letter
    int dpi = 100;
    bool acceptJobs = true;
    bool rasterPages = true;
    std::vector<Job> jobs;
    std::vector<platform::PrintedPage> pages;

    std::vector<std::string> printers() override { return names; }
    std::string defaultPrinter() override { return fallback; }
    bool paperSize(const std::string&, double& w, double& h) override {
        w = paperWidthMm;
        h = paperHeightMm;
        return true;
    }
    int resolution(const std::string&) override { return dpi; }
    bool submit(const std::string& printer, const std::string& title, const std::string& pdfPath,
                int orientation) override;
    bool wantsPageImages() const override { return rasterPages; }
    void pageImage(const platform::PrintedPage& page) override { pages.push_back(page); }
};

// Writes a 24-bit BMP of one colour.
void writeBitmap(const std::string& path, int width, int height, unsigned char grey = 255);

RangeCardField field(const std::string& name, double l, double t, double r, double b, int fontSize, uint32_t flags,
                     const std::string& defaultText = std::string());
RangeCardPage page(const std::string& image, std::vector<RangeCardField> fields);
void writeCard(const std::string& path, const std::vector<RangeCardPage>& pages);

// Dark pixels (all channels below 128) inside a rectangle of a page.
int darkPixels(const platform::PrintedPage& page, int left, int top, int right, int bottom);

}  // namespace printtest
