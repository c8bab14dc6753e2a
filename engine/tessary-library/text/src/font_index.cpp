// font_index.cpp - filing faces in the font book and choosing a family's best face.
#include "tessary/text/font_index.hpp"

#include "tessary/text/font_family_key.hpp"

#include <cassert>
#include <utility>

namespace tessary::text {

FontId FontIndex::push(FontDescription description)
{
    const FontId id{static_cast<std::uint32_t>(m_descriptions.size())};
    // The map and the list grow together, so every id in the map names a description.
    m_families[font_family_key(description.family)].push_back(id);
    m_descriptions.push_back(std::move(description));
    return id;
}

std::span<const FontId> FontIndex::family(std::string_view lower_case_name) const
{
    const auto found = m_families.find(lower_case_name);
    if (found == m_families.end())
        return {};
    return found->second;
}

std::optional<FontId> font_book_select_family(const FontIndex& book, std::string_view lower_case_name,
                                              const FontVariant& wanted)
{
    const std::span<const FontId> faces = book.family(lower_case_name);
    if (faces.empty())
        return std::nullopt;
    if (faces.size() == 1)
        return faces.front();

    FontId best = faces.front();
    FontVariantDistance best_distance = font_variant_distance(book.description(best).variant, wanted);
    for (const FontId id : faces.subspan(1)) {
        const FontVariantDistance distance = font_variant_distance(book.description(id).variant, wanted);
        // Strictly smaller only: on a tie the face added first stays.
        if (distance < best_distance) {
            best = id;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace tessary::text
