// selector_repr.cpp - the text form and the debug text of selectors.
#include "tessary/foundations/selectors/selector.hpp"

#include "values/nesting_depth.hpp"

#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <fmt/format.h>

namespace tessary::foundations {

namespace {

// The name of a filtered field as scripts spell it.
std::string_view filter_field_name(const ElementTable& element, std::uint8_t field)
{
    // Tested before the table lookup, so the label's id is never used as an index into `fields`.
    if (field == label_field_id)
        return "label";
    if (field < element.fields.size())
        return element.fields[field].name;
    // An id past the end of the table yields a placeholder instead of an out-of-range read.
    return "?";
}

// The filter as the dictionary a script would pass to `where`, field names in order.
Dictionary filter_dict(const ElementTable& element, const FieldFilters& filters)
{
    Dictionary dict;
    for (std::size_t i = 0; i < filters.size(); ++i)
        dict.insert(Str(filter_field_name(element, filters[i].field)), filters[i].value);
    return dict;
}

// Both halves are padded to 16 hex digits with the high one first, so the number is 32 digits long
// whatever its value; a low half of 10 ends in `000a`.
std::string capability_debug(CapabilityId id) { return fmt::format("Capability({:016x}{:016x})", id.high, id.low); }

} // namespace

// Works by recursion, unlike the comparison and the hash, so every call checks the nesting depth
// before it looks at the selector. Past the limit the nested part becomes `..` and the outer text
// is still completed.
std::string selector_repr(const Selector& s)
{
    detail::NestingDepth depth;
    if (depth.exceeded_for_repr())
        return "..";
    switch (s.kind()) {
    case Selector::Kind::Elem: {
        std::string name(s.element().name);
        if (!s.filter())
            return name;
        return name + ".where" + repr_dict(filter_dict(s.element(), *s.filter()));
    }
    case Selector::Kind::Location: return location_repr(s.location_value());
    case Selector::Kind::Label: return label_repr(s.label_value());
    case Selector::Kind::Regex: return regex_repr(s.regex_value());
    case Selector::Kind::Can: return capability_debug(s.capability());
    case Selector::Kind::Or:
    case Selector::Kind::And: {
        std::vector<std::string> pieces;
        pieces.reserve(s.list().size());
        for (const Selector& item : s.list())
            pieces.push_back(selector_repr(item));
        return (s.kind() == Selector::Kind::Or ? "or" : "and") + repr_paren_list(pieces, false);
    }
    case Selector::Kind::Before:
    case Selector::Kind::After:
        // `inclusive` is written only when false, because true is what the script methods assume
        // when it is left out. An exclusive bound reads `a.before(b, inclusive: false)`, an
        // inclusive one `a.before(b)`.
        return selector_repr(s.inner()) + (s.kind() == Selector::Kind::Before ? ".before(" : ".after(") +
               selector_repr(s.bound()) + (s.inclusive() ? ")" : ", inclusive: false)");
    }
    return {};
}

// Unlike the script form, this shows each filter's numeric field id instead of its name and spells
// out `None` for a missing filter.
std::string selector_debug(const Selector& s)
{
    detail::NestingDepth depth;
    if (depth.exceeded_for_repr())
        return "..";
    // Items go back through selector_debug, so each one passes the depth check too.
    auto list = [](const utils::EcoVec<Selector>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i)
            out += (i > 0 ? ", " : "") + selector_debug(items[i]);
        return out + "]";
    };
    switch (s.kind()) {
    case Selector::Kind::Elem: {
        std::string out = "Elem(" + std::string(s.element().name) + ", ";
        if (!s.filter())
            return out + "None)";
        out += "Some([";
        for (std::size_t i = 0; i < s.filter()->size(); ++i) {
            const FieldFilter& f = (*s.filter())[i];
            // The id is an 8-bit integer, which fmt prints as a number, not as a character; ids 0
            // and 2 give `(0, ...), (2, ...)`.
            out += fmt::format("{}({}, {})", i > 0 ? ", " : "", f.field, value_debug(f.value));
        }
        return out + "]))";
    }
    case Selector::Kind::Location: return "Location(" + location_debug(s.location_value()) + ")";
    case Selector::Kind::Label: return "Label(" + value_debug(Value(s.label_value())) + ")";
    case Selector::Kind::Regex: return "Regex(" + regex_repr(s.regex_value()) + ")";
    case Selector::Kind::Can: return "Can(" + capability_debug(s.capability()) + ")";
    case Selector::Kind::Or: return "Or(" + list(s.list()) + ")";
    case Selector::Kind::And: return "And(" + list(s.list()) + ")";
    case Selector::Kind::Before:
    case Selector::Kind::After:
        // Doubled braces print as single ones. The bound is called `end` for Before and `start`
        // for After, and `inclusive` is printed in both states.
        return fmt::format("{} {{ selector: {}, {}: {}, inclusive: {} }}",
                           s.kind() == Selector::Kind::Before ? "Before" : "After", selector_debug(s.inner()),
                           s.kind() == Selector::Kind::Before ? "end" : "start", selector_debug(s.bound()),
                           s.inclusive());
    }
    return {};
}

} // namespace tessary::foundations
