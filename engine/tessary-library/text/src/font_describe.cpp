// font_describe.cpp - turning a face's name, OS/2, post and cmap tables into its
// description.
#include "tessary/text/font_describe.hpp"

#include "tessary/text/font_family_name.hpp"
#include "tessary/text/font_name_exceptions.hpp"

#include "font_bytes.hpp"
#include "font_cmap.hpp"

#include <algorithm>
#include <array>

namespace tessary::text {

namespace {

constexpr std::uint16_t family_name_id = 1;
constexpr std::uint16_t full_name_id = 4;
constexpr std::uint16_t postscript_name_id = 6;

// Fields of the OS/2 table (offsets in bytes from its start).
constexpr std::size_t os2_version = 0;
constexpr std::size_t os2_weight_class = 4;
constexpr std::size_t os2_width_class = 6;
constexpr std::size_t os2_panose = 32;     // ten bytes: family kind, serif style, ...
constexpr std::size_t os2_fs_selection = 62;
constexpr std::uint16_t fs_selection_italic = 1 << 0;
constexpr std::uint16_t fs_selection_oblique = 1 << 9; // defined from table version 4 on

// The post table's isFixedPitch field.
constexpr std::size_t post_fixed_pitch = 12;

FontStyle style_of(const detail::FontBytes* os2, const std::optional<std::string>& full_name)
{
    std::string name = full_name.value_or("");
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');

    const std::optional<std::uint16_t> selection = os2 ? os2->u16(os2_fs_selection) : std::nullopt;
    const std::optional<std::uint16_t> version = os2 ? os2->u16(os2_version) : std::nullopt;
    const bool italic = (selection && (*selection & fs_selection_italic) != 0) || name.contains("italic");
    if (italic)
        return FontStyle::Italic;
    const bool oblique_bit = selection && version && *version >= 4 && (*selection & fs_selection_oblique) != 0;
    if (oblique_bit || name.contains("oblique") || name.contains("slanted"))
        return FontStyle::Oblique;
    return FontStyle::Normal;
}

std::uint16_t weight_of(const detail::FontBytes* os2)
{
    if (!os2)
        return 400;
    // A table too short for the field counts as weight 0.
    const std::uint16_t weight = os2->u16(os2_weight_class).value_or(0);
    return std::clamp<std::uint16_t>(weight, 100, 900);
}

std::uint16_t stretch_of(const detail::FontBytes* os2)
{
    // usWidthClass 1 (ultra-condensed, 50 %) to 9 (ultra-expanded, 200 %).
    constexpr std::array<std::uint16_t, 9> by_class = {500, 625, 750, 875, 1000, 1125, 1250, 1500, 2000};
    const std::optional<std::uint16_t> width_class = os2 ? os2->u16(os2_width_class) : std::nullopt;
    if (!width_class || *width_class < 1 || *width_class > 9)
        return 1000;
    return by_class[*width_class - 1];
}

FontTraits traits_of(const FontFace& face, const detail::FontBytes* os2)
{
    FontTraits traits;
    if (const auto post = face.table("post")) {
        const auto fixed_pitch = detail::FontBytes(*post).u32(post_fixed_pitch);
        if (fixed_pitch && *fixed_pitch != 0)
            traits.bits |= FontTraits::monospace;
    }
    if (face.table("MATH"))
        traits.bits |= FontTraits::math;
    if (face.table("fvar"))
        traits.bits |= FontTraits::variable;
    // PANOSE family kind 2 is Latin text; serif styles 2 (cove) to 10 (triangle) have
    // serifs, 11 and up are the sans serif styles. The table must reach byte 44, where
    // the first Unicode range field begins.
    if (os2 && os2->size() >= 45) {
        const auto kind = os2->u8(os2_panose);
        const auto serif_style = os2->u8(os2_panose + 1);
        if (kind == 2 && serif_style && *serif_style >= 2 && *serif_style <= 10)
            traits.bits |= FontTraits::serif;
    }
    return traits;
}

} // namespace

CodepointRuns font_face_coverage(const FontFace& face)
{
    const auto cmap = face.table("cmap");
    return cmap ? detail::unicode_cmap_coverage(*cmap) : CodepointRuns();
}

std::optional<FontDescription> describe_font_face(const FontFace& face, FaceCoverage coverage)
{
    const std::optional<std::string> postscript_name = font_face_name(face, postscript_name_id);
    const FontNameException* exception = postscript_name ? find_font_name_exception(*postscript_name) : nullptr;

    FontDescription description;
    if (exception && exception->family)
        description.family = std::string(*exception->family);
    else {
        const std::optional<std::string> family = font_face_name(face, family_name_id);
        if (!family)
            return std::nullopt;
        description.family = trim_family_style_words(*family);
        // A name of white space and dots only would file the face under the empty name.
        if (description.family.empty())
            return std::nullopt;
    }

    const std::optional<std::span<const std::uint8_t>> os2_table = face.table("OS/2");
    const std::optional<detail::FontBytes> os2 =
        os2_table ? std::optional<detail::FontBytes>(*os2_table) : std::nullopt;
    const detail::FontBytes* os2_view = os2 ? &*os2 : nullptr;

    if (exception && exception->style)
        description.variant.style = *exception->style;
    else
        description.variant.style = style_of(os2_view, font_face_name(face, full_name_id));
    description.variant.weight = exception && exception->weight ? *exception->weight : weight_of(os2_view);
    description.variant.stretch = exception && exception->stretch ? *exception->stretch : stretch_of(os2_view);
    description.traits = traits_of(face, os2_view);
    if (coverage == FaceCoverage::Read)
        description.coverage = font_face_coverage(face);
    return description;
}

std::optional<FontDescription> describe_font_data(std::span<const std::uint8_t> data, std::uint32_t index)
{
    const std::optional<FontFace> face = FontFace::parse(data, index);
    if (!face)
        return std::nullopt;
    return describe_font_face(*face);
}

} // namespace tessary::text
