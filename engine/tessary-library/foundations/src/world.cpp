// world.cpp - the default source of a file: its bytes parsed, when they are UTF-8.
#include "tessary/foundations/world.hpp"

#include <unicode/utf8.h>

namespace tessary::foundations {

std::optional<syntax::Source> World::source(syntax::FileId id) const
{
    auto bytes = file(id);
    if (!bytes)
        return std::nullopt;
    auto view = bytes->view();
    const auto* data = reinterpret_cast<const char*>(view.data());
    std::int32_t length = static_cast<std::int32_t>(view.size());
    if (view.size() != static_cast<std::size_t>(length))
        return std::nullopt;
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0)
            return std::nullopt;
    }
    return syntax::Source::make(id, std::string(data, view.size()));
}

} // namespace tessary::foundations
