/*
 * Reads range cards from a little-endian binary format, fills their named fields and prints them.
 * walkCard() checks the counts in the data and hands pages to load() and readPageNames(), while
 * encode() writes the same layout. In CCardPrint, open() chooses a printer and loads the card,
 * setFieldText() changes the fields, and print() sends the pages. For each page placePage() must
 * run before drawField(), because it sets the shared position, size and scale that turn page
 * fractions into device units.
 */
#include "common/CardPrint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>

#include "common/File.h"
#include "common/Strings.h"
#include "platform/print/Print.h"

namespace {

// The image name followed by the four-byte count of fields.
constexpr size_t kPageHeaderBytes = RangeCardPage::kImageNameBytes + 4;
constexpr const char* kDocumentName = "Range Card Printout";
constexpr const char* kFieldFont = "Arial";
constexpr int kCrossPen = 10;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02 00 00
// gives 1 + 2 * 256 = 513. Widening to unsigned first keeps the shift by 24 from overflowing a
// signed int.
int32_t readInt32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
uint32_t readUInt32(const uint8_t* p) { return static_cast<uint32_t>(readInt32(p)); }
double readDouble(const uint8_t* p) {
    uint64_t bits = 0;
    // Goes from the last byte down because the file stores the lowest byte first. The memcpy then
    // moves the bit pattern into the double without converting its value.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
// Callers cast negative values to unsigned; -1 is written as four FF bytes and readInt32() returns
// it as -1.
void writeInt32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void writeDouble(uint8_t* p, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}
// A fixed UTF-16LE field of `units` code units; the last unit always ends the text.
void readUnits(const uint8_t* p, char16_t* out, size_t units) {
    for (size_t i = 0; i < units; ++i) out[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    out[units - 1] = 0;
}
// Writes exactly 2 * units bytes and adds no end mark, so the whole input array must be
// initialised.
void writeUnits(uint8_t* p, const char16_t* in, size_t units) {
    for (size_t i = 0; i < units; ++i) {
        p[2 * i] = static_cast<uint8_t>(in[i] & 0xFF);
        p[2 * i + 1] = static_cast<uint8_t>(in[i] >> 8);
    }
}
// Stops at the first zero or after count units, so an array without an end mark is not read past
// its end.
std::u16string unitsString(const char16_t* units, size_t count) {
    size_t n = 0;
    while (n < count && units[n]) ++n;
    return std::u16string(units, n);
}
// Edges outside any sensible page are not drawn anywhere useful; keep them finite.
double saneFraction(double value) {
    // Needed before the clamp, which would let NaN through because its comparisons with NaN are
    // false. Converting NaN to int in drawField() would be undefined.
    if (!std::isfinite(value)) return 0.0;
    return std::clamp(value, -4.0, 4.0);
}
// Folds one code unit at a time by the current C locale, so letters outside ASCII depend on that
// locale and surrogate pairs are not folded as characters.
char16_t foldCase(char16_t c) { return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c))); }
bool equalNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    }
    return true;
}
std::u16string fromPointer(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

// Fields --------------------------------------------------------------------

void RangeCardField::decode(const uint8_t* r) {
    // The offsets are the record's layout in the file and must match encode(). Text has 512 bytes
    // from 44 to 556 and the name has 60 from 556 to 616. The caller guarantees that kRecordSize
    // bytes can be read.
    fontSize = readInt32(r);
    reserved = readInt32(r + 4);
    left = saneFraction(readDouble(r + 8));
    top = saneFraction(readDouble(r + 16));
    right = saneFraction(readDouble(r + 24));
    bottom = saneFraction(readDouble(r + 32));
    flags = readUInt32(r + 40);
    readUnits(r + 44, text, kTextUnits);
    readUnits(r + 556, name, kNameUnits);
    readUnits(r + 616, defaultText, kTextUnits);
}

void RangeCardField::encode(uint8_t* r) const {
    // Clears the record first, so bytes that no field covers have a defined value.
    std::memset(r, 0, kRecordSize);
    writeInt32(r, static_cast<uint32_t>(fontSize));
    writeInt32(r + 4, static_cast<uint32_t>(reserved));
    writeDouble(r + 8, left);
    writeDouble(r + 16, top);
    writeDouble(r + 24, right);
    writeDouble(r + 32, bottom);
    writeInt32(r + 40, flags);
    writeUnits(r + 44, text, kTextUnits);
    writeUnits(r + 556, name, kNameUnits);
    writeUnits(r + 616, defaultText, kTextUnits);
}

void RangeCardField::setText(const std::u16string& value) {
    // Clearing the whole array removes the rest of a longer old text and supplies the end mark,
    // since at most kTextUnits - 1 units are copied.
    std::fill(std::begin(text), std::end(text), u'\0');
    const size_t n = std::min(value.size(), kTextUnits - 1);
    std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n), text);
}

std::u16string RangeCardField::textString() const { return unitsString(text, kTextUnits); }
std::u16string RangeCardField::nameString() const { return unitsString(name, kNameUnits); }
std::u16string RangeCardField::defaultTextString() const { return unitsString(defaultText, kTextUnits); }

// Card file -------------------------------------------------------------------

bool RangeCardFile::isPlainImageName(const std::u16string& name) {
    // A name passes only if it is a bare file name, because load() joins it to the card's folder.
    // Separators and colons are refused, and so is ".." anywhere, even in "a..b.bmp".
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name) {
        if (c == u'/' || c == u'\\' || c == u':') return false;
    }
    return name.find(u"..") == std::u16string::npos;
}

void RangeCardFile::splitPath(const std::u16string& path) {
    std::string folder = fileFolder(wideToUtf8(path));
    // Drops a drive prefix, and the next line drops trailing separators: "C:\Cards\" becomes
    // "\Cards".
    if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    folder_ = utf8ToWide(folder);
    cardName_ = utf8ToWide(fileBaseName(wideToUtf8(path)) + ".rcf");
}

namespace {
// Walks the pages of a card held in memory; false when the data runs out.
template <typename PageFn>
bool walkCard(const std::string& data, PageFn onPage) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data.data());
    size_t remaining = data.size();
    if (remaining < 4) return false;
    const int32_t pageCount = readInt32(p);
    p += 4;
    remaining -= 4;
    // The count is checked by division before it is used, so a huge value cannot overflow a
    // product or start a long loop. A negative count is refused first, as it would become very
    // large when cast.
    if (pageCount < 0 || static_cast<uint64_t>(pageCount) > remaining / kPageHeaderBytes) return false;
    for (int32_t i = 0; i < pageCount; ++i) {
        // Still needed after the check on the page count: that check allowed for headers alone,
        // and the fields of earlier pages have used up bytes since.
        if (remaining < kPageHeaderBytes) return false;
        char16_t units[RangeCardPage::kImageNameUnits];
        readUnits(p, units, RangeCardPage::kImageNameUnits);
        const int32_t fieldCount = readInt32(p + RangeCardPage::kImageNameBytes);
        p += kPageHeaderBytes;
        remaining -= kPageHeaderBytes;
        // This bounds the product below to the bytes that remain, and also the resize() in load().
        // With room for two records, a count of 3 ends the walk.
        if (fieldCount < 0 || static_cast<uint64_t>(fieldCount) > remaining / RangeCardField::kRecordSize) {
            return false;
        }
        const size_t fieldBytes = static_cast<size_t>(fieldCount) * RangeCardField::kRecordSize;
        // The callback gets a pointer into data, valid only while data lives. Pages ahead of a
        // damaged one have already been delivered when the walk returns false, so callers must
        // discard them.
        onPage(unitsString(units, RangeCardPage::kImageNameUnits), p, static_cast<size_t>(fieldCount));
        p += fieldBytes;
        remaining -= fieldBytes;
    }
    // Bytes after the last page are ignored.
    return true;
}
}  // namespace

// Returns 0 on success, -1 when the file cannot be read, -2 when a page has no usable picture and
// -3 when the data is cut short or has bad counts. After -2 the pages are kept; after -1 or -3 the
// card is empty.
int RangeCardFile::load(const std::u16string& path) {
    clear();
    std::string data;
    if (!readFileWhole(wideToUtf8(path), data)) return -1;
    splitPath(path);
    int result = 0;
    const bool whole = walkCard(data, [&](const std::u16string& image, const uint8_t* fields, size_t count) {
        auto page = std::make_unique<RangeCardPage>();
        page->imageName = image;
        // A refused name leaves the bitmap null, which gives the same result as a picture that
        // fails to load.
        if (isPlainImageName(image)) {
            const std::string imagePath =
                folder_.empty() ? wideToUtf8(image) : wideToUtf8(folder_) + "\\" + wideToUtf8(image);
            page->bitmap = platform::PrintImage::load(resolvePath(imagePath));
        }
        if (page->bitmap) {
            page->width = page->bitmap->width();
            page->height = page->bitmap->height();
        } else {
            // Later pages with good pictures do not reset this, and the walk goes on so that their
            // fields are still read.
            result = -2;
        }
        page->fields.resize(count);
        for (size_t f = 0; f < count; ++f) page->fields[f].decode(fields + f * RangeCardField::kRecordSize);
        pages_.push_back(std::move(page));
    });
    if (!whole) {
        clear();
        return -3;
    }
    return result;
}

// Appends image names in the order they first appear, leaving out duplicates and names already in
// the list: pages A, B, A with B already listed add only A. It leaves the loaded pages alone but
// replaces the stored folder and card name.
bool RangeCardFile::readPageNames(const std::u16string& path, std::vector<std::u16string>& names) {
    std::string data;
    if (!readFileWhole(wideToUtf8(path), data)) return false;
    splitPath(path);
    // Collected apart from names, so the caller's list is unchanged if the data proves damaged
    // halfway.
    std::vector<std::u16string> found;
    const bool whole = walkCard(data, [&](const std::u16string& image, const uint8_t*, size_t) {
        if (!isPlainImageName(image)) return;
        if (std::find(found.begin(), found.end(), image) == found.end() &&
            std::find(names.begin(), names.end(), image) == names.end()) {
            found.push_back(image);
        }
    });
    if (!whole) return false;
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

void RangeCardFile::clear() {
    pages_.clear();
    folder_.clear();
    cardName_.clear();
}

std::string RangeCardFile::encode(const std::vector<RangeCardPage>& pages) {
    std::string out(4, '\0');
    writeInt32(reinterpret_cast<uint8_t*>(&out[0]), static_cast<uint32_t>(pages.size()));
    for (const RangeCardPage& page : pages) {
        std::string header(kPageHeaderBytes, '\0');
        char16_t units[RangeCardPage::kImageNameUnits] = {};
        // Longer names are cut to leave room for the end mark, which comes from the zeroed units
        // array.
        const size_t n = std::min(page.imageName.size(), RangeCardPage::kImageNameUnits - 1);
        std::copy(page.imageName.begin(), page.imageName.begin() + static_cast<std::ptrdiff_t>(n), units);
        writeUnits(reinterpret_cast<uint8_t*>(&header[0]), units, RangeCardPage::kImageNameUnits);
        writeInt32(reinterpret_cast<uint8_t*>(&header[RangeCardPage::kImageNameBytes]),
                   static_cast<uint32_t>(page.fields.size()));
        out += header;
        for (const RangeCardField& field : page.fields) {
            std::string record(RangeCardField::kRecordSize, '\0');
            field.encode(reinterpret_cast<uint8_t*>(&record[0]));
            out += record;
        }
    }
    return out;
}

// Printer ---------------------------------------------------------------------

CCardPrint::CCardPrint() { listPrinters(); }

CCardPrint::~CCardPrint() {
    close();
    printers_.clear();
}

int CCardPrint::listPrinters() {
    // Rebuilding the list invalidates pointers obtained earlier from printerName().
    printers_.clear();
    for (const std::string& name : platform::printSpooler()->printers()) printers_.push_back(utf8ToWide(name));
    return static_cast<int>(printers_.size());
}

const char16_t* CCardPrint::printerName(int index) const {
    if (index < 0 || index >= static_cast<int>(printers_.size())) return nullptr;
    return printers_[static_cast<size_t>(index)].c_str();
}

int CCardPrint::setOrientation(int orientation) {
    // The orientation goes with the job; the printer's own defaults are left alone.
    if (printer_.empty()) return -1;
    // Returns the earlier value so that a caller can restore it. A context that is already open is
    // unaffected, because the orientation is passed only when one is created.
    const int previous = orientation_;
    orientation_ = orientation;
    return previous;
}

// Closes the earlier card first. A null printerName selects the default printer; if there is none,
// opening can still succeed, and print() then returns PrintNotStarted. A null cardPath opens
// without a card, after which the field calls and print() return NotOpen.
int CCardPrint::open(const char16_t* cardPath, const char16_t* printerName) {
    close();
    if (printers_.empty()) return NoPrinter;
    if (printerName) {
        // Must be set before setOrientation(), which changes nothing while the printer name is
        // empty.
        printer_ = printerName;
        setOrientation(platform::PrintLandscape);
        context_ = platform::PrintContext::create(wideToUtf8(printer_), orientation_);
        if (!context_) return NoDeviceContext;
    } else {
        const std::string fallback = platform::printSpooler()->defaultPrinter();
        if (!fallback.empty()) {
            printer_ = utf8ToWide(fallback);
            setOrientation(platform::PrintLandscape);
            context_ = platform::PrintContext::create(fallback, orientation_);
            if (!context_) return NoDeviceContext;
        }
    }
    if (cardPath) {
        ownsCard_ = true;
        card_ = std::make_unique<RangeCardFile>();
        const int loaded = card_->load(cardPath);
        // Even a single missing page picture rejects the card here, although load() kept its
        // pages. open_ is still false from close().
        if (loaded != 0) {
            card_.reset();
            return loaded == -2 ? PageImageFailed : CardNotOpened;
        }
    }
    open_ = true;
    return Ok;
}

int CCardPrint::clearFieldTexts() {
    if (!open_ || !card_) return NotOpen;
    for (auto& page : card_->pages()) {
        // Only the text is cleared, so drawField() falls back to the field's default text.
        for (RangeCardField& field : page->fields) field.setText(std::u16string());
    }
    return Ok;
}

// Sets each field of that name on every page, ignoring case. A null text clears them, and a name
// that matches no field still returns Ok.
int CCardPrint::setFieldText(const char16_t* name, const char16_t* text) {
    if (!open_ || !card_) return NotOpen;
    if (!name) return NoFieldName;
    const std::u16string wanted(name);
    const std::u16string value = fromPointer(text);
    for (auto& page : card_->pages()) {
        for (RangeCardField& field : page->fields) {
            if (equalNoCase(field.nameString(), wanted)) field.setText(value);
        }
    }
    return Ok;
}

void CCardPrint::placePage(const RangeCardPage& page, int paperWidth, int paperHeight) {
    const double W = paperWidth, H = paperHeight;
    const double pw = page.width, ph = page.height;
    sx_ = sy_ = 1.0;
    if (pw > 0 && ph > 0) {
        // A page that takes up 60 percent or less of the paper in either direction is enlarged, at
        // most twofold and separately for each axis. On 3000 x 2000 paper a 1000 x 800 page
        // becomes 2000 x 1600, placed at x 500 and y 200. One of 1000 x 1500 gets factors 2 and
        // 1.33, so its proportions change.
        if (pw / W <= 0.6 || ph / H <= 0.6) {
            sx_ = std::min(2.0, W / pw);
            sy_ = std::min(2.0, H / ph);
        }
        // Replaces both factors when either side is too large, so the page fills the paper: 6000 x
        // 500 on 3000 x 2000 gets 0.5 and 4. Pages between the two limits keep a scale of 1.
        if (pw > W || ph > H) {
            sx_ = W / pw;
            sy_ = H / ph;
        }
    }
    w_ = static_cast<int>(pw * sx_);
    h_ = static_cast<int>(ph * sy_);
    x_ = cx_ - w_ / 2;
    y_ = cy_ - h_ / 2;
}

void CCardPrint::drawField(const RangeCardField& field) {
    // Edges are fractions of the placed page: with a width of 2000 and x_ at 500, a left edge of
    // 0.25 falls at 1000.
    const int left = static_cast<int>(field.left * w_) + x_;
    const int top = static_cast<int>(field.top * h_) + y_;
    const int right = static_cast<int>(field.right * w_) + x_;
    const int bottom = static_cast<int>(field.bottom * h_) + y_;
    std::u16string shown = field.textString();
    if (shown.empty()) shown = field.defaultTextString();
    // This comes before the cross test, so a cross field needs some text to be drawn, though the
    // text itself is not shown.
    if (shown.empty()) return;
    if (field.flags & RangeCardField::kDrawCross) {
        context_->drawLine(left + 10, top + 10, right - 10, bottom - 10, kCrossPen);
        context_->drawLine(right - 10, top + 10, left + 10, bottom - 10, kCrossPen);
        return;
    }
    // The vertical scale makes the letters grow with the page: size 40 at scale 2 gives 80. The
    // clamp keeps negative or huge sizes from the file within range for the conversion to int.
    const double cell = std::clamp(field.fontSize * sy_, 0.0, 4096.0);
    const int cellHeight = static_cast<int>(cell);
    const std::string text = wideToUtf8(shown);
    int tw = 0, th = 0;
    context_->textExtent(kFieldFont, true, cellHeight, text, tw, th);
    // Centres the text vertically: a field from 100 to 200 with text 40 high starts it at 100 + 50
    // - 20 = 130.
    const int ty = top + (bottom - top) / 2 - th / 2;
    int tx = left;
    // Right alignment wins when both flags are set, and with neither the text starts at the left
    // edge.
    if (field.flags & RangeCardField::kRight) {
        tx = right - tw;
    } else if (field.flags & RangeCardField::kCentre) {
        tx = left + (right - left) / 2 - tw / 2;
    }
    context_->drawText(kFieldFont, true, cellHeight, text, tx, ty, left, top, right, bottom);
}

int CCardPrint::print() {
    if (!open_ || !card_) return NotOpen;
    // Without a printer context nothing can be printed: that is an error, not success.
    if (!context_) return PrintNotStarted;
    const int W = context_->width();
    const int H = context_->height();
    // The paper's centre, which placePage() uses to position each page.
    cx_ = W / 2;
    cy_ = H / 2;
    if (!context_->startDoc(kDocumentName)) return PrintNotStarted;
    for (const auto& page : card_->pages()) {
        if (!page || !context_->startPage()) continue;
        placePage(*page, W, H);
        // The picture is drawn first so that the field texts lie on top of it.
        if (page->bitmap) context_->drawImage(*page->bitmap, x_, y_, w_, h_);
        for (const RangeCardField& field : page->fields) drawField(field);
        context_->endPage();
    }
    if (!context_->endDoc()) return PrintNotStarted;
    return Ok;
}

// Can be called repeatedly, as open() and the destructor both call it. The list of printers and
// the chosen name are kept, so the object can be opened again.
int CCardPrint::close() {
    setOrientation(platform::PrintPortrait);
    context_.reset();
    if (card_ && ownsCard_) {
        card_->clear();
        card_.reset();
    }
    open_ = false;
    return Ok;
}
