#pragma once
// What the run engine needs of the layers above it: the display and its
// dialogs, the textures and images, the sounds, the course window, the text
// of the lane bars, the control station and the range-card printer. The engine owns these interfaces;
// the player's presentation, station link and shell implement them, and a test
// can put its own in their place (see ProgramObjects in AppCore.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "common/TextAlign.h"

namespace platform {
class Texture;
}

namespace player {

// The player's drawing surface for courses and the overlays drawn over it.
class DisplayInterface {
public:
    virtual ~DisplayInterface() = default;
    virtual void beginFrame() = 0;
    virtual void clear() = 0;
    virtual void present() = 0;
    // True when an overlay took the press.
    virtual bool mouseDown(int x, int y) = 0;
    virtual bool mouseUp(int x, int y) = 0;
    virtual void drawOverlays(bool stageComplete) = 0;
    virtual void update(float elapsed) = 0;
    virtual void showInstructionDialog(bool show) = 0;
    virtual void showTextDialog(bool show) = 0;
    virtual void setInstructionLines(const std::vector<std::string>& lines) = 0;
    virtual void setInstructionColor(float r, float g, float b) = 0;
    virtual void clearInstructionText() = 0;
    virtual void setInstructionDim(bool on) = 0;
    virtual void setTextDialogText(const std::string& key) = 0;
    virtual void refreshAARControls() = 0;
    virtual bool isInstructionDialogShown() const = 0;
    virtual bool isTextDialogShown() const = 0;
};

// A decoded image: 8 bits a channel, first row at the top.
struct CpuImage {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    int alphaOffset = 3;  // offset of the alpha byte in a pixel; -1 when the file has no alpha
    std::vector<uint8_t> pixels;
};

// The cache of image files, as textures for drawing and as CPU images for
// pixel hit tests. Handles are list indices, -1 none.
class ResourceInterface {
public:
    virtual ~ResourceInterface() = default;
    virtual int loadTexture(const std::string& path) = 0;
    // A texture only ever drawn at its own size (buttons, icons), which needs no
    // mipmaps; an interface without the distinction loads it as any texture.
    virtual int loadSpriteTexture(const std::string& path) { return loadTexture(path); }
    virtual int loadImage(const std::string& path) = 0;
    virtual std::shared_ptr<platform::Texture> getTexture(int handle) const = 0;
    virtual std::shared_ptr<CpuImage> getImage(int handle) const = 0;
    virtual void clear() = 0;
    virtual size_t textureCount() const = 0;
    virtual size_t imageCount() const = 0;
};

// The four run-time sounds in fixed slots.
class SoundInterface {
public:
    enum Slot { Shot = 0, Empty = 1, StartTone = 2, ParSound = 3 };
    virtual ~SoundInterface() = default;
    // Plays the slot from its start; nothing for a slot outside the list.
    virtual void play(int slot) = 0;
    virtual bool isPlaying(int slot) const = 0;
    virtual size_t size() const = 0;
};

// The course window, run on a worker thread for a request code (0 = the
// course window, -1 = none).
class MenuInterface {
public:
    virtual ~MenuInterface() = default;
    virtual bool request(int code) = 0;
    // Main thread, first step of every update pass.
    virtual void update() = 0;
    virtual void close(bool exit) = 0;
    virtual int activeRequest() const = 0;
    virtual int pendingRequest() const = 0;
};

// A text laid out once for its place, size and alignment, to be drawn again
// in any colour without being laid out anew (TextInterface::layoutText).
class TextLayout {
public:
    virtual ~TextLayout() = default;
    std::string text;
    float x = 0.0f, y = 0.0f, size = 0.0f;
    int flags = 0;
};

// The text the course draws over its frame: lane bars, titles, review figures.
// drawText takes the TextAlign flags (TextInterface::AlignLeft, ...).
class TextInterface : public TextAlign {
public:
    virtual ~TextInterface() = default;
    // False while no font is loaded: nothing would be drawn.
    virtual bool hasFont() const = 0;
    // colour RGBA 0..1; size in pixels.
    virtual void drawText(const std::string& text, float x, float y, const glm::vec4& colour, float size,
                          int flags) = 0;
    virtual void drawTextTopLeft(const std::string& text, float x, float y, const glm::vec4& colour,
                                 float size) = 0;
    // The text laid out at (x, y) as drawText would place it; an interface that
    // keeps no layouts answers the text itself, which drawLayout draws anew.
    virtual std::shared_ptr<TextLayout> layoutText(const std::string& text, float x, float y, float size,
                                                   int flags) {
        auto layout = std::make_shared<TextLayout>();
        layout->text = text;
        layout->x = x;
        layout->y = y;
        layout->size = size;
        layout->flags = flags;
        return layout;
    }
    virtual void drawLayout(const TextLayout& layout, const glm::vec4& colour) {
        drawText(layout.text, layout.x, layout.y, colour, layout.size, layout.flags);
    }
};

// The control-station client.
class StationInterface {
public:
    virtual ~StationInterface() = default;
    // Main thread, once per update pass: carries out every queued message.
    virtual void processMessages() = 0;
    // Sends code + payload to the station; dropped without a connection.
    virtual void send(const std::string& code, const std::string& payload) = 0;
    virtual std::string screenName() const = 0;
    // Ends the client's thread, so that it can be joined.
    virtual void stop() = 0;
};

// The range-card printer as the course drives it: open a card template, clear
// and fill its named fields, print one card per call, close.
class RangeCardPrinter {
public:
    virtual ~RangeCardPrinter() = default;
    // Opens the card template on the chosen printer; false (logged) when it cannot.
    virtual bool open(const std::u16string& cardPath) = 0;
    virtual void clearRegionTexts() = 0;
    // False (logged) when the text cannot be set; the card still prints.
    virtual bool setRegionText(const std::u16string& name, const std::u16string& text) = 0;
    // One print job of the filled card; false (logged) when it was not taken.
    virtual bool print() = 0;
    virtual bool close() = 0;
    // The latest open found no printer to print on (none on the system, or
    // none chosen and no default one).
    virtual bool noPrinter() const { return false; }
};

}  // namespace player
