// font.cpp - loading a face: its tables, metrics and description, and the shaper's face.
#include "tessary/text/font.hpp"

#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_math.hpp"

#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

namespace tessary::text {

namespace {

struct BlobRelease {
    void operator()(hb_blob_t* blob) const noexcept { hb_blob_destroy(blob); }
};
struct FaceRelease {
    void operator()(hb_face_t* face) const noexcept { hb_face_destroy(face); }
};
struct FontRelease {
    void operator()(hb_font_t* font) const noexcept { hb_font_destroy(font); }
};

std::optional<double> glyph_top(const void* context, char32_t c);

std::int16_t to_i16(hb_position_t value) noexcept
{
    return static_cast<std::int16_t>(std::clamp<hb_position_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                               std::numeric_limits<std::int16_t>::max()));
}

// The boxes of a face's glyphs, filled as they are asked for: the shaper computes a box
// from the glyph's outline every time, and text measures the box of every glyph it sets.
// A slot holds the four coordinates packed into one word, mixed with `mix` so that an
// empty slot (0) is told apart; the box a word cannot tell from "no box" is not kept.
struct GlyphBoxes {
    static constexpr std::uint64_t mix = 0x5a5a'5a5a'5a5a'5a5aULL;

    std::once_flag once;
    std::unique_ptr<std::atomic<std::uint64_t>[]> slots;  // none until first asked, or when it could not be had
    std::uint32_t count = 0;                               // glyphs of the face
};

// The math constants, read at the first ask.
struct MathSlot {
    std::once_flag once;
    MathConstants constants;
};

} // namespace

// The bytes come first: they are destroyed last, after the shaper objects over them.
struct Font::Record {
    foundations::Bytes data;
    std::uint32_t index = 0;
    FontFace face;
    AdvanceTable advances;
    FontMetrics metrics;
    FontDescription description;
    std::unique_ptr<hb_blob_t, BlobRelease> blob;
    std::unique_ptr<hb_face_t, FaceRelease> shaper_face;
    std::unique_ptr<hb_font_t, FontRelease> shaper_font;
    std::unique_ptr<GlyphBoxes> boxes = std::make_unique<GlyphBoxes>();
    std::unique_ptr<MathSlot> math = std::make_unique<MathSlot>();
};

namespace {

std::optional<double> glyph_top(const void* context, char32_t c)
{
    hb_font_t* font = static_cast<hb_font_t*>(const_cast<void*>(context));
    hb_codepoint_t glyph = 0;
    hb_glyph_extents_t extents{};
    if (!hb_font_get_nominal_glyph(font, c, &glyph) || !hb_font_get_glyph_extents(font, glyph, &extents))
        return std::nullopt;
    return static_cast<double>(extents.y_bearing);
}

} // namespace

Font::Font(utils::Rc<Record> record) : m_record(std::move(record)) {}
Font::Font(const Font&) = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(const Font&) = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

std::optional<Font> Font::load(foundations::Bytes data, std::uint32_t index)
{
    const std::span<const std::uint8_t> bytes = data.view();
    if (bytes.size() > std::numeric_limits<unsigned>::max())
        return std::nullopt;
    auto face = FontFace::parse(bytes, index);
    if (!face)
        return std::nullopt;
    auto advances = read_advance_table(*face);
    auto description = describe_font_face(*face);
    if (!advances || !description)
        return std::nullopt;

    // The blob borrows the bytes, which the record keeps alive past the shaper objects.
    std::unique_ptr<hb_blob_t, BlobRelease> blob(hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                                                static_cast<unsigned>(bytes.size()),
                                                                HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    std::unique_ptr<hb_face_t, FaceRelease> shaper_face(hb_face_create(blob.get(), index));
    hb_face_make_immutable(shaper_face.get());
    std::unique_ptr<hb_font_t, FontRelease> shaper_font(hb_font_create(shaper_face.get()));
    hb_font_make_immutable(shaper_font.get());

    auto metrics = read_font_metrics(*face, GlyphTopReader{glyph_top, shaper_font.get()});
    if (!metrics)
        return std::nullopt;

    auto record = utils::Rc<Record>::make(Record{std::move(data), index, std::move(*face), *advances, *metrics,
                                                 std::move(*description), std::move(blob), std::move(shaper_face),
                                                 std::move(shaper_font)});
    return Font(std::move(record));
}

const foundations::Bytes& Font::data() const noexcept { return m_record->data; }
std::uint32_t Font::index() const noexcept { return m_record->index; }
const FontFace& Font::face() const noexcept { return m_record->face; }
const FontMetrics& Font::metrics() const noexcept { return m_record->metrics; }
const FontDescription& Font::description() const noexcept { return m_record->description; }
hb_face_t* Font::hb_face() const noexcept { return m_record->shaper_face.get(); }
hb_font_t* Font::hb_font() const noexcept { return m_record->shaper_font.get(); }

std::optional<std::uint16_t> Font::glyph_of(char32_t c) const noexcept
{
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(hb_font(), c, &glyph) || glyph > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    return static_cast<std::uint16_t>(glyph);
}

std::optional<std::uint16_t> Font::advance_units(std::uint16_t glyph) const noexcept
{
    return glyph_advance_units(m_record->advances, glyph);
}

std::optional<GlyphBox> Font::glyph_box(std::uint16_t glyph) const noexcept
{
    auto compute = [&]() -> std::optional<GlyphBox> {
        hb_glyph_extents_t e{};
        if (!hb_font_get_glyph_extents(hb_font(), glyph, &e) || (e.width == 0 && e.height == 0))
            return std::nullopt;
        // The shaper gives the top-left corner and a downward height.
        return GlyphBox{to_i16(e.x_bearing), to_i16(e.y_bearing + e.height), to_i16(e.x_bearing + e.width),
                        to_i16(e.y_bearing)};
    };
    GlyphBoxes& cache = *m_record->boxes;
    try {
        std::call_once(cache.once, [&] {
            const unsigned count = hb_face_get_glyph_count(hb_face());
            cache.slots = std::make_unique<std::atomic<std::uint64_t>[]>(count);
            cache.count = count;
        });
    } catch (const std::bad_alloc&) {
        // No room for the table: every box is computed as it is asked for.
    }
    if (!cache.slots || glyph >= cache.count)
        return compute();
    std::atomic<std::uint64_t>& slot = cache.slots[glyph];
    auto packed_of = [](const GlyphBox& b) {
        auto u = [](std::int16_t v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
        return (u(b.x_min) | u(b.y_min) << 16 | u(b.x_max) << 32 | u(b.y_max) << 48) ^ GlyphBoxes::mix;
    };
    if (const std::uint64_t word = slot.load(std::memory_order_relaxed); word != 0) {
        const std::uint64_t bits = word ^ GlyphBoxes::mix;
        auto at = [&](int shift) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> shift)); };
        const GlyphBox box{at(0), at(16), at(32), at(48)};
        if (box.x_min == box.x_max && box.y_min == box.y_max)
            return std::nullopt;
        return box;
    }
    const std::optional<GlyphBox> box = compute();
    const GlyphBox kept = box.value_or(GlyphBox{0, 0, 0, 0});
    // A box of one point reads back as no box; and a word of 0 as an empty slot.
    const bool degenerate = kept.x_min == kept.x_max && kept.y_min == kept.y_max;
    if ((box && degenerate) || packed_of(kept) == 0)
        return box;
    slot.store(packed_of(kept), std::memory_order_relaxed);
    return box;
}

const MathConstants& Font::math_constants() const
{
    MathSlot& slot = *m_record->math;
    std::call_once(slot.once, [&] { slot.constants = read_math_constants(*this); });
    return slot.constants;
}

platform::memo::Hash128 Font::hash128() const noexcept
{
    platform::memo::Hash128 hash = data().hash128();
    // Faces of one collection differ by index alone; mixing it into both halves keeps
    // them apart.
    hash.low ^= (std::uint64_t{index()} + 1) * 0x9e3779b97f4a7c15ULL;
    hash.high ^= std::uint64_t{index()} << 32 | index();
    return hash;
}

bool font_eq(const Font& a, const Font& b) noexcept
{
    if (a.index() != b.index())
        return false;
    return a.data().same_record(b.data()) || a.data().hash128() == b.data().hash128();
}

std::optional<double> font_glyph_advance(const Font& font, std::uint16_t glyph) noexcept
{
    const auto units = font.advance_units(glyph);
    if (!units)
        return std::nullopt;
    return *units / font.units_per_em();
}

namespace {

layout::AbsLength finite_or_zero(double raw) noexcept
{
    return layout::AbsLength::raw(std::isfinite(raw) ? raw : 0.0);
}

double resolved(const layout::Length& length, double size) noexcept
{
    return length.abs.to_raw() + length.em.get() * size;
}

} // namespace

TextEdges font_text_edges(const Font& font, const TopEdgeSetting& top, const BottomEdgeSetting& bottom,
                          layout::AbsLength size, std::optional<std::uint16_t> glyph) noexcept
{
    const FontMetrics& m = font.metrics();
    const double s = size.to_raw();
    const std::optional<GlyphBox> box = glyph ? font.glyph_box(*glyph) : std::nullopt;
    const double per_unit = s / m.units_per_em;

    double top_raw = 0.0;
    if (!top.metric) {
        top_raw = resolved(top.length, s);
    } else {
        switch (*top.metric) {
        case TopMetric::Ascender: top_raw = m.ascender * s; break;
        case TopMetric::CapHeight: top_raw = m.cap_height * s; break;
        case TopMetric::XHeight: top_raw = m.x_height * s; break;
        case TopMetric::Baseline: top_raw = 0.0; break;
        case TopMetric::Bounds: top_raw = box ? box->y_max * per_unit : 0.0; break;
        }
    }

    double bottom_raw = 0.0;
    if (!bottom.metric) {
        bottom_raw = -resolved(bottom.length, s);
    } else {
        switch (*bottom.metric) {
        case BottomMetric::Baseline: bottom_raw = 0.0; break;
        case BottomMetric::Descender: bottom_raw = -m.descender * s; break;
        case BottomMetric::Bounds: bottom_raw = box ? -box->y_min * per_unit : 0.0; break;
        }
    }
    return {finite_or_zero(top_raw), finite_or_zero(bottom_raw)};
}

} // namespace tessary::text
