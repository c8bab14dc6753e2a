// font_host.hpp - FontHost: where text layout gets its fonts, the book to choose faces
// from and the faces loaded by their place in it. A compile's host lends its own; tests
// lend a book of files.
#pragma once

#include "tessary/text/font.hpp"
#include "tessary/text/font_index.hpp"

#include <optional>

namespace tessary::text {

class FontHost {
public:
    virtual ~FontHost() = default;
    [[nodiscard]] virtual const FontIndex& font_book() const = 0;
    // None when the face cannot be loaded.
    [[nodiscard]] virtual std::optional<Font> font(FontId id) const = 0;
};

} // namespace tessary::text
