/*
 * Runs a one-line input field that holds UTF-8 text and edits it at a caret. After loading,
 * finishLoad fixes the frame and the rectangles that mouse handling and drawing use. Typing and
 * keys act only while the field is active and not hidden; they work in code points, which are
 * turned into byte offsets just before text_ is changed. Number limits are not applied while
 * typing: checkValue enforces them when setText runs or when a mouse press is not taken by the
 * field.
 */
#include "presentation/gui/GUIEdit.h"

#include <tinyxml2.h>

#include "common/KeyCodes.h"
#include "common/Strings.h"
#include "presentation/gui/GUIElementRegistry.h"
#include "presentation/gui/GUILayoutReader.h"
#include "presentation/gui/GUIManager.h"

namespace player {

namespace {
// Runs during static initialisation, so the "Edit" tag and its property table are registered
// without a call from other code.
const bool kGUIEditRegistered = GUIElementRegistry::add("Edit", makeGUIElement<GUIEdit>, GUIEdit::properties());
}  // namespace

namespace {
const char* const kEditSlices[9] = {"EditUpperLeft", "EditUpperCenter", "EditUpperRight",
                                    "EditLeft",      "EditCenter",      "EditRight",
                                    "EditLowerLeft", "EditLowerCenter", "EditLowerRight"};

// UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Code points of the text (a stray continuation byte stays with the code point before it).
int codePointCount(const std::string& text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(text[i])) || i == 0) ++n;
    return n;
}

// Byte offset where code point `index` starts (text.size() at or past the end).
size_t byteOffset(const std::string& text, int index) {
    if (index <= 0) return 0;
    int n = 0;
    // Byte 0 starts code point 0, so the scan begins at byte 1. For one ASCII letter followed by a
    // two-byte character, index 1 gives offset 1 and index 2 falls through to the end, 3.
    for (size_t i = 1; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            if (++n == index) return i;
        }
    }
    return text.size();
}

// Expects a code point that charInput has accepted; surrogates and values past 0x10FFFF are not
// checked here. U+00E9 takes the two-byte branch: 0xC0 | 0x03 and 0x80 | 0x29 give C3 A9.
std::string encodeUtf8(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool isWhiteSpace(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Printable characters: no control characters (C0, DEL, C1), no surrogates,
// nothing beyond the last code point.
bool isPrintable(int c) {
    if (c < 0x20 || c == 0x7F) return false;
    if (c >= 0x80 && c < 0xA0) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c <= 0x10FFFF;
}

std::string formatValue(float value, bool decimal) {
    if (decimal) return formatDouble(value, 2);
    return std::to_string(layout::truncateToInt(value));
}
}  // namespace

GUIEdit::GUIEdit(GUIElement* parentElement) : GUIElement(parentElement) {
    width = 120.0f;
    height = 27.0f;
}

GUIEdit::~GUIEdit() = default;

void GUIEdit::update(float) {}

GUIPropertyTable GUIEdit::properties() {
    GUIPropertyTable table = commonProperties();
    addEvenSizeProperties(table);
    layout::addProperties<GUIEdit>(table, {
        {"DefaultText", [](GUIEdit& e, GUIValue v) { e.text_ = layout::translatedText(v); }},
        {"ClearDefault", [](GUIEdit& e, GUIValue v) { e.clearDefault_ = layout::toBool(v); }},
        {"Color", [](GUIEdit& e, GUIValue v) { e.textColor_ = layout::toColor(v); }},
        {"PointSize", [](GUIEdit& e, GUIValue v) { e.pointSize_ = layout::toFloat(v); }},
        {"Centered", [](GUIEdit& e, GUIValue v) { e.centered_ = layout::toBool(v); }},
        {"Decimal", [](GUIEdit& e, GUIValue v) { e.decimal_ = layout::toBool(v); }},
        {"WholeNumber", [](GUIEdit& e, GUIValue v) { e.wholeNumber_ = layout::toBool(v); }},
        {"MinValue", [](GUIEdit& e, GUIValue v) {
             // The flag makes checkValue apply the limit; without the property, the default in
             // minimum_ has no effect.
             e.minimum_ = layout::toFloat(v);
             e.hasMinimum_ = true;
         }},
        {"MaxValue", [](GUIEdit& e, GUIValue v) {
             e.maximum_ = layout::toFloat(v);
             e.hasMaximum_ = true;
         }},
    });
    return table;
}

// Copies the position and size as they are now, so both must be final before this call; a later
// move would leave the frame, hit and text rectangles behind.
bool GUIEdit::finishLoad() {
    if (!layoutNineSlices(GUIAtlasKind::Edit, kEditSlices, absX, absY, width, height, sources_, destinations_,
                          haveSlices_))
        return false;
    hitRect_ = {absX, absY, width, height};
    textRect_ = {absX + 4.0f, absY - 1.0f, width - 8.0f, height - 8.0f};
    return true;
}

bool GUIEdit::charInput(int character) {
    if (hidden || !active) return false;
    bool accepted;
    if (decimal_ || wholeNumber_)
        accepted = character >= '0' && character <= '9';
    else
        accepted = isPrintable(character) || isWhiteSpace(character);
    if (!accepted) return true;
    std::string encoded = encodeUtf8(static_cast<uint32_t>(character));
    int length = codePointCount(text_);
    if (caret_ > length) caret_ = length;
    // caret_ counts from the end, so inserting in front of it needs no caret change: with "abc"
    // and caret_ 1, a typed x gives "abxc" and the caret still stands before c.
    if (caret_ == 0)
        text_ += encoded;
    else
        text_.insert(byteOffset(text_, length - caret_), encoded);
    return true;
}

bool GUIEdit::keyDown(int keyCode) {
    if (hidden || !active) return false;
    int length = codePointCount(text_);
    if (caret_ > length) caret_ = length;
    if (keyCode == platform::KeyBackspace) {
        // Code points left of the caret. With "abc" and caret_ 1 this is 2, so the byte at offset
        // 1 goes and "ac" remains; caret_ keeps its value because the text after it is unchanged.
        int before = length - caret_;
        if (!text_.empty() && before > 0) {
            size_t from = byteOffset(text_, before - 1);
            size_t to = byteOffset(text_, before);
            text_.erase(from, to - from);
        }
    } else if (keyCode == platform::KeyLeft) {
        // Moving left puts more text after the caret, so the count grows.
        if (caret_ < length) ++caret_;
    } else if (keyCode == platform::KeyRight) {
        if (caret_ > 0) --caret_;
    }
    return true;
}

bool GUIEdit::mouseDown(int px, int py) {
    if (!hidden && rectContains(hitRect_, static_cast<float>(px), static_cast<float>(py))) {
        if (enabled) {
            if (clearDefault_ && showingDefault_) {
                text_.clear();
                caret_ = 0;
                showingDefault_ = false;
            }
            guiPlaySound("EditClickSound");
            return true;
        }
        guiPlaySound("DisabledClickSound");
    }
    // Reached by a press outside the field, or while it is hidden or disabled, so clicking
    // elsewhere brings a typed number into its limits.
    checkValue();
    return false;
}

bool GUIEdit::mouseUp(int px, int py) {
    return !hidden && rectContains(hitRect_, static_cast<float>(px), static_cast<float>(py)) && enabled;
}

void GUIEdit::setText(const std::string& value) {
    text_ = value;
    checkValue();
}

// Text within the limits stays as typed. With a maximum of 99, "12345" is replaced by the
// formatted limit, and caret_ is then cut to the new length, since the shorter text may not reach
// back that far.
void GUIEdit::checkValue() {
    if (decimal_ || wholeNumber_) {
        float v = convertStringToFloat(text_, 0.0f);
        if (hasMinimum_ && v < minimum_) text_ = formatValue(minimum_, decimal_);
        if (hasMaximum_ && v > maximum_) text_ = formatValue(maximum_, decimal_);
    }
    int length = codePointCount(text_);
    if (caret_ > length) caret_ = length;
}

void GUIEdit::draw(float elapsed) {
    if (hidden) return;
    std::shared_ptr<GUIManager> manager = getGUIManager();
    if (!manager) return;
    GUIDrawBackend* backend = manager->getBackend();
    const WidgetColor white{1.0f, 1.0f, 1.0f, 1.0f};
    if (haveSlices_ && backend->hasAtlas(GUIAtlasKind::Edit))
        for (int i = 0; i < 9; ++i) backend->drawSprite(GUIAtlasKind::Edit, destinations_[i], sources_[i], white);
    if (!backend->hasFont()) return;
    // The blink clock runs only while active and flips the caret at most once per call, however
    // large elapsed is.
    if (active) {
        blinkTime_ -= elapsed;
        if (blinkTime_ <= 0.0f) {
            blinkTime_ = 0.5f;
            caretVisible_ = !caretVisible_;
        }
    }
    if (active && caretVisible_) {
        int length = codePointCount(text_);
        if (caret_ > length) caret_ = length;
        std::string head = text_.substr(0, byteOffset(text_, length - caret_));
        float headWidth = 0.0f, headHeight = 0.0f, wholeWidth = 0.0f, wholeHeight = 0.0f;
        backend->measureText(head, pointSize_, headWidth, headHeight);
        backend->measureText(text_, pointSize_, wholeWidth, wholeHeight);
        float offset = headWidth;
        // The text is drawn centred, so the caret must shift by the same free space: a rectangle
        // 112 wide and text 40 wide add 36.
        if (centered_) offset += (textRect_.w - wholeWidth) / 2.0f;
        backend->drawTextTopLeft("|", absX + offset, absY - 2.0f, WidgetColor{0.0f, 0.0f, 0.0f, 1.0f}, pointSize_);
    }
    const WidgetColor red{1.0f, 0.0f, 0.0f, 1.0f};
    backend->drawTextInRect(text_, textRect_, active ? red : textColor_, pointSize_,
                            kAlignTop | (centered_ ? kAlignCenter : kAlignLeft));
}

}  // namespace player
