// enum_numbers.cpp - the numbers and labels of numbered list items.
#include "tessary/model_core/enum_numbers.hpp"

#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <limits>

namespace tessary::model {

namespace fnd = tessary::foundations;

std::vector<std::uint64_t> enum_item_numbers(std::span<const std::optional<std::uint64_t>> given,
                                             std::optional<std::uint64_t> start, bool reversed)
{
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t running = start ? *start : (reversed ? given.size() : 1);
    std::vector<std::uint64_t> numbers;
    numbers.reserve(given.size());
    for (const auto& own : given) {
        const std::uint64_t number = own.value_or(running);
        numbers.push_back(number);
        if (reversed)
            running = number == 0 ? 0 : number - 1;
        else
            running = number == largest ? largest : number + 1;
    }
    return numbers;
}

diag::SourceResult<fnd::Content> enum_item_label(fnd::EngineContext& engine, const Numbering& numbering, bool full,
                                                 std::span<const std::uint64_t> parents, std::uint64_t number)
{
    if (full) {
        std::vector<std::uint64_t> all(parents.begin(), parents.end());
        all.push_back(number);
        return fnd::value_display_content(TESSARY_TRY(numbering_apply(engine, numbering, all)));
    }
    if (numbering.kind() == Numbering::Kind::Func) {
        const std::uint64_t one[] = {number};
        return fnd::value_display_content(TESSARY_TRY(numbering_apply(engine, numbering, one)));
    }
    return fnd::content_text(numbering_pattern_apply_kth(numbering.pattern(), parents.size(), number));
}

} // namespace tessary::model

namespace tessary::foundations {

Value FieldTraits<model::EnumParentNumbers>::to_value(const model::EnumParentNumbers& p)
{
    // A saturated count is past the integers; it reads as a float.
    constexpr auto largest_int = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    Array out;
    for (std::uint64_t n : p.numbers)
        out.push(n > largest_int ? Value(static_cast<double>(n)) : Value(static_cast<std::int64_t>(n)));
    return Value(std::move(out));
}

void FieldTraits<model::EnumParentNumbers>::hash(platform::memo::SipHasher& h, const model::EnumParentNumbers& p)
{
    h.write_u64(p.numbers.size());
    for (std::uint64_t n : p.numbers)
        h.write_u64(n);
}

void FieldTraits<model::EnumParentNumbers>::debug(std::string& out, const model::EnumParentNumbers& p)
{
    out += '[';
    for (std::size_t i = 0; i < p.numbers.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += std::to_string(p.numbers[i]);
    }
    out += ']';
}

} // namespace tessary::foundations
