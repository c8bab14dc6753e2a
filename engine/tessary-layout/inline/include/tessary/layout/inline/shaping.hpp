// shaping.hpp - text shaped into positioned glyphs: fonts chosen from the text's families
// and the font book's fallback, glyphs from the OpenType shaper, then word spacing,
// tracking and the width of no-break spaces.
//
// Glyph metrics are in em of the glyph's draw size; glyphs are stored in visual order
// (for right-to-left text the highest cluster first). Cluster ranges are byte offsets
// into the paragraph text.
#pragma once

#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/model_core/justification_limits.hpp"
#include "tessary/text/font.hpp"
#include "tessary/text/font_host.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text/font_variant.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"
#include "tessary/utils/rc.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessary::layout::inline_ {

struct BidiInfo;

// Where shaping gets its fonts: the book to choose faces from and the loaded faces.
using text::FontHost;

struct GlyphSlack {
    double stretch_left = 0, stretch_right = 0;
    double shrink_left = 0, shrink_right = 0;
};

struct PositionedGlyph {
    // One of the fonts its glyph list keeps (GlyphFonts); never null in a list. A plain
    // pointer: a paragraph's glyphs share a font or two, and counting each glyph's copy
    // made every layout thread write to the one shared font record.
    const text::Font* font = nullptr;
    double advance = 0;   // em
    double offset_x = 0;  // em
    double offset_y = 0;  // em, upwards
    double draw_size = 0; // pt
    GlyphSlack slack;
    std::size_t cluster_start = 0;
    std::size_t cluster_end = 0;
    char32_t first_char = 0;
    std::uint16_t glyph_index = 0;  // 0: the font's missing-glyph box
    bool break_safe_before = true;
    bool expands_on_justify = false;
    std::uint8_t char_script = 0;  // the Unicode Script of first_char
};

// The fonts the glyphs of a list point at, each kept at one address for the list's life.
using GlyphFonts = std::vector<std::unique_ptr<const text::Font>>;

// The kept font equal to `font` (the same face of the same data), added when there is none.
[[nodiscard]] const text::Font* keep_glyph_font(GlyphFonts& fonts, const text::Font& font);

// The glyphs of a shaping result: a stretch of a shared glyph store (a slice of a longer
// result borrows its store: no glyph is copied) and, within it, the visible sub-range.
// Glyphs outside the visible sub-range are trimmed: they add no width and are drawn with
// zero advance, but their text stays in the output. Writing through a mutable view first
// copies the stretch when the store is shared. Indices are relative to the stretch.
class GlyphList {
public:
    GlyphList() = default;
    // Owns the glyphs, all of them visible, and the fonts they point at; `one_run` when
    // they are known to draw as one glyph run (see one_run()).
    GlyphList(std::vector<PositionedGlyph> glyphs, GlyphFonts fonts, bool one_run = false);

    // --- every glyph, visible or trimmed ---
    [[nodiscard]] std::span<const PositionedGlyph> all() const noexcept
    {
        return m_store ? std::span<const PositionedGlyph>(m_store->glyphs.data() + m_first, m_count)
                       : std::span<const PositionedGlyph>();
    }
    [[nodiscard]] std::size_t size() const noexcept { return m_count; }
    [[nodiscard]] bool empty() const noexcept { return m_count == 0; }
    [[nodiscard]] const PositionedGlyph& operator[](std::size_t i) const noexcept { return all()[i]; }
    [[nodiscard]] const PositionedGlyph& at(std::size_t i) const;
    [[nodiscard]] const PositionedGlyph* begin() const noexcept { return all().data(); }
    [[nodiscard]] const PositionedGlyph* end() const noexcept { return all().data() + m_count; }

    // --- the visible sub-range ---
    [[nodiscard]] std::size_t visible_start() const noexcept { return m_visible_start; }
    [[nodiscard]] std::size_t visible_end() const noexcept { return m_visible_end; }
    [[nodiscard]] std::span<const PositionedGlyph> visible() const noexcept
    {
        return all().subspan(m_visible_start, m_visible_end - m_visible_start);
    }
    // start <= end <= size().
    void set_visible(std::size_t start, std::size_t end) noexcept;

    // Whether the glyphs of the store, and so those of any stretch of it, were known when
    // it was made to have one font pointer, one vertical offset and one size, with cluster
    // starts and ends that never fall in storage order: a stretch then draws as one glyph
    // run over the bytes from its first glyph's start to its last glyph's end. False once
    // the glyphs may have changed (all_mut).
    [[nodiscard]] bool one_run() const noexcept { return m_store && m_store->one_run; }

    // --- sharing ---
    // Glyphs [start, end) of the visible sub-range, borrowing this store, all visible.
    [[nodiscard]] GlyphList slice_visible(std::size_t start, std::size_t end) const;
    // Whether both borrow one store.
    [[nodiscard]] bool shares_store_with(const GlyphList& other) const noexcept
    {
        return m_store && m_store.get() == other.m_store.get();
    }

    // --- expensive operations ---
    // Every glyph, ready to change: a shared store is copied (this stretch only) first.
    [[nodiscard]] std::span<PositionedGlyph> all_mut();
    [[nodiscard]] std::span<PositionedGlyph> visible_mut()
    {
        return all_mut().subspan(m_visible_start, m_visible_end - m_visible_start);
    }

private:
    struct Store {
        Store(std::vector<PositionedGlyph> glyphs, GlyphFonts fonts, bool one_run) noexcept
            : glyphs(std::move(glyphs)), fonts(std::move(fonts)), one_run(one_run) {}
        // A copy of `stretch` (glyphs of `from`) with its own fonts, its glyphs pointed at them.
        Store(std::span<const PositionedGlyph> stretch, const Store& from);
        Store(const Store& other) : Store(other.glyphs, other) {}
        Store& operator=(const Store&) = delete;

        std::vector<PositionedGlyph> glyphs;
        GlyphFonts fonts;
        bool one_run = false;
    };
    utils::Rc<Store> m_store;
    std::size_t m_first = 0;  // the stretch within the store
    std::size_t m_count = 0;
    std::size_t m_visible_start = 0;  // within the stretch
    std::size_t m_visible_end = 0;
};

struct PieceStyle;
struct TextFrameStyles;

struct ShapingResult {
    std::size_t start_offset = 0;
    std::string_view text;  // a slice of the paragraph text
    Direction direction = Direction::Ltr;
    text::Lang lang = text::Lang::english;
    std::optional<text::Region> region;
    foundations::StyleChain styles;
    text::FontVariant font_variant;
    GlyphList glyphs;
    // What shaping read of `styles`, for the parts of the text shaped again; none: read
    // them again.
    std::shared_ptr<const PieceStyle> piece_style;
};

// The shapes of parts of a paragraph's text, by their byte range, kept while its lines are
// broken: the breaker tries many lines that end at one point inside a word (or start at
// one), and each such line needs the same part of that word shaped.
class FragmentShapes {
public:
    [[nodiscard]] const ShapingResult* find(std::size_t start, std::size_t end) const;
    const ShapingResult& keep(std::size_t start, std::size_t end, ShapingResult shaped);

private:
    std::unordered_map<std::uint64_t, ShapingResult> m_shapes;
};

// The glyphs of `text` (at `start_offset` of the paragraph) under `styles`, in the
// horizontal `direction`, each with the slack that the paragraph's justification limits
// give it; adjacent CJK punctuation is compressed.
[[nodiscard]] ShapingResult shape_text_piece(const FontHost& fonts, std::string_view text, std::size_t start_offset,
                                             const foundations::StyleChain& styles, Direction direction,
                                             const model::JustificationLimits& limits);
// The text size of `shaped`'s styles.
[[nodiscard]] AbsLength shaped_text_size(const ShapingResult& shaped);
// What the frame of `shaped` reads of its styles, as shaping kept it; null where shaping
// kept nothing (read them then).
[[nodiscard]] const TextFrameStyles* shaped_frame_styles(const ShapingResult& shaped) noexcept;

// The bytes [start_offset, start_offset + text.size()) of `shaped`'s text shaped anew, as
// shape_text_piece shapes them under its styles and direction.
[[nodiscard]] ShapingResult shape_text_piece_again(const FontHost& fonts, const ShapingResult& shaped,
                                                   std::string_view text, std::size_t start_offset,
                                                   const model::JustificationLimits& limits);

// Whether text under `styles` shapes in parts as it shapes whole, where the shaper says a
// cut is safe: no tracking (added between the characters of one shaping only) and no
// script shift (chosen for a whole text at once).
[[nodiscard]] bool shapes_alike_in_parts(const foundations::StyleChain& styles);

// The bytes [start, end) of the paragraph text cut where the embedding level changes
// and, unless the styles set a script, where the Unicode script changes (characters of
// the Common, Inherited and Unknown scripts join the piece they stand in), each piece
// shaped, in text order. Odd levels shape right to left. `bidi` none: every level is
// that of `base`.
struct ShapedPiece {
    std::size_t start = 0;
    std::size_t end = 0;
    ShapingResult shaped;
};
[[nodiscard]] std::vector<ShapedPiece> shape_paragraph_span(const FontHost& fonts, std::string_view paragraph,
                                                            const BidiInfo* bidi, Direction base, std::size_t start,
                                                            std::size_t end, const foundations::StyleChain& styles,
                                                            const model::JustificationLimits& limits);

// The CJK conventions of punctuation width, by language and region.
enum class CjkPunctuation : std::uint8_t { Default, Japanese, TraditionalChinese };
[[nodiscard]] CjkPunctuation cjk_punctuation_for(const text::Lang& lang, const std::optional<text::Region>& region);

// Whether the character is CJK closing punctuation under the convention (a glyph whose
// advance and right stretch are given in em: curly closing quotes count only at 1em).
[[nodiscard]] bool is_closing_cjk_mark(char32_t c, double advance, double stretch_right,
                                       CjkPunctuation convention) noexcept;
// Whether the glyph is CJK punctuation that may be compressed: opening, closing or middle.
[[nodiscard]] bool is_compressible_cjk_mark(const PositionedGlyph& g) noexcept;

} // namespace tessary::layout::inline_
