// code.cpp - literals, operators, code blocks, set and show rules.
#include "code_helpers.hpp"

#include "tessary/foundations/value.hpp"
#include "tessary/layout/length.hpp"

#include <fmt/format.h>

#include <cmath>

namespace tessary::eval {

utils::SharedText missing_method_message(std::string_view type_name, std::string_view method)
{
    return fmt::format("type {} has no method `{}`", type_name, method);
}

foundations::Value eval_numeric(syntax::ast::Numeric numeric)
{
    using syntax::ast::Unit;
    auto [number, unit] = numeric.get();
    auto amount = [](double raw) { return std::isnan(raw) ? 0.0 : raw; };
    auto length = [&](double per_unit) {
        return foundations::Value(layout::Length{layout::AbsLength::raw(amount(number * per_unit)), {}});
    };
    switch (unit) {
    case Unit::Pt: return length(127.0);
    case Unit::Mm: return length(360.0);
    case Unit::Cm: return length(3600.0);
    case Unit::In: return length(9144.0);
    case Unit::Em: return foundations::Value(layout::Length{{}, layout::Em(amount(number))});
    case Unit::Rad: return foundations::Value(layout::Angle{amount(number)});
    case Unit::Deg: return foundations::Value(layout::Angle{amount(number * 0.017453292519943295)});
    case Unit::Percent: return foundations::Value(layout::Ratio{amount(number / 100.0)});
    case Unit::Fr: break;
    }
    return foundations::Value(layout::Fr{amount(number)});
}

} // namespace tessary::eval
