// position_dict.cpp - reading a Position from a dictionary.
#include "tessary/introspection/position_dict.hpp"

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/casts/int_casts.hpp"

#include <string_view>

namespace tessary::introspection {

namespace fnd = tessary::foundations;

namespace {

// Turns a dictionary with a page and two coordinates into a Position. The keys are taken one by
// one from a local dictionary, each cast to its type, and the first failure ends the reading. This
// list names the full set of keys for the closing check, so it has to match the keys read below.
constexpr std::string_view position_keys[] = {"page", "x", "y"};

template <typename T>
diag::HintedResult<T> take(fnd::Dictionary& dict, std::string_view key)
{
    auto value = fnd::dict_extract(dict, key);
    if (!value)
        return std::unexpected(diag::HintedString(value.error()));
    // The value is cast only after the key was found, so a missing key and a value of the wrong
    // type give different errors.
    return fnd::cast_value<T>(std::move(*value));
}

// A coordinate on the page: a length without a part in em, which no font size resolves here.
diag::HintedResult<layout::AbsLength> take_coordinate(fnd::Dictionary& dict, std::string_view key)
{
    layout::Length length = TESSARY_TRY(take<layout::Length>(dict, key));
    // A length such as 2pt + 1em is refused, while an em part of exactly zero passes.
    if (length.em.get() != 0.0)
        return std::unexpected(diag::HintedString(fnd::Str("position coordinates must be absolute lengths")));
    return length.abs;
}

} // namespace

diag::HintedResult<Position> position_from_dict(fnd::Value value)
{
    if (!value.is(fnd::ValueKind::Dictionary))
        return std::unexpected(fnd::cast_mismatch<fnd::Dictionary>(value));
    fnd::Dictionary dict = value.as_dict();
    const fnd::PositiveCount page = TESSARY_TRY(take<fnd::PositiveCount>(dict, "page"));
    const layout::AbsLength x = TESSARY_TRY(take_coordinate(dict, "x"));
    const layout::AbsLength y = TESSARY_TRY(take_coordinate(dict, "y"));
    // Has to come last: the three known keys are dealt with by then, so the check concerns only
    // what else the dictionary holds.
    if (auto finished = fnd::dict_finish(dict, position_keys); !finished)
        return std::unexpected(diag::HintedString(finished.error()));
    return Position{page.value, layout::Point{x, y}};
}

} // namespace tessary::introspection
