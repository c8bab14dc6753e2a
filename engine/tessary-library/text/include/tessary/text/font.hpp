// font.hpp - Font: one loaded face of a font file, shared by everything that lays out or
// exports text set in it.
//
// The world loads a face once, when the font book has chosen it; afterwards the font is
// only read, from any layout thread. A copy shares the loaded record. The face's bytes
// are held for as long as any copy lives, and the shaper's face and font over them are
// made once, at load.
#pragma once

#include "tessary/foundations/values/bytes.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/text/font_description.hpp"
#include "tessary/text/font_face.hpp"
#include "tessary/text/font_metrics.hpp"
#include "tessary/text/text_edge.hpp"
#include "tessary/text/text_run_metrics.hpp"
#include "tessary/utils/rc.hpp"

#include "platform/memo/hash128.hpp"

#include <cstdint>
#include <optional>

struct hb_face_t;
struct hb_font_t;

namespace tessary::text {

struct MathConstants;

class Font {
public:
    // Face `index` of the data (0 for a file of one face), or none when the data holds no
    // such face, its required tables are cut short (see read_font_metrics), or it has no
    // usable family name, so that the font book could not have listed it.
    [[nodiscard]] static std::optional<Font> load(foundations::Bytes data, std::uint32_t index);

    Font(const Font&);
    Font(Font&&) noexcept;
    Font& operator=(const Font&);
    Font& operator=(Font&&) noexcept;
    ~Font();

    [[nodiscard]] const foundations::Bytes& data() const noexcept;
    [[nodiscard]] std::uint32_t index() const noexcept;
    [[nodiscard]] const FontFace& face() const noexcept;
    [[nodiscard]] const FontMetrics& metrics() const noexcept;
    [[nodiscard]] double units_per_em() const noexcept { return metrics().units_per_em; }
    // What the font book knows of the face: fallback looks for faces resembling it.
    [[nodiscard]] const FontDescription& description() const noexcept;

    // The shaper's face and font (scaled to the units per em), owned by the font. Both are
    // immutable and safe to read from several threads.
    [[nodiscard]] hb_face_t* hb_face() const noexcept;
    [[nodiscard]] hb_font_t* hb_font() const noexcept;

    // The glyph the character map gives a character, none when it maps none.
    [[nodiscard]] std::optional<std::uint16_t> glyph_of(char32_t c) const noexcept;
    // The advance of a glyph in font units, none past the face's glyph count.
    [[nodiscard]] std::optional<std::uint16_t> advance_units(std::uint16_t glyph) const noexcept;
    // The box of a glyph's outline in font units, none for a glyph without one.
    [[nodiscard]] std::optional<GlyphBox> glyph_box(std::uint16_t glyph) const noexcept;

    // The content hash of the data together with the face index: the font's identity in
    // memoized results (shaper plans, cached layouts).
    [[nodiscard]] platform::memo::Hash128 hash128() const noexcept;

    // The math constants of the face (font_math.hpp), read at the first call and kept
    // with the face for as long as any copy lives.
    [[nodiscard]] const MathConstants& math_constants() const;

    struct Record;

private:
    explicit Font(utils::Rc<Record> record);
    utils::Rc<Record> m_record;
};

// Whether both are the same face of the same data: data equal by content hash, and the
// same face index.
[[nodiscard]] bool font_eq(const Font& a, const Font& b) noexcept;

// The glyph's advance in em, or none when the font has no advance for it.
[[nodiscard]] std::optional<double> font_glyph_advance(const Font& font, std::uint16_t glyph) noexcept;

// The distances above (top) and below (bottom) the baseline of the frame around text at
// `size`: a length as given, its em part at the size (for the bottom edge, negated: a
// length is a height); a metric from the font's ascender, cap height, x-height or
// descender, the baseline being 0; bounds from the top or bottom of the glyph's box, 0
// without a glyph or a box. A product that is not finite counts as 0.
struct TextEdges {
    layout::AbsLength top;
    layout::AbsLength bottom;
};
[[nodiscard]] TextEdges font_text_edges(const Font& font, const TopEdgeSetting& top, const BottomEdgeSetting& bottom,
                                        layout::AbsLength size, std::optional<std::uint16_t> glyph) noexcept;

} // namespace tessary::text
