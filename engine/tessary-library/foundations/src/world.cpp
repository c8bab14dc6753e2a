// world.cpp - the default source of a file: its bytes parsed, when they are UTF-8.
#include "tessary/foundations/world.hpp"

#include "tessary/foundations/bytes_to_str.hpp"

namespace tessary::foundations {

std::optional<syntax::Source> World::source(syntax::FileId id) const
{
    auto bytes = file(id);
    if (!bytes)
        return std::nullopt;
    auto text = bytes_to_str(*bytes);
    if (!text)
        return std::nullopt;
    return syntax::Source::make(id, std::string(text->view()));
}

} // namespace tessary::foundations
