#pragma once
// Range-card printing: ".rcf" card templates (page images with named text
// fields) filled in and printed on a printer of the spooler. Texts are UTF-16.
//
// ".rcf" layout, little-endian, no header: int32 page count, then per page a
// 520-byte UTF-16 image name (260 units), int32 field count and that many
// 1128-byte field records (see RangeCardField).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class PrintContext;
class PrintImage;
}  // namespace platform

struct RangeCardField {
    static constexpr size_t kRecordSize = 1128;
    static constexpr size_t kTextUnits = 256;
    static constexpr size_t kNameUnits = 30;
    static constexpr uint32_t kDrawCross = 0x2;
    static constexpr uint32_t kCentre = 0x8;
    static constexpr uint32_t kRight = 0x10;

    int32_t fontSize = 0;  // cell height in pixels of the page image
    int32_t reserved = 0;
    double left = 0, top = 0, right = 0, bottom = 0;  // fractions of the page image
    uint32_t flags = 0;
    char16_t text[kTextUnits] = {};
    char16_t name[kNameUnits] = {};
    char16_t defaultText[kTextUnits] = {};

    // Reads one record from 1128 bytes; every text ends within its field.
    void decode(const uint8_t* record);
    // Writes the record into 1128 bytes.
    void encode(uint8_t* record) const;
    void setText(const std::u16string& value);
    std::u16string textString() const;
    std::u16string nameString() const;
    std::u16string defaultTextString() const;
};

struct RangeCardPage {
    static constexpr size_t kImageNameUnits = 260;
    static constexpr size_t kImageNameBytes = 520;

    int width = 0;   // bitmap size in pixels, 0 without a bitmap
    int height = 0;
    std::shared_ptr<platform::PrintImage> bitmap;  // none when the image failed to load
    std::u16string imageName;
    std::vector<RangeCardField> fields;
};

class RangeCardFile {
public:
    // 0 when loaded; -1 the file cannot be opened; -2 a page image failed
    // (reading went on); -3 the file is truncated or not a card.
    int load(const std::u16string& path);
    // The card's page image names, each once, appended to names; no image is loaded.
    // False when the file cannot be opened or is not a whole card.
    bool readPageNames(const std::u16string& path, std::vector<std::u16string>& names);
    void clear();

    const std::u16string& folder() const { return folder_; }
    const std::u16string& cardName() const { return cardName_; }
    std::vector<std::unique_ptr<RangeCardPage>>& pages() { return pages_; }
    const std::vector<std::unique_ptr<RangeCardPage>>& pages() const { return pages_; }

    // An image name is usable only as a plain file name in the card's folder.
    static bool isPlainImageName(const std::u16string& name);
    // Writes a card (for our own tools and tests).
    static std::string encode(const std::vector<RangeCardPage>& pages);

private:
    void splitPath(const std::u16string& path);

    std::u16string folder_;
    std::u16string cardName_;
    std::vector<std::unique_ptr<RangeCardPage>> pages_;
};

class CCardPrint {
public:
    enum Result {
        Ok = 0,
        NotOpen = -1000,
        NoPrinter = -1001,
        NoDeviceContext = -1003,
        CardNotOpened = -1004,
        PageImageFailed = -1005,
        PrintNotStarted = -1006,
        NoFieldName = -1007,
    };

    CCardPrint();
    ~CCardPrint();
    CCardPrint(const CCardPrint&) = delete;
    CCardPrint& operator=(const CCardPrint&) = delete;

    int listPrinters();
    int printerCount() const { return static_cast<int>(printers_.size()); }
    // Null when the index is outside the list.
    const char16_t* printerName(int index) const;
    // A null printer name means the default printer; a null card path loads no card.
    int open(const char16_t* cardPath, const char16_t* printerName);
    int clearFieldTexts();
    int setFieldText(const char16_t* name, const char16_t* text);
    int print();
    int close();

    bool isOpen() const { return open_; }
    RangeCardFile* card() const { return card_.get(); }
    const std::u16string& chosenPrinter() const { return printer_; }
    // Orientation the next job carries: 1 portrait, 2 landscape.
    int jobOrientation() const { return orientation_; }
    // Placement of the last printed page, in device pixels.
    int pageX() const { return x_; }
    int pageY() const { return y_; }
    int pageWidth() const { return w_; }
    int pageHeight() const { return h_; }
    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }

private:
    int setOrientation(int orientation);
    void placePage(const RangeCardPage& page, int paperWidth, int paperHeight);
    void drawField(const RangeCardField& field);

    std::unique_ptr<platform::PrintContext> context_;
    int cx_ = 0, cy_ = 0, x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    double sx_ = 1.0, sy_ = 1.0;
    bool open_ = false;
    bool ownsCard_ = true;
    int orientation_ = 1;
    std::u16string printer_;
    std::unique_ptr<RangeCardFile> card_;
    std::vector<std::u16string> printers_;
};
