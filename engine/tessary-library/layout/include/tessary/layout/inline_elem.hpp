// inline_elem.hpp - inline: an inline-level container whose items a callback produces at
// layout time, so that they may break across lines (an inline equation).
//
// The engine makes it; scripts cannot. Realization counts it as inline content, so it
// joins the paragraph around it.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::layout {

// The function that lays the captured content out as inline items; inline layout
// defines it. Two callbacks are the same when they name the same layouter.
struct InlineLayouter;

struct InlineCallback {
    foundations::Content captured;
    const InlineLayouter* f = nullptr;
};

struct InlineElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        InlineCallback body;  // not a field of the table: scripts never see it
        static constexpr auto members = std::tuple{foundations::internal<&Fields::body, "body">()};
    };
    static constexpr std::string_view debug_name = "InlineElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// An inline element that lays `captured` out with `f` (detached span).
[[nodiscard]] foundations::Content content_inline(foundations::Content captured, const InlineLayouter& f);

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct FieldTraits<layout::InlineCallback> {
    [[nodiscard]] static bool equal(const layout::InlineCallback& a, const layout::InlineCallback& b)
    {
        return a.f == b.f && content_equal(a.captured, b.captured);
    }
    static void hash(platform::memo::SipHasher& h, const layout::InlineCallback& c)
    {
        content_hash(h, c.captured);
        h.write_u64(reinterpret_cast<std::uintptr_t>(c.f));
    }
    static void debug(std::string& out, const layout::InlineCallback& c)
    {
        out += "InlineCallback { captured: " + element_debug_text(c.captured) + ", f: .. }";
    }
};

} // namespace tessary::foundations
