/*
 * Walks a TrueType font's tables and refuses the font when a read would leave its bytes. The table
 * directory is checked first, since find and the later steps rely on its ranges; then comes the
 * glyph count, which metrics and outlines need. Compound glyphs are expanded after all outlines
 * are read, because a component may have a higher number. Offsets are kept in 64 bits so that sums
 * of file values do not wrap. The u16 and u32 readers check nothing themselves: has must come
 * first.
 */
#include "platform/stb/FontCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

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
        // Each minimum covers the fixed fields read below: the count at hhea offset 34 takes two
        // bytes, hence 36.
        if (cmap.len < 4 || head.len < 54 || hhea.len < 36 || maxp.len < 6) return false;
        numGlyphs_ = u16(maxp.off + 4);
        if (numGlyphs_ == 0) return false;
        if (!metrics(hhea, hmtx) || !charMap(cmap) || !outlines(head, loca, glyf)) return false;
        // Kerning comes from GPOS when there is one and only otherwise from kern, so a kern table
        // beside GPOS is left unread.
        if (find("GPOS", gpos)) return pairPositioning(gpos.off);
        if (find("kern", kern)) return kerning(kern.off);
        return true;
    }

private:
    struct Table {
        uint64_t off = 0, len = 0;
    };

    // Written as a subtraction because off + len could wrap for huge values; the first test keeps
    // n_ - off from going below zero. With 100 bytes, (96, 4) passes, (98, 4) fails as only 2
    // remain, and (100, 0) passes as an empty range.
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
                // An offset of zero counts as a missing table, even though the tag was found.
                return out.off != 0;
            }
        }
        return false;
    }

    // Advances and side bearings of every glyph number below numGlyphs.
    bool metrics(const Table& hhea, const Table& hmtx) const {
        const uint64_t numLong = u16(hhea.off + 34);
        if (numLong == 0) return false;
        // The first numLong glyphs have an advance and a bearing, 4 bytes; the rest have a bearing
        // alone, 2 bytes. With 5 glyphs and 3 long entries that is 12 + 4 = 16 bytes.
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
            // Later matches overwrite earlier ones; the offset counts from the start of cmap, and
            // 0 stays as the mark for none.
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
        // This format stores doubled counts, hence the halving here and below.
        const uint64_t segcount = u16(map + 6) >> 1;
        uint64_t searchRange = u16(map + 8) >> 1;
        const uint64_t entrySelector = u16(map + 10);
        const uint64_t rangeShift = u16(map + 12) >> 1;
        const uint64_t endCount = map + 14;
        // The binary search over the end codes, taking every step it may take.
        uint64_t search = endCount + rangeShift * 2;
        uint64_t lastRead = search;
        search -= 2;
        // searchRange has at most 15 bits here, so it is 0 after 15 halvings and steps past the
        // cap would move nothing. With 4 segments (searchRange 4, entrySelector 2, rangeShift 0)
        // search goes from endCount - 2 to endCount + 2 and + 4, and the final step of 2 makes
        // itemMax 3.
        for (uint64_t k = 0; k < entrySelector && k < 17; ++k) {
            searchRange >>= 1;
            lastRead = std::max(lastRead, search + searchRange * 2);
            search += searchRange * 2;
        }
        search += 2;
        if (!has(lastRead, 2)) return false;
        const uint64_t itemMax = std::min<uint64_t>((search - endCount) >> 1, 0xFFFF);
        // Past the end codes, a padding word, the start codes and the deltas: 4 segments put it at
        // map + 40. The range check on it also covers the codes read in the loop, which lie lower.
        const uint64_t offsets = map + 14 + segcount * 6 + 2;
        if (!has(offsets, 2 * itemMax + 2)) return false;
        for (uint64_t item = 0; item <= itemMax; ++item) {
            const uint16_t first = u16(map + 14 + segcount * 2 + 2 + 2 * item);
            const uint16_t last = u16(endCount + 2 * item);
            const uint16_t offset = u16(offsets + 2 * item);
            // A zero offset means the glyph comes from the delta alone, with no array to read.
            if (first > last || offset == 0) continue;
            // The offset counts from its own word. Codes 65 to 90 reach 50 bytes past the first
            // entry, so checking the last one covers the others.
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
        // One entry more than glyphs, since a glyph ends where the next begins.
        if (loca.len < (numGlyphs_ + 1) * entry) return false;
        auto at = [&](uint64_t i) -> uint64_t {
            // The short format stores halves: 50 stands for byte 100.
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

    // Measures one glyph between g and end. A positive contour count is a simple glyph, whose
    // flags and coordinates are sized point by point; a negative one is a list of components,
    // stored here for expand; zero leaves no vertices.
    bool outline(Glyph& glyph, uint64_t g, uint64_t end) const {
        const int16_t contours = static_cast<int16_t>(u16(g));
        if (contours > 0) {
            const uint64_t endPts = g + 10;
            if (endPts + 2 * uint64_t(contours) + 2 > end) return false;
            // Skips the end points, the instruction length word and the instructions: with 2
            // contours, p starts 16 bytes past g plus that length.
            uint64_t p = endPts + 2 * uint64_t(contours) + 2 + u16(endPts + 2 * uint64_t(contours));
            const uint64_t points = 1 + uint64_t(u16(endPts + 2 * uint64_t(contours) - 2));
            std::vector<uint8_t> flags(static_cast<size_t>(points));
            uint8_t flag = 0, repeat = 0;
            for (auto& f : flags) {
                if (repeat == 0) {
                    if (p >= end) return false;
                    flag = d_[p++];
                    // Bit 8 says a repeat count follows: a count of 3 gives the same flag to 3
                    // more points.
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
            // Each axis takes 1 byte when its short bit is set, none when only its other bit is
            // set, else 2. Flag 35 (1 + 2 + 32) takes 1 byte for x and none for y.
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
                // The next contour starts one past this end point: ends 3 and 7 give starts 0 and
                // 4, then 8, beyond the 8 points.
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
                // Flag 1 makes the two placement values words instead of bytes; the flags below
                // add one, two or four scale words.
                c += 4 + ((flags & 1) ? 4 : 2);
                if (flags & 8)
                    c += 2;
                else if (flags & 64)
                    c += 4;
                else if (flags & 128)
                    c += 8;
                if (c > end) return false;
                // Numbers past the last glyph are dropped, so expand can index glyphs_ directly.
                if (index < numGlyphs_) glyph.components.push_back(index);
                more = (flags & 32) != 0;
            }
        }
        return true;
    }

    // Adds component totals depth first. State 1 marks a glyph still on the current path, so
    // meeting it again is a cycle; state 2 marks a finished total, reused without another walk. A
    // glyph that uses a 100-vertex component twice gains 200.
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
        // An 18-byte lead-in, then 6 bytes a pair: 100 pairs need 618 bytes.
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
                // An empty list still gives 0, so the caller checks slot 0 all the same.
                maxIndex = count ? count - 1 : 0;
                return true;
            case 2:
                if (!has(table + 4, 6 * count)) return false;
                for (uint64_t r = 0; r < count; ++r) {
                    const uint64_t rec = table + 4 + 6 * r;
                    const uint16_t first = u16(rec), last = u16(rec + 2);
                    // Indexes run on through a range: glyphs 10 to 14 starting at index 3 end at
                    // 7.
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

    // Goes from the header to the lookup list, its lookups and their subtables; each offset counts
    // from the start of the table that holds it.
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
                // Only an advance for the first glyph with nothing for the second is followed,
                // which makes every value one word.
                if (u16(table + 4) != 4 || u16(table + 6) != 0) continue;
                if (format == 1) {
                    if (!has(table, 10) || !has(table + 10, 2 * maxIndex + 2)) return false;
                    const uint64_t pairSets = u16(table + 8);
                    for (uint64_t c = 0; c <= maxIndex; ++c) {
                        const uint64_t set = table + u16(table + 10 + 2 * c);
                        if (!has(set, 2)) return false;
                        // A pair is 4 bytes: the second glyph and its advance. The set's count
                        // word is checked even for indexes at or past pairSets.
                        if (c < pairSets && !has(set + 2, 4 * uint64_t(u16(set)))) return false;
                    }
                } else {
                    if (!has(table, 16)) return false;
                    if (!classes(table + u16(table + 8)) || !classes(table + u16(table + 10))) return false;
                    // One word for each pair of classes: 3 by 4 classes take 24 bytes. The cast
                    // makes the product 64-bit.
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

}  // namespace

bool soundTrueType(const uint8_t* data, size_t size) { return FontCheck(data, size).sound(); }

}  // namespace platform
