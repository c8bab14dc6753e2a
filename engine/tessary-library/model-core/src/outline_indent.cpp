// outline_indent.cpp - the cast of an outline's indent.
#include "tessary/model_core/outline_indent.hpp"

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

diag::HintedResult<OutlineIndent> outline_indent_from_value(fnd::Value value)
{
    using K = fnd::ValueKind;
    if (fnd::Cast<layout::Rel>::is(value))
        return OutlineIndent(TESSARY_TRY(fnd::Cast<layout::Rel>::cast(std::move(value))));
    if (value.is(K::Function) || value.is(K::Symbol) || value.is(K::Type))
        return OutlineIndent(TESSARY_TRY(fnd::func_from_value(std::move(value))));
    return std::unexpected(fnd::cast_info_error(
        fnd::cast_info_union({fnd::CastSpec::of_kind(K::Relative), fnd::CastSpec::of_kind(K::Function)}), value));
}

} // namespace tessary::model
