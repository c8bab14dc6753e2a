// fragment.hpp - MathPiece: one laid-out unit of math (a glyph, a frame, spacing, a
// space, a line break, an alignment point, a tag), the measures every layouter reads of
// it, and the making of a glyph piece from one grapheme.
//
// Lengths that come out NaN are 0 (AbsLength), and products that are not finite are 0,
// so a piece's measures and the frames made of it stay finite.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/inline/link_and_hide.hpp"
#include "tessary/layout/math/style.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/utils/math_class.hpp"

#include <optional>
#include <string_view>
#include <variant>

namespace tessary::layout::math {

using utils::MathClass;

// Where the attachments of a piece go: beside it, over and under it in display size, or
// always over and under it.
enum class MathLimits : std::uint8_t { Never, Display, Always };

// The corners a math kern is looked up at.
enum class MathCorner : std::uint8_t { TopLeft, TopRight, BottomRight, BottomLeft };

// none until `math.mid` marks a piece; false once marked, true once stretched.
using MidState = std::optional<bool>;

using FrameMarks = inline_::LinkAndHide;

struct GlyphPiece {
    text::GlyphRun run;
    text::Glyph base_glyph;
    text::GlyphRise base_rise;
    AbsLength width;
    AbsLength height;
    std::optional<AbsLength> baseline;
    AbsLength italics_correction;
    AbsLength top_accent_attach;
    AbsLength bottom_accent_attach;
    AbsLength baseline_shift;
    AbsLength axis_shift;
    bool extended_shape = false;
    MathLimits limits = MathLimits::Never;
    MidState mid_state;
    MathStyleSize math_size = MathStyleSize::Text;
    MathClass math_class = MathClass::Normal;
    FrameMarks marks;
};

struct FramePiece {
    Frame frame;
    AbsLength font_size;
    AbsLength base_ascent;
    AbsLength base_descent;
    AbsLength italics_correction;
    AbsLength top_accent_attach;
    AbsLength bottom_accent_attach;
    bool boxed = false;
    bool textual = false;
    bool from_place = false;
    MathLimits limits = MathLimits::Never;
    MathStyleSize math_size = MathStyleSize::Text;
    MathClass math_class = MathClass::Normal;
};

struct SpacingPiece {
    AbsLength amount;
    bool weak = false;
};
struct SpacePiece {
    AbsLength width;
};
struct LinebreakPiece {};
struct AlignPointPiece {};
struct TagPiece {
    introspection::Tag tag;
};

class MathPiece {
public:
    using Kind = std::variant<GlyphPiece, FramePiece, SpacingPiece, SpacePiece, LinebreakPiece, AlignPointPiece, TagPiece>;

    MathPiece(GlyphPiece p) : m_kind(std::move(p)) {}      // NOLINT(google-explicit-constructor)
    MathPiece(FramePiece p) : m_kind(std::move(p)) {}      // NOLINT(google-explicit-constructor)
    MathPiece(SpacingPiece p) : m_kind(p) {}               // NOLINT(google-explicit-constructor)
    MathPiece(SpacePiece p) : m_kind(p) {}                 // NOLINT(google-explicit-constructor)
    MathPiece(LinebreakPiece p) : m_kind(p) {}             // NOLINT(google-explicit-constructor)
    MathPiece(AlignPointPiece p) : m_kind(p) {}            // NOLINT(google-explicit-constructor)
    MathPiece(TagPiece p) : m_kind(std::move(p)) {}        // NOLINT(google-explicit-constructor)

    [[nodiscard]] const Kind& kind() const noexcept { return m_kind; }
    [[nodiscard]] Kind& kind() noexcept { return m_kind; }
    template <typename T>
    [[nodiscard]] const T* as() const noexcept { return std::get_if<T>(&m_kind); }
    template <typename T>
    [[nodiscard]] T* as() noexcept { return std::get_if<T>(&m_kind); }
    template <typename T>
    [[nodiscard]] bool is() const noexcept { return std::holds_alternative<T>(m_kind); }

    // The measures of the kinds (glyph and frame pieces their own; spacing and spaces
    // their width with no height; the rest nothing).
    [[nodiscard]] AbsLength width() const noexcept;
    [[nodiscard]] AbsLength ascent() const noexcept;
    [[nodiscard]] AbsLength descent() const noexcept;
    [[nodiscard]] AbsLength height() const noexcept { return ascent() + descent(); }
    // Whether the piece counts for the ascent and descent of a row: not line breaks,
    // alignment points and tags.
    [[nodiscard]] bool has_extent() const noexcept;
    // Spacing, spaces and line breaks count as `Space`; alignment points and tags as
    // `Special`.
    [[nodiscard]] MathClass math_class() const noexcept;
    // Only glyph and frame pieces have these; others: none, 0, 0, `Never`.
    [[nodiscard]] std::optional<MathStyleSize> math_size() const noexcept;
    [[nodiscard]] std::optional<AbsLength> font_size() const noexcept;
    [[nodiscard]] AbsLength italics_correction() const noexcept;
    [[nodiscard]] AbsLength top_accent_attach() const noexcept;
    [[nodiscard]] AbsLength bottom_accent_attach() const noexcept;
    [[nodiscard]] MathLimits limits() const noexcept;
    // A glyph piece that is no extended shape; a frame piece marked textual.
    [[nodiscard]] bool is_text_like() const noexcept;
    // Changes the class or limits of a glyph or frame piece; others stay as they are.
    void set_class(MathClass c) noexcept;
    void set_limits(MathLimits limits) noexcept;

private:
    Kind m_kind;
};

// Recomputes the measures of a glyph piece from the first glyph of its run and its font:
// italics correction and extended shape, width, ascent and descent from the glyph's box,
// and the accent attachments.
void update_glyph_metrics(GlyphPiece& glyph);

// The frame of a piece: a glyph piece becomes a soft frame of its size with its run on
// the baseline (shifted by baseline_shift and axis_shift) and its marks applied; a frame
// piece its frame; spacing and spaces an empty frame of their width; a tag a frame that
// holds it; line breaks and alignment points an empty frame.
[[nodiscard]] Frame piece_into_frame(MathPiece piece);

// The math kern of a glyph piece at a corner for a correction height; 0 for other pieces
// and fonts without a kern there.
[[nodiscard]] AbsLength kern_at_height(const MathPiece& piece, MathCorner corner, AbsLength height);

// A frame piece of the frame in the styles: marks applied, font size, math size and
// class override of the styles, accents attached at the middle.
[[nodiscard]] FramePiece new_frame_piece(const foundations::StyleChain& styles, Frame frame);

// The glyph piece of one grapheme in the styles: looked up in the math families, class
// and limits from the character, measured from the font. None when no font can be used
// or the grapheme shapes to no glyph; the error of a grapheme that shapes to several
// glyphs. Memoized.
[[nodiscard]] diag::SourceResult<std::optional<GlyphPiece>>
new_glyph_fragment(const foundations::EngineContext& engine, std::string_view text, syntax::Span span,
                   const foundations::StyleChain& styles);

// The default limits of a character: relations always, large operators in display size
// except the integrals, others never.
[[nodiscard]] MathLimits limits_for_char(char32_t c) noexcept;

} // namespace tessary::layout::math
