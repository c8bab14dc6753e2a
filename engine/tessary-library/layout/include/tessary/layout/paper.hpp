// paper.hpp - Paper: a named paper size for the `paper` of pages, in millimetres.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

#include <span>
#include <string_view>

namespace tessary::layout {

struct Paper {
    std::string_view name; // as written in markup, case and accents included
    double width_mm;       // ten sizes (cards, "uk-brief", "us-ledger", slides...) are landscape
    double height_mm;

    friend constexpr bool operator==(const Paper&, const Paper&) = default;
};

// Every named size, in the order in which a failure lists them.
[[nodiscard]] std::span<const Paper> papers() noexcept;

// The paper of that exact name; null for any other text.
[[nodiscard]] const Paper* paper_named(std::string_view name) noexcept;

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct Cast<layout::Paper> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) && layout::paper_named(v.as_str().view()) != nullptr;
    }
    [[nodiscard]] static diag::HintedResult<layout::Paper> cast(Value v)
    {
        return *layout::paper_named(v.as_str().view());
    }
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
