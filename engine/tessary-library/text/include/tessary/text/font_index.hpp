// font_index.hpp - FontIndex: the font book, one description per available face, and the
// choice of a family's best face for a requested variant.
//
// The world fills the book once before a compilation; afterwards it is only read, so
// layout threads share it without locks.
#pragma once

#include "tessary/text/font_description.hpp"
#include "tessary/text/font_variant.hpp"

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
    // were added; empty for an unknown name.
    [[nodiscard]] std::span<const FontId> family(std::string_view lower_case_name) const;

    // The lower-case family names, ordered as byte strings (a shorter name first on a
    // common prefix), each with its faces.
    [[nodiscard]] const std::map<std::string, std::vector<FontId>, std::less<>>& families() const noexcept
    {
        return m_families;
    }

private:
    std::vector<FontDescription> m_descriptions;
    std::map<std::string, std::vector<FontId>, std::less<>> m_families;
};

// The best face of a family for `wanted`, or none when the book has no such family. The
// name must already be lower case (font family values store their names so): a name
// in any other case finds nothing. The best face has the smallest variant distance; on
// a tie the face added first wins.
[[nodiscard]] std::optional<FontId> font_book_select_family(const FontIndex& book, std::string_view lower_case_name,
                                                            const FontVariant& wanted);

} // namespace tessary::text
