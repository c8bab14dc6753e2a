// font_index.hpp - FontIndex: the font book, one description per available face, and the
// choice of a family's best face for a requested variant.
//
// The world fills the book once before a compilation; afterwards it is only read, so
// layout threads share it without locks.
#pragma once

#include "tessary/text/font_description.hpp"
#include "tessary/text/font_variant.hpp"

#include "platform/memo/hash128.hpp"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::text {

// A face's position in the book: the number of faces added before it.
struct FontId {
    std::uint32_t index = 0;

    friend constexpr auto operator<=>(FontId, FontId) = default;
};

class FontIndex {
public:
    // Adds one face; its id is the number of faces before it. The family is filed under
    // its full Unicode lower-case form.
    FontId push(FontDescription description);

    [[nodiscard]] std::span<const FontDescription> descriptions() const noexcept { return m_descriptions; }
    [[nodiscard]] const FontDescription& description(FontId id) const { return m_descriptions.at(id.index); }

    // The faces filed under a lower-case family name (exact bytes), in the order they
    // were added; empty for an unknown name. A family the engine names but that is not
    // packaged ("libertinus serif", "new computer modern math") has the faces of its
    // stand-in while the book holds none of its own (see font_stand_in_for).
    [[nodiscard]] std::span<const FontId> family(std::string_view lower_case_name) const;

    // What the book answers about families, as a hash over the faces in the order they
    // were added (family, variant, traits): a cached result that looked families up is
    // reused only under a book with the same hash.
    [[nodiscard]] platform::memo::Hash128 families_hash() const noexcept { return m_hash; }

    // The lower-case family names, ordered as byte strings (a shorter name first on a
    // common prefix), each with its faces.
    [[nodiscard]] const std::map<std::string, std::vector<FontId>, std::less<>>& families() const noexcept
    {
        return m_families;
    }

private:
    std::vector<FontDescription> m_descriptions;
    std::map<std::string, std::vector<FontId>, std::less<>> m_families;
    // The faces of stand-in families, filed under the name they stand in for.
    std::map<std::string, std::vector<FontId>, std::less<>> m_stand_ins;
    platform::memo::Hash128 m_hash;
};

// The lower-case family that faces of a stand-in family also serve: Linux Libertine O
// for "libertinus serif", Latin Modern Math for "new computer modern math". None for
// any other family.
[[nodiscard]] std::optional<std::string_view> font_stand_in_for(std::string_view lower_case_family) noexcept;

// The best face of a family for `wanted`, or none when the book has no such family. The
// name must already be lower case (font family values store their names so): a name
// in any other case finds nothing. The best face has the smallest variant distance; on
// a tie the face added first wins.
[[nodiscard]] std::optional<FontId> font_book_select_family(const FontIndex& book, std::string_view lower_case_name,
                                                            const FontVariant& wanted);

} // namespace tessary::text
