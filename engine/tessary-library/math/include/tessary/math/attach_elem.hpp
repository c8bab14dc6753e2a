// attach_elem.hpp - attach and primes: indices and primes around a math base.
//
// `x_i^2` attaches `i` below and `2` above `x`; `f''` attaches primes at the top right.
// Each of the six places is settable and none by default.
#pragma once

#include "tessary/foundations/element_record.hpp"

namespace tessary::math {

struct AttachElem {
    struct Fields {
        foundations::Content base;
        foundations::Settable<foundations::Content> t;   // top
        foundations::Settable<foundations::Content> b;   // bottom
        foundations::Settable<foundations::Content> tl;  // top left
        foundations::Settable<foundations::Content> bl;  // bottom left
        foundations::Settable<foundations::Content> tr;  // top right
        foundations::Settable<foundations::Content> br;  // bottom right
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"base", &Fields::base}, foundations::FieldMember{"t", &Fields::t},
            foundations::FieldMember{"b", &Fields::b},       foundations::FieldMember{"tl", &Fields::tl},
            foundations::FieldMember{"bl", &Fields::bl},     foundations::FieldMember{"tr", &Fields::tr},
            foundations::FieldMember{"br", &Fields::br}};
    };
    static constexpr std::string_view debug_name = "AttachElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct PrimesElem {
    // The count is positive; this reads it.
    static diag::SourceResult<std::int64_t> read_count(foundations::Arguments& args);
    struct Fields {
        std::int64_t count;  // how many primes, at least 1
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::count, "count", &read_count>(
                "The number of grouped primes.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "PrimesElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The attachments markup writes: above, at the top right, below; the left ones and the
// bottom right stay unset.
struct MarkupAttachments {
    std::optional<foundations::Content> t;
    std::optional<foundations::Content> tr;
    std::optional<foundations::Content> b;
};

[[nodiscard]] foundations::Content content_attach(foundations::Content base, MarkupAttachments attachments);
[[nodiscard]] foundations::Content content_primes(std::int64_t count);

} // namespace tessary::math
