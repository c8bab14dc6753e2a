// enum_numbers.hpp - how the items of a numbered list are numbered and labelled.
//
// The count starts at `start`, else at 1 (at the number of items when reversed), and
// goes up by one per item (down when reversed, stopping at 0, and up stopping at the
// largest count). An item with a number of its own takes it, and the count goes on from
// there. A nested list's items see the numbers of the items around them, outermost first.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/numbering.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessary::model {

// The numbers of items whose own numbers are `given` (none: follows the count).
[[nodiscard]] std::vector<std::uint64_t> enum_item_numbers(std::span<const std::optional<std::uint64_t>> given,
                                                           std::optional<std::uint64_t> start, bool reversed);

// An item's label: with `full`, the numbering applied to the parents' numbers and
// `number`; else a function called with `number` alone, or a pattern showing `number` with
// its piece for the nesting level (the count of parents).
[[nodiscard]] diag::SourceResult<foundations::Content> enum_item_label(foundations::EngineContext& engine,
                                                                      const Numbering& numbering, bool full,
                                                                      std::span<const std::uint64_t> parents,
                                                                      std::uint64_t number);

// The numbers of the items a numbered list is nested in, outermost first.
struct EnumParentNumbers {
    std::vector<std::uint64_t> numbers;
    friend bool operator==(const EnumParentNumbers&, const EnumParentNumbers&) = default;
};

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::EnumParentNumbers> {
    [[nodiscard]] static Value to_value(const model::EnumParentNumbers& p);
    [[nodiscard]] static bool equal(const model::EnumParentNumbers& a, const model::EnumParentNumbers& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const model::EnumParentNumbers& p);
    static void debug(std::string& out, const model::EnumParentNumbers& p);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Array); }
};

} // namespace tessary::foundations
