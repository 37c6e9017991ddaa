#include "presentation/gui/GlyphContext.h"

#include <cmath>
#include <algorithm>
#include <cstring>

// The font reader is compiled once, in platform/stb (where its debugging
// assertions are switched off).
#include <stb_truetype.h>

#include "common/File.h"

namespace player {

struct GlyphFont {
    std::string name;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    bool owned = false;
    stbtt_fontinfo info;
    float ascender = 0.0f;
    float descender = 0.0f;
    std::vector<CachedGlyph> glyphs;
    int lookup[GlyphContext::kHashSize];

    ~GlyphFont() {
        if (owned) delete[] data;
    }
};

namespace {

// The UTF-8 decoder of Bjoern Hoehrmann: byte classes, then the transitions of
// the automaton (states are multiples of 12: 0 accepts, 12 rejects).
const uint8_t kUtf8d[] = {
    // byte classes
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    10, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 11, 6, 6, 6, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    // transitions
    0, 12, 24, 36, 60, 96, 84, 12, 12, 12, 48, 72, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    12, 0, 12, 12, 12, 12, 12, 0, 12, 0, 12, 12, 12, 24, 12, 12, 12, 12, 12, 24, 12, 24, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12, 12, 12, 12, 24, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12, 12, 36, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12,
    12, 36, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
};

// stb_truetype trusts its input: every offset it reads from the file is
// followed without a check. Before a font is handed over, the parts that the
// calls of this engine read (table directory, head, hhea, maxp, hmtx, loca,
// the Unicode cmap subtable, every glyph outline, kern or GPOS pair kerning)
// are walked the way the reader walks them and every read is kept inside the
// bytes; anything else refuses the font.
class FontCheck {
public:
    FontCheck(const uint8_t* data, size_t size) : d_(data), n_(size) {}

    bool sound() {
        if (!d_ || n_ < 12) return false;
        const uint32_t tag = u32(0);
        if (tag != 0x00010000u && tag != 0x74727565u /* "true" */) return false;
        const uint64_t tables = u16(4);
        if (tables == 0 || !has(12, tables * 16)) return false;
        for (uint64_t i = 0; i < tables; ++i) {
            if (!has(u32(12 + i * 16 + 8), u32(12 + i * 16 + 12))) return false;
        }
        Table cmap, head, hhea, hmtx, glyf, loca, maxp, kern, gpos;
        if (!find("cmap", cmap) || !find("head", head) || !find("hhea", hhea) || !find("hmtx", hmtx) ||
            !find("glyf", glyf) || !find("loca", loca) || !find("maxp", maxp))
            return false;
        if (cmap.len < 4 || head.len < 54 || hhea.len < 36 || maxp.len < 6) return false;
        numGlyphs_ = u16(maxp.off + 4);
        if (numGlyphs_ == 0) return false;
        if (!metrics(hhea, hmtx) || !charMap(cmap) || !outlines(head, loca, glyf)) return false;
        if (find("GPOS", gpos)) return pairPositioning(gpos.off);
        if (find("kern", kern)) return kerning(kern.off);
        return true;
    }

private:
    struct Table {
        uint64_t off = 0, len = 0;
    };

    bool has(uint64_t off, uint64_t len) const { return off <= n_ && len <= n_ - off; }
    uint16_t u16(uint64_t off) const { return static_cast<uint16_t>((d_[off] << 8) | d_[off + 1]); }
    uint32_t u32(uint64_t off) const {
        return (uint32_t(d_[off]) << 24) | (uint32_t(d_[off + 1]) << 16) | (uint32_t(d_[off + 2]) << 8) |
               uint32_t(d_[off + 3]);
    }

    // The first directory entry with the tag, as the reader looks tables up.
    bool find(const char* tag, Table& out) const {
        const uint64_t tables = u16(4);
        for (uint64_t i = 0; i < tables; ++i) {
            const uint64_t rec = 12 + i * 16;
            if (std::memcmp(d_ + rec, tag, 4) == 0) {
                out.off = u32(rec + 8);
                out.len = u32(rec + 12);
                return out.off != 0;
            }
        }
        return false;
    }

    // Advances and side bearings of every glyph number below numGlyphs.
    bool metrics(const Table& hhea, const Table& hmtx) const {
        const uint64_t numLong = u16(hhea.off + 34);
        if (numLong == 0) return false;
        const uint64_t need = numGlyphs_ <= numLong ? 4 * numGlyphs_ : 4 * numLong + 2 * (numGlyphs_ - numLong);
        return hmtx.len >= need;
    }

    // The Unicode subtable that the reader picks (the last Unicode or
    // Microsoft Unicode record) and every read of its look-up.
    bool charMap(const Table& cmap) const {
        const uint64_t records = u16(cmap.off + 2);
        if (cmap.len < 4 + 8 * records) return false;
        uint64_t map = 0;
        for (uint64_t i = 0; i < records; ++i) {
            const uint64_t rec = cmap.off + 4 + 8 * i;
            const uint16_t platform = u16(rec), encoding = u16(rec + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) map = cmap.off + u32(rec + 4);
        }
        if (map == 0 || !has(map, 2)) return false;
        switch (u16(map)) {
            case 0:
                return has(map, 4) && has(map, std::max<uint64_t>(u16(map + 2), 6));
            case 6:
                return has(map, 10) && has(map, 10 + 2 * uint64_t(u16(map + 8)));
            case 12:
            case 13:
                return has(map, 16) && has(map, 16 + 12 * uint64_t(u32(map + 12)));
            case 4:
                break;
            default:
                return false;  // formats the reader does not handle (it asserts on them)
        }
        if (!has(map, 14)) return false;
        const uint64_t segcount = u16(map + 6) >> 1;
        uint64_t searchRange = u16(map + 8) >> 1;
        const uint64_t entrySelector = u16(map + 10);
        const uint64_t rangeShift = u16(map + 12) >> 1;
        const uint64_t endCount = map + 14;
        // The binary search over the end codes, taking every step it may take.
        uint64_t search = endCount + rangeShift * 2;
        uint64_t lastRead = search;
        search -= 2;
        for (uint64_t k = 0; k < entrySelector && k < 17; ++k) {
            searchRange >>= 1;
            lastRead = std::max(lastRead, search + searchRange * 2);
            search += searchRange * 2;
        }
        search += 2;
        if (!has(lastRead, 2)) return false;
        const uint64_t itemMax = std::min<uint64_t>((search - endCount) >> 1, 0xFFFF);
        const uint64_t offsets = map + 14 + segcount * 6 + 2;
        if (!has(offsets, 2 * itemMax + 2)) return false;
        for (uint64_t item = 0; item <= itemMax; ++item) {
            const uint16_t first = u16(map + 14 + segcount * 2 + 2 + 2 * item);
            const uint16_t last = u16(endCount + 2 * item);
            const uint16_t offset = u16(offsets + 2 * item);
            if (first > last || offset == 0) continue;
            if (!has(offsets + 2 * item + offset + 2 * uint64_t(last - first), 2)) return false;
        }
        return true;
    }

    // Every glyph outline, and compound glyphs without cycles, not nested
    // deeper than the reader's recursion can bear and not exploding in size.
    bool outlines(const Table& head, const Table& loca, const Table& glyf) {
        const uint16_t format = u16(head.off + 50);
        if (format >= 2) return true;  // the reader then reads no outlines
        const uint64_t entry = format == 0 ? 2 : 4;
        if (loca.len < (numGlyphs_ + 1) * entry) return false;
        auto at = [&](uint64_t i) -> uint64_t {
            return format == 0 ? uint64_t(u16(loca.off + i * 2)) * 2 : uint64_t(u32(loca.off + i * 4));
        };
        glyphs_.assign(static_cast<size_t>(numGlyphs_), Glyph());
        for (uint64_t i = 0; i < numGlyphs_; ++i) {
            const uint64_t a = at(i), b = at(i + 1);
            if (a > b || b > glyf.len) return false;
            if (a == b) continue;
            if (b - a < 10) return false;
            if (!outline(glyphs_[static_cast<size_t>(i)], glyf.off + a, glyf.off + b)) return false;
        }
        for (size_t i = 0; i < glyphs_.size(); ++i)
            if (!expand(i, 0)) return false;
        return true;
    }

    struct Glyph {
        uint64_t vertices = 0;              // of this glyph, components included
        std::vector<uint16_t> components;   // glyph numbers of a compound glyph
        int state = 0;                      // 0 new, 1 being expanded, 2 done
    };

    bool outline(Glyph& glyph, uint64_t g, uint64_t end) const {
        const int16_t contours = static_cast<int16_t>(u16(g));
        if (contours > 0) {
            const uint64_t endPts = g + 10;
            if (endPts + 2 * uint64_t(contours) + 2 > end) return false;
            uint64_t p = endPts + 2 * uint64_t(contours) + 2 + u16(endPts + 2 * uint64_t(contours));
            const uint64_t points = 1 + uint64_t(u16(endPts + 2 * uint64_t(contours) - 2));
            std::vector<uint8_t> flags(static_cast<size_t>(points));
            uint8_t flag = 0, repeat = 0;
            for (auto& f : flags) {
                if (repeat == 0) {
                    if (p >= end) return false;
                    flag = d_[p++];
                    if (flag & 8) {
                        if (p >= end) return false;
                        repeat = d_[p++];
                    }
                } else {
                    --repeat;
                }
                f = flag;
            }
            uint64_t coords = 0;
            for (uint8_t f : flags) coords += ((f & 2) ? 1 : (f & 16) ? 0 : 2) + ((f & 4) ? 1 : (f & 32) ? 0 : 2);
            if (p + coords > end) return false;
            // A contour that starts off the curve reads the point after it.
            uint64_t nextMove = 0, j = 0;
            for (uint64_t i = 0; i < points; ++i) {
                if (i != nextMove) continue;
                if (!(flags[static_cast<size_t>(i)] & 1)) {
                    if (i + 1 >= points) return false;
                    if (flags[static_cast<size_t>(i + 1)] & 1) ++i;
                }
                if (j >= uint64_t(contours)) break;
                nextMove = 1 + uint64_t(u16(endPts + 2 * j));
                ++j;
            }
            glyph.vertices = points + 2 * uint64_t(contours);
        } else if (contours < 0) {
            uint64_t c = g + 10;
            for (bool more = true; more;) {
                if (c + 4 > end) return false;
                const uint16_t flags = u16(c);
                const uint16_t index = u16(c + 2);
                if (!(flags & 2)) return false;  // point matching: the reader asserts on it
                c += 4 + ((flags & 1) ? 4 : 2);
                if (flags & 8)
                    c += 2;
                else if (flags & 64)
                    c += 4;
                else if (flags & 128)
                    c += 8;
                if (c > end) return false;
                if (index < numGlyphs_) glyph.components.push_back(index);
                more = (flags & 32) != 0;
            }
        }
        return true;
    }

    bool expand(size_t i, int depth) {
        Glyph& g = glyphs_[i];
        if (g.state == 2) return true;
        if (g.state == 1 || depth > kMaxNesting) return false;
        g.state = 1;
        for (uint16_t c : g.components) {
            if (!expand(c, depth + 1)) return false;
            g.vertices += glyphs_[c].vertices;
            if (g.vertices > kMaxVertices) return false;
        }
        g.state = 2;
        return true;
    }

    bool kerning(uint64_t kern) const {
        if (!has(kern, 12)) return false;
        if (u16(kern + 2) < 1 || u16(kern + 8) != 1) return true;
        return has(kern, 18 + 6 * uint64_t(u16(kern + 10)));
    }

    // The largest coverage index the table can give; false when a read leaves the bytes.
    bool coverage(uint64_t table, uint64_t& maxIndex) const {
        maxIndex = 0;
        if (!has(table, 4)) return false;
        const uint64_t count = u16(table + 2);
        switch (u16(table)) {
            case 1:
                if (!has(table + 4, 2 * count)) return false;
                maxIndex = count ? count - 1 : 0;
                return true;
            case 2:
                if (!has(table + 4, 6 * count)) return false;
                for (uint64_t r = 0; r < count; ++r) {
                    const uint64_t rec = table + 4 + 6 * r;
                    const uint16_t first = u16(rec), last = u16(rec + 2);
                    if (last >= first) maxIndex = std::max<uint64_t>(maxIndex, u16(rec + 4) + uint64_t(last - first));
                }
                return true;
            default:
                return true;  // not read further
        }
    }

    bool classes(uint64_t table) const {
        if (!has(table, 2)) return false;
        switch (u16(table)) {
            case 1:
                return has(table, 6) && has(table + 6, 2 * uint64_t(u16(table + 4)));
            case 2:
                return has(table, 4) && has(table + 4, 6 * uint64_t(u16(table + 2)));
            default:
                return true;
        }
    }

    bool pairPositioning(uint64_t gpos) const {
        if (!has(gpos, 4)) return false;
        if (u16(gpos) != 1 || u16(gpos + 2) != 0) return true;  // not read further
        if (!has(gpos, 10)) return false;
        const uint64_t list = gpos + u16(gpos + 8);
        if (!has(list, 2)) return false;
        const uint64_t lookups = u16(list);
        if (!has(list + 2, 2 * lookups)) return false;
        for (uint64_t i = 0; i < lookups; ++i) {
            const uint64_t lookup = list + u16(list + 2 + 2 * i);
            if (!has(lookup, 6)) return false;
            if (u16(lookup) != 2) continue;
            const uint64_t subtables = u16(lookup + 4);
            if (!has(lookup + 6, 2 * subtables)) return false;
            for (uint64_t k = 0; k < subtables; ++k) {
                const uint64_t table = lookup + u16(lookup + 6 + 2 * k);
                if (!has(table, 4)) return false;
                uint64_t maxIndex = 0;
                if (!coverage(table + u16(table + 2), maxIndex)) return false;
                const uint16_t format = u16(table);
                if (format != 1 && format != 2) continue;
                if (!has(table, 8)) return false;
                if (u16(table + 4) != 4 || u16(table + 6) != 0) continue;
                if (format == 1) {
                    if (!has(table, 10) || !has(table + 10, 2 * maxIndex + 2)) return false;
                    const uint64_t pairSets = u16(table + 8);
                    for (uint64_t c = 0; c <= maxIndex; ++c) {
                        const uint64_t set = table + u16(table + 10 + 2 * c);
                        if (!has(set, 2)) return false;
                        if (c < pairSets && !has(set + 2, 4 * uint64_t(u16(set)))) return false;
                    }
                } else {
                    if (!has(table, 16)) return false;
                    if (!classes(table + u16(table + 8)) || !classes(table + u16(table + 10))) return false;
                    if (!has(table + 16, 2 * uint64_t(u16(table + 12)) * u16(table + 14))) return false;
                }
            }
        }
        return true;
    }

    static constexpr int kMaxNesting = 32;
    static constexpr uint64_t kMaxVertices = 1u << 20;
    const uint8_t* d_;
    uint64_t n_;
    uint64_t numGlyphs_ = 0;
    std::vector<Glyph> glyphs_;
};

bool soundTrueType(const uint8_t* data, size_t size) { return FontCheck(data, size).sound(); }

// A value x 10 as a short (pixel sizes, advances); values beyond the range of a
// short are held at its end, so a font with absurd metrics cannot overflow it.
short tenthsToShort(float value) {
    const float v = value * 10.0f;
    if (std::isnan(v)) return 0;
    if (!(v > -32768.0f)) return -32768;
    if (v >= 32767.0f) return 32767;
    return static_cast<short>(v);
}

short toIsize(float size) { return tenthsToShort(size); }

}  // namespace

// Packer --------------------------------------------------------------------

SkylineAtlas::SkylineAtlas(int width, int height) : width_(width), height_(height) {
    nodes_.reserve(256);
    nodes_.push_back(SkylineNode{0, 0, static_cast<short>(width)});
}

void SkylineAtlas::insertNode(size_t index, int x, int y, int w) {
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index),
                  SkylineNode{static_cast<short>(x), static_cast<short>(y), static_cast<short>(w)});
}

void SkylineAtlas::removeNode(size_t index) { nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index)); }

int SkylineAtlas::rectFits(size_t i, int w, int h) const {
    const int x = nodes_[i].x;
    if (x + w > width_) return -1;
    int y = nodes_[i].y;
    int spaceLeft = w;
    while (spaceLeft > 0) {
        if (i == nodes_.size()) return -1;
        y = std::max(y, static_cast<int>(nodes_[i].y));
        if (y + h > height_) return -1;
        spaceLeft -= nodes_[i].width;
        ++i;
    }
    return y;
}

bool SkylineAtlas::addRect(int w, int h, int& outX, int& outY) {
    int bestH = 0, bestW = 0, bestX = -1, bestY = -1;
    long bestI = -1;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const int y = rectFits(i, w, h);
        if (y == -1) continue;
        if (bestI == -1 || y + h < bestH || (y + h == bestH && nodes_[i].width < bestW)) {
            bestI = static_cast<long>(i);
            bestW = nodes_[i].width;
            bestH = y + h;
            bestX = nodes_[i].x;
            bestY = y;
        }
    }
    if (bestI == -1) return false;

    const size_t idx = static_cast<size_t>(bestI);
    insertNode(idx, bestX, bestY + h, w);
    // Cut the nodes that the new one covers.
    for (size_t i = idx + 1; i < nodes_.size();) {
        const int prevEnd = nodes_[i - 1].x + nodes_[i - 1].width;
        if (nodes_[i].x < prevEnd) {
            const int shrink = prevEnd - nodes_[i].x;
            nodes_[i].x = static_cast<short>(nodes_[i].x + shrink);
            nodes_[i].width = static_cast<short>(nodes_[i].width - shrink);
            if (nodes_[i].width <= 0) {
                removeNode(i);
            } else {
                break;
            }
        } else {
            break;
        }
    }
    // Merge neighbours of the same height.
    for (size_t i = 0; i + 1 < nodes_.size();) {
        if (nodes_[i].y == nodes_[i + 1].y) {
            nodes_[i].width = static_cast<short>(nodes_[i].width + nodes_[i + 1].width);
            removeNode(i + 1);
        } else {
            ++i;
        }
    }
    outX = bestX;
    outY = bestY;
    return true;
}

// Context -------------------------------------------------------------------

GlyphContext::GlyphContext(int width, int height, const GlyphRenderCallbacks& callbacks)
    : width_(width), height_(height), callbacks_(callbacks), atlas_(width, height) {
    dirty_[0] = width;
    dirty_[1] = height;
    dirty_[2] = 0;
    dirty_[3] = 0;
}

std::unique_ptr<GlyphContext> GlyphContext::create(int width, int height, const GlyphRenderCallbacks& callbacks) {
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return nullptr;
    std::unique_ptr<GlyphContext> c(new GlyphContext(width, height, callbacks));
    c->created_ = true;  // from here on the delete callback runs on destruction
    if (callbacks.create && callbacks.create(callbacks.user, width, height) == 0) return nullptr;
    c->fonts_.reserve(4);
    c->pixels_.assign(static_cast<size_t>(width) * height, 0);
    int gx = 0, gy = 0;
    if (!c->atlas_.addRect(2, 2, gx, gy)) return nullptr;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) c->pixels_[static_cast<size_t>(gy + y) * width + gx + x] = 255;
    c->addDirty(gx, gy, gx + 2, gy + 2);
    c->state_ = GlyphState();
    return c;
}

GlyphContext::~GlyphContext() {
    if (created_ && callbacks_.remove) callbacks_.remove(callbacks_.user);
}

void GlyphContext::addDirty(int x0, int y0, int x1, int y1) {
    dirty_[0] = std::min(dirty_[0], x0);
    dirty_[1] = std::min(dirty_[1], y0);
    dirty_[2] = std::max(dirty_[2], x1);
    dirty_[3] = std::max(dirty_[3], y1);
}

int GlyphContext::addFont(const std::string& name, const std::string& path) {
    std::string bytes;
    if (!readFileWhole(path, bytes) || bytes.empty()) return -1;
    uint8_t* data = new uint8_t[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    return addFontMemory(name, data, bytes.size(), true);
}

int GlyphContext::addFontMemory(const std::string& name, const uint8_t* data, size_t size, bool owned) {
    std::unique_ptr<GlyphFont> f(new GlyphFont());
    f->name = name.substr(0, 63);
    f->data = data;
    f->dataSize = size;
    f->owned = owned;
    f->glyphs.reserve(256);
    std::fill(std::begin(f->lookup), std::end(f->lookup), -1);
    if (!soundTrueType(data, size) || !stbtt_InitFont(&f->info, data, 0)) return -1;  // frees owned bytes
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &lineGap);
    const float fh = static_cast<float>(ascent - descent);
    if (fh <= 0.0f) return -1;
    f->ascender = static_cast<float>(ascent) / fh;
    f->descender = static_cast<float>(descent) / fh;
    if (fonts_.size() == fonts_.capacity()) fonts_.reserve(fonts_.capacity() == 0 ? 8 : fonts_.capacity() * 2);
    fonts_.push_back(std::move(f));
    return static_cast<int>(fonts_.size()) - 1;
}

const std::string& GlyphContext::fontName(int id) const {
    static const std::string none;
    return (id >= 0 && id < fontCount()) ? fonts_[static_cast<size_t>(id)]->name : none;
}

float GlyphContext::fontAscender(int id) const {
    return (id >= 0 && id < fontCount()) ? fonts_[static_cast<size_t>(id)]->ascender : 0.0f;
}

float GlyphContext::fontDescender(int id) const {
    return (id >= 0 && id < fontCount()) ? fonts_[static_cast<size_t>(id)]->descender : 0.0f;
}

int GlyphContext::glyphCount(int font) const {
    return (font >= 0 && font < fontCount()) ? static_cast<int>(fonts_[static_cast<size_t>(font)]->glyphs.size())
                                             : 0;
}

float GlyphContext::pixelHeightScale(int font, float pixels) const {
    if (font < 0 || font >= fontCount()) return 0.0f;
    return stbtt_ScaleForPixelHeight(&fonts_[static_cast<size_t>(font)]->info, pixels);
}

uint32_t GlyphContext::hashCodepoint(uint32_t a) {
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

uint32_t GlyphContext::decodeUtf8(uint32_t* state, uint32_t* codepoint, uint32_t byte) {
    const uint32_t type = kUtf8d[byte & 0xFFu];
    *codepoint = (*state != 0) ? (byte & 0x3Fu) | (*codepoint << 6) : (0xFFu >> type) & byte;
    *state = kUtf8d[256 + *state + type];
    return *state;
}

const CachedGlyph* GlyphContext::getGlyph(int fontId, uint32_t codepoint, short isize) {
    if (isize < 2) return nullptr;
    if (fontId < 0 || fontId >= fontCount()) return nullptr;
    GlyphFont& font = *fonts_[static_cast<size_t>(fontId)];
    const uint32_t h = hashCodepoint(codepoint) & (kHashSize - 1);
    for (int i = font.lookup[h]; i != -1; i = font.glyphs[static_cast<size_t>(i)].next) {
        const CachedGlyph& g = font.glyphs[static_cast<size_t>(i)];
        if (g.codepoint == codepoint && g.size == isize) return &g;
    }

    const float size = isize / 10.0f;
    const float scale = stbtt_ScaleForPixelHeight(&font.info, size);
    int g = stbtt_FindGlyphIndex(&font.info, static_cast<int>(codepoint));
    if (g < 0 || g >= font.info.numGlyphs) g = 0;  // a character map pointing past the glyphs
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font.info, g, &advance, &lsb);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font.info, g, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 < x0) x1 = x0;  // a box with its corners swapped holds nothing
    if (y1 < y0) y1 = y0;
    const int gw = x1 - x0 + 4;
    const int gh = y1 - y0 + 4;
    if (gw <= 0 || gh <= 0 || gw > width_ || gh > height_) return nullptr;

    int gx = 0, gy = 0;
    if (!atlas_.addRect(gw, gh, gx, gy)) return nullptr;

    if (font.glyphs.size() == font.glyphs.capacity())
        font.glyphs.reserve(font.glyphs.capacity() == 0 ? 8 : font.glyphs.capacity() * 2);
    CachedGlyph c;
    c.codepoint = codepoint;
    c.size = isize;
    c.glyphIndex = g;
    c.x0 = static_cast<short>(gx);
    c.y0 = static_cast<short>(gy);
    c.x1 = static_cast<short>(gx + gw);
    c.y1 = static_cast<short>(gy + gh);
    c.xAdvance = tenthsToShort(scale * static_cast<float>(advance));
    c.xOffset = static_cast<short>(x0 - 2);
    c.yOffset = static_cast<short>(y0 - 2);
    c.next = font.lookup[h];
    font.glyphs.push_back(c);
    font.lookup[h] = static_cast<int>(font.glyphs.size()) - 1;

    // Rasterise inside the 2-pixel margin, then clear the outermost ring.
    uint8_t* dst = pixels_.data() + (static_cast<size_t>(gy) + 2) * width_ + gx + 2;
    stbtt_MakeGlyphBitmap(&font.info, dst, gw - 4, gh - 4, width_, scale, scale, g);
    for (int x = gx; x < gx + gw; ++x) {
        pixels_[static_cast<size_t>(gy) * width_ + x] = 0;
        pixels_[static_cast<size_t>(gy + gh - 1) * width_ + x] = 0;
    }
    for (int y = gy; y < gy + gh; ++y) {
        pixels_[static_cast<size_t>(y) * width_ + gx] = 0;
        pixels_[static_cast<size_t>(y) * width_ + gx + gw - 1] = 0;
    }
    addDirty(c.x0, c.y0, c.x1, c.y1);
    return &font.glyphs.back();
}

void GlyphContext::getQuad(int fontId, int prevGlyphIndex, const CachedGlyph& glyph, float scale, float& x, float& y,
                           GlyphQuad& q) const {
    if (prevGlyphIndex != -1 && fontId >= 0 && fontId < fontCount()) {
        const float adv = static_cast<float>(
                              stbtt_GetGlyphKernAdvance(&fonts_[static_cast<size_t>(fontId)]->info, prevGlyphIndex,
                                                        glyph.glyphIndex)) *
                          scale;
        x += static_cast<float>(static_cast<int>(adv + 0.5f));
    }
    const float rx = static_cast<float>(static_cast<int>(x + glyph.xOffset + 1));
    const float ry = static_cast<float>(static_cast<int>(y + glyph.yOffset + 1));
    q.s0 = static_cast<float>(glyph.x0 + 1);
    q.t0 = static_cast<float>(glyph.y0 + 1);
    q.s1 = static_cast<float>(glyph.x1 - 1);
    q.t1 = static_cast<float>(glyph.y1 - 1);
    q.x0 = rx;
    q.y0 = ry;
    q.x1 = rx + q.s1 - q.s0;
    q.y1 = ry + q.t1 - q.t0;
    x += static_cast<float>(static_cast<int>(glyph.xAdvance / 10.0f + 0.5f));
}

float GlyphContext::verticalAlign(const GlyphFont& font, float size) const {
    const int a = state_.align;
    if (a & GlyphAlignTop) return font.ascender * size;
    if (a & GlyphAlignMiddle) return (font.ascender + font.descender) * 0.5f * size - 0.5f;
    if (a & GlyphAlignBaseline) return 0.0f;
    if (a & GlyphAlignBottom) return font.descender * size;
    return 0.0f;
}

const GlyphFont* GlyphContext::validFont() const {
    if (state_.font < 0 || state_.font >= fontCount()) return nullptr;
    const GlyphFont* f = fonts_[static_cast<size_t>(state_.font)].get();
    return f->data ? f : nullptr;
}

template <typename Take>
float GlyphContext::placeGlyphs(float x, float y, const char* text, const char* end, Take take) {
    const GlyphFont* font = validFont();
    if (!font || !text) return x;
    if (!end) end = text + std::strlen(text);
    const short isize = toIsize(state_.size);
    const float scale = stbtt_ScaleForPixelHeight(&font->info, isize / 10.0f);

    alignOrigin(*font, isize, text, end, x, y);

    uint32_t utf8state = 0, codepoint = 0;
    int prev = -1;
    GlyphQuad q;
    for (const char* p = text; p != end; ++p) {
        if (decodeUtf8(&utf8state, &codepoint, static_cast<unsigned char>(*p)) != 0) continue;
        const CachedGlyph* glyph = getGlyph(state_.font, codepoint, isize);
        if (glyph) {
            getQuad(state_.font, prev, *glyph, scale, x, y, q);
            take(q);
            prev = glyph->glyphIndex;
        } else {
            prev = -1;
        }
    }
    return x;
}

float GlyphContext::drawText(float x, float y, const char* text, const char* end) {
    if (!validFont() || !text) return x;
    x = placeGlyphs(x, y, text, end, [this](const GlyphQuad& q) { queueQuad(q); });
    flush();
    return x;
}

void GlyphContext::layoutText(float x, float y, const char* text, const char* end, std::vector<GlyphQuad>& quads) {
    quads.clear();
    placeGlyphs(x, y, text, end, [&quads](const GlyphQuad& q) { quads.push_back(q); });
}

void GlyphContext::drawQuads(const GlyphQuad* quads, size_t count) {
    for (size_t i = 0; i < count; ++i) queueQuad(quads[i]);
    flush();
}

void GlyphContext::alignOrigin(const GlyphFont& font, short isize, const char* text, const char* end, float& x,
                               float& y) {
    if (state_.align & GlyphAlignLeft) {
        // nothing
    } else if (state_.align & GlyphAlignRight) {
        x -= textBounds(x, y, text, end, nullptr);
    } else if (state_.align & GlyphAlignCenter) {
        x -= textBounds(x, y, text, end, nullptr) * 0.5f - 0.5f;
    }
    y += verticalAlign(font, isize / 10.0f);
}

void GlyphContext::queueQuad(const GlyphQuad& q) {
    if (quadCount_ == kBatchSize) flush();
    float* pos = positions_ + quadCount_ * 4;
    float* tex = texRects_ + quadCount_ * 4;
    pos[0] = q.x0;
    pos[1] = q.y0;
    pos[2] = q.x1;
    pos[3] = q.y1;
    tex[0] = q.s0;
    tex[1] = q.t0;
    tex[2] = q.s1;
    tex[3] = q.t1;
    colours_[quadCount_] = state_.color;
    ++quadCount_;
}

float GlyphContext::textBounds(float x, float y, const char* text, const char* end, float* bounds) {
    const GlyphFont* font = validFont();
    if (!font || !text) return 0.0f;
    if (!end) end = text + std::strlen(text);
    const short isize = toIsize(state_.size);
    const float scale = stbtt_ScaleForPixelHeight(&font->info, isize / 10.0f);
    y += verticalAlign(*font, isize / 10.0f);

    float minx = x, maxx = x, miny = y, maxy = y;
    const float startx = x;
    uint32_t utf8state = 0, codepoint = 0;
    int prev = -1;
    GlyphQuad q;
    for (const char* p = text; p != end; ++p) {
        if (decodeUtf8(&utf8state, &codepoint, static_cast<unsigned char>(*p)) != 0) continue;
        const CachedGlyph* glyph = getGlyph(state_.font, codepoint, isize);
        if (glyph) {
            getQuad(state_.font, prev, *glyph, scale, x, y, q);
            minx = std::min(minx, q.x0);
            maxx = std::max(maxx, q.x1);
            miny = std::min(miny, q.y0);
            maxy = std::max(maxy, q.y1);
            prev = glyph->glyphIndex;
        } else {
            prev = -1;
        }
    }
    const float advance = x - startx;
    if (state_.align & GlyphAlignLeft) {
        // nothing
    } else if (state_.align & GlyphAlignRight) {
        minx -= advance;
        maxx -= advance;
    } else if (state_.align & GlyphAlignCenter) {
        minx -= advance * 0.5f;
        maxx -= advance * 0.5f;
    }
    if (bounds) {
        bounds[0] = minx;
        bounds[1] = miny;
        bounds[2] = maxx;
        bounds[3] = maxy;
    }
    return advance;
}

void GlyphContext::flush() {
    if (dirty_[0] < dirty_[2] && dirty_[1] < dirty_[3]) {
        if (callbacks_.update) callbacks_.update(callbacks_.user, dirty_, pixels_.data());
        dirty_[0] = width_;
        dirty_[1] = height_;
        dirty_[2] = 0;
        dirty_[3] = 0;
    }
    if (quadCount_ > 0) {
        if (callbacks_.draw) callbacks_.draw(callbacks_.user, positions_, texRects_, colours_, quadCount_);
        quadCount_ = 0;
    }
}

}  // namespace player
