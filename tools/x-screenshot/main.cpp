// x-screenshot OUT.png: the whole root window of $DISPLAY as a PNG.
#include <stb_image_write.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The position of a mask's lowest set bit and its width.
void maskShift(unsigned long mask, int& shift, int& bits) {
    shift = 0;
    bits = 0;
    // Without this, the loop below would never end, since a zero mask has no set bit to find.
    if (mask == 0) return;
    while ((mask & 1ul) == 0) {
        mask >>= 1;
        ++shift;
    }
    // For 0xFF00 the first loop gives a shift of 8 and this one a width of 8.
    while (mask & 1ul) {
        mask >>= 1;
        ++bits;
    }
}

// Scales a channel of any width to 0..255: with 5 bits, 31 becomes 255 and 16 becomes 131. A width
// of 0 returns early, as the divisor would be zero.
uint8_t channel(unsigned long pixel, int shift, int bits) {
    if (bits == 0) return 0;
    const unsigned long v = (pixel >> shift) & ((1ul << bits) - 1ul);
    return static_cast<uint8_t>(v * 255ul / ((1ul << bits) - 1ul));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x-screenshot OUT.png\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-screenshot: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x-screenshot: cannot read the root window\n");
        XCloseDisplay(display);
        return 1;
    }
    int rs, rb, gs, gb, bs, bb;
    // The masks come from the image itself, so the channel order and widths are not assumed.
    maskShift(image->red_mask, rs, rb);
    maskShift(image->green_mask, gs, gb);
    maskShift(image->blue_mask, bs, bb);
    const int w = image->width, h = image->height;
    // Rows are packed without padding, which the stride of w * 3 passed to the PNG writer relies
    // on.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
            out[0] = channel(p, rs, rb);
            out[1] = channel(p, gs, gb);
            out[2] = channel(p, bs, bb);
        }
    // The pixels and the size are copied by now, so the image and display can go before the file
    // is written.
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!stbi_write_png(argv[1], w, h, 3, rgb.data(), w * 3)) {
        std::fprintf(stderr, "x-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
