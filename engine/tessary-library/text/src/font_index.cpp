// font_index.cpp - filing faces in the font book and choosing a family's best face.
#include "tessary/text/font_index.hpp"

#include "platform/memo/sip_hasher.hpp"

#include "tessary/text/font_family_key.hpp"

#include <cassert>
#include <utility>

namespace tessary::text {

std::optional<std::string_view> font_stand_in_for(std::string_view lower_case_family) noexcept
{
    // The engine's default text and math families are not packaged; these close
    // relatives are, and documents that name the defaults find them without a warning.
    // The program's EB Garamond is its 12-point optical size, which names its family
    // after that size.
    static constexpr std::pair<std::string_view, std::string_view> stand_ins[] = {
        {"linux libertine o", "libertinus serif"},
        {"latin modern math", "new computer modern math"},
        {"eb garamond 12", "eb garamond"},
    };
    for (const auto& [stand_in, family] : stand_ins)
        if (stand_in == lower_case_family)
            return family;
    return std::nullopt;
}

const CodepointRuns& FaceCoverageSource::get() const
{
    std::call_once(m_once, [this] {
        m_runs = m_read();
        m_done.store(true, std::memory_order_release);
    });
    return m_runs;
}

FontId FontIndex::push(FontDescription description, std::shared_ptr<const FaceCoverageSource> coverage)
{
    description.coverage = {};
    const FontId id = push(std::move(description));
    m_coverage_sources[id.index] = std::move(coverage);
    return id;
}

FontId FontIndex::push_from(const FontIndex& other, FontId id)
{
    const FontId added = push(other.description(id));
    m_coverage_sources[added.index] = other.m_coverage_sources.at(id.index);
    return added;
}

const CodepointRuns& FontIndex::coverage(FontId id) const
{
    const auto& source = m_coverage_sources.at(id.index);
    return source ? source->get() : m_descriptions[id.index].coverage;
}

const CodepointRuns* FontIndex::coverage_if_known(FontId id) const
{
    const auto& source = m_coverage_sources.at(id.index);
    return source ? source->read_already() : &m_descriptions[id.index].coverage;
}

bool FontIndex::lists(FontId id, const FontDescription& loaded) const
{
    const FontDescription& listed = description(id);
    if (listed.family != loaded.family || listed.variant != loaded.variant || listed.traits != loaded.traits)
        return false;
    const CodepointRuns* coverage = coverage_if_known(id);
    return coverage == nullptr || *coverage == loaded.coverage;
}

FontId FontIndex::push(FontDescription description)
{
    const FontId id{static_cast<std::uint32_t>(m_descriptions.size())};
    // The maps and the list grow together, so every id in a map names a description.
    std::string key = font_family_key(description.family);
    if (const auto replaced = font_stand_in_for(key))
        m_stand_ins[std::string(*replaced)].push_back(id);
    platform::memo::SipHasher hasher;
    hasher.write_u64(m_hash.low);
    hasher.write_u64(m_hash.high);
    hasher.write_str(key);
    hasher.write_u64(static_cast<std::uint64_t>(description.variant.style));
    hasher.write_u64(description.variant.weight);
    hasher.write_u64(description.variant.stretch);
    hasher.write_u64(description.traits.bits);
    m_hash = hasher.finish128();
    m_coverage_sources.emplace_back();
    m_families[std::move(key)].push_back(id);
    m_descriptions.push_back(std::move(description));
    return id;
}

std::span<const FontId> FontIndex::family(std::string_view lower_case_name) const
{
    if (const auto found = m_families.find(lower_case_name); found != m_families.end())
        return found->second;
    if (const auto found = m_stand_ins.find(lower_case_name); found != m_stand_ins.end())
        return found->second;
    return {};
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
