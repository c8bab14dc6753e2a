// lookup.cpp - finding the glyph of a grapheme in math, family by family.
#include "tessary/layout/math/lookup.hpp"

#include "tessary/foundations/values/str.hpp"
#include "tessary/text/font_fallback.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/font_index.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <hb.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tessary::layout::math {

namespace {

// Lets the unique pointer give the buffer back through HarfBuzz instead of through delete.
struct LookupBufferRelease {
    void operator()(hb_buffer_t* buffer) const noexcept { hb_buffer_destroy(buffer); }
};

// What one lookup carries from one font to the next. It holds references, so the font host and the
// query must outlive it.
struct LookupState {
    const text::FontHost& fonts;
    const MathGlyphQuery& query;
    // Fonts already shaped with, in order, apart from those of families with covers. The first one
    // guides the fallback search and supplies the missing glyph when every font fails.
    std::vector<text::Font> used;
    std::unique_ptr<hb_buffer_t, LookupBufferRelease> buffer{hb_buffer_create()};
    // Only moves forward, which is what brings the retries to an end.
    std::size_t next_family = 0;
};

// Decodes the character that starts at a byte offset, which must lie inside the text. Malformed
// bytes give the replacement character.
char32_t lookup_char_at(std::string_view text, std::size_t at) noexcept
{
    UChar32 c = 0;
    auto i = static_cast<std::int32_t>(at);
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, static_cast<std::int32_t>(text.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

double lookup_em(double units, double upem) noexcept
{
    const double v = units / upem;
    return std::isfinite(v) ? v : 0.0;
}

// Clipped rather than wrapped: a text of 70000 bytes ends at 65535.
std::uint16_t lookup_range_end(std::string_view text) noexcept
{
    return static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), std::numeric_limits<std::uint16_t>::max()));
}

bool lookup_is_used(const LookupState& state, const text::Font& font)
{
    return std::any_of(state.used.begin(), state.used.end(),
                       [&](const text::Font& f) { return text::font_eq(f, font); });
}

// Whether the family's covers take the character at the start of `text`.
bool lookup_covers(const text::FontFamily* family, std::string_view text)
{
    // No family means the font came from the fallback search or from a family without covers, so
    // it takes any character.
    if (family == nullptr)
        return true;
    const foundations::Regex* expression = text::font_family_covers(*family);
    if (expression == nullptr)
        return true;
    auto end = 0;
    U8_FWD_1(reinterpret_cast<const std::uint8_t*>(text.data()), end, static_cast<std::int32_t>(text.size()));
    // The pattern sees just the first character, so it cannot match on something later in the
    // grapheme.
    return expression->find_at(text.substr(0, static_cast<std::size_t>(end)), 0).has_value();
}

MathGlyphResult shape_grapheme_in_families(LookupState& state)
{
    const MathGlyphQuery& q = state.query;
    const text::FontIndex& book = state.fonts.font_book();
    std::optional<text::Font> font;
    const text::FontFamily* covered = nullptr;
    // The index moves on before the checks, so a family that is absent, fails to load or repeats a
    // used font is not tried again.
    while (!font && state.next_family < q.families.size()) {
        const text::FontFamily& family = q.families[state.next_family++];
        const auto id = text::font_book_select_family(book, family.name, q.variant);
        if (!id)
            continue;
        auto loaded = state.fonts.font(*id);
        if (!loaded || lookup_is_used(state, *loaded))
            continue;
        font = std::move(loaded);
        covered = family.covers ? &family : nullptr;
    }
    // Reached only when the families are used up. A fallback font that was already tried is
    // refused; otherwise the same choice would come back without end.
    if (!font && q.fallback) {
        const text::FontDescription* like = state.used.empty() ? nullptr : &state.used.front().description();
        if (const auto id = text::font_book_select_fallback(book, like, q.variant, q.text))
            if (auto loaded = state.fonts.font(*id); loaded && !lookup_is_used(state, *loaded))
                font = std::move(loaded);
    }
    if (!font) {
        // With no font to take a missing glyph from, the result is empty. This also happens when
        // only families with covers were tried.
        if (state.used.empty())
            return std::optional<MathGlyphFound>();
        const text::Font& first = state.used.front();
        MathGlyphFound missing{first, lookup_char_at(q.text, 0), {}};
        // Glyph 0 is the font's missing-glyph shape, so its advance is used.
        missing.glyph.advance_x = Em(text::font_glyph_advance(first, 0).value_or(0.0));
        missing.glyph.text_end = lookup_range_end(q.text);
        return std::optional<MathGlyphFound>(std::move(missing));
    }
    // A font limited by covers is not marked, because a later family may offer the same font for
    // other characters.
    if (covered == nullptr)
        state.used.push_back(*font);

    hb_buffer_t* buffer = state.buffer.get();
    // Clearing also drops language, script, direction and flags, so these are set again for each
    // font.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, q.text.data(), static_cast<int>(q.text.size()), 0, static_cast<int>(q.text.size()));
    hb_buffer_set_language(buffer, hb_language_from_string(q.language.data(), static_cast<int>(q.language.size())));
    hb_buffer_set_script(buffer, hb_script_from_string("Math", 4));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    // Invisible characters such as joiners would otherwise count as further glyphs. If nothing
    // else is in the text, no glyph remains and the result is empty.
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    // The features are handed over without conversion, so the two types must agree in layout as
    // well as in size.
    static_assert(sizeof(text::ShapingFeature) == sizeof(hb_feature_t));
    hb_shape(font->hb_font(), buffer, reinterpret_cast<const hb_feature_t*>(q.features.data()),
             static_cast<unsigned>(q.features.size()));

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    if (count == 0)
        return std::optional<MathGlyphFound>();
    if (count > 1)
        return std::unexpected(more_than_one_glyph_error(q.text));
    // The byte offset of the character the glyph came from. Both the covers test and the reported
    // character start there.
    const std::size_t cluster = std::min<std::size_t>(infos[0].cluster, q.text.size());
    // Glyph 0 means the font lacks the character. Either failure goes on to the next font with the
    // same state.
    if (infos[0].codepoint == 0 || !lookup_covers(covered, q.text.substr(cluster)))
        return shape_grapheme_in_families(state);

    const double upem = font->units_per_em();
    MathGlyphFound found{*font, lookup_char_at(q.text, cluster), {}};
    found.glyph.advance_x = Em(lookup_em(positions[0].x_advance, upem));
    found.rise.offset_x = Em(lookup_em(positions[0].x_offset, upem));
    found.rise.advance_y = static_cast<float>(lookup_em(positions[0].y_advance, upem));
    found.rise.offset_y = static_cast<float>(lookup_em(positions[0].y_offset, upem));
    found.glyph.text_end = lookup_range_end(q.text);
    // After shaping, this field holds a glyph index and no longer a character.
    found.glyph.glyph_index = static_cast<std::uint16_t>(infos[0].codepoint);
    return std::optional<MathGlyphFound>(std::move(found));
}

// Takes in the font families on offer and each field of the query. A field added to the query must
// be written here too, or different queries would share a result.
platform::memo::Hash128 lookup_key(const text::FontHost& fonts, const MathGlyphQuery& q)
{
    platform::memo::SipHasher h;
    const platform::memo::Hash128 book = fonts.font_book().families_hash();
    h.write_u64(book.low);
    h.write_u64(book.high);
    h.write_u8(static_cast<std::uint8_t>(q.variant.style));
    h.write_u64(q.variant.weight);
    h.write_u64(q.variant.stretch);
    // The number of entries goes before each list, so that the end of one list cannot be read as
    // the start of the next.
    h.write_u64(q.features.size());
    for (const text::ShapingFeature& f : q.features) {
        h.write_u64(f.tag);
        h.write_u64(f.value);
        h.write_u64(f.start);
        h.write_u64(f.end);
    }
    h.write_str(q.language);
    h.write_u8(q.fallback ? 1 : 0);
    h.write_str(q.text);
    h.write_u64(q.families.size());
    for (std::size_t i = 0; i < q.families.size(); ++i) {
        const text::FontFamily& family = q.families[i];
        h.write_str(family.name);
        if (!family.covers) {
            h.write_u8(0);
        } else if (const foundations::Regex* regex = text::font_family_covers(family)) {
            h.write_u8(1);
            h.write_str(regex->pattern());
        } else {
            // Covers without a pattern accept every character but still need their own mark,
            // because their font is not entered among the used ones.
            h.write_u8(2);
        }
    }
    return h.finish128();
}

} // namespace

diag::HintedString more_than_one_glyph_error(std::string_view text)
{
    return diag::HintedString(utils::SharedText("shaping the text `" + foundations::repr_str(text) +
                                                "` yielded more than one glyph"),
                              {utils::SharedText("please report this as a bug")});
}

MathGlyphResult find_math_glyph(const text::FontHost& fonts, const MathGlyphQuery& query)
{
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, MathGlyphResult>();
    return cache.call(lookup_key(fonts, query), [&]() -> MathGlyphResult {
        // Made only when the result has to be worked out; the buffer is released when the lookup
        // ends.
        LookupState state{fonts, query, {}};
        return shape_grapheme_in_families(state);
    });
}

} // namespace tessary::layout::math
