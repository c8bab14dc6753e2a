// attach_elem.hpp - attach and primes: indices and primes around a math base.
//
// `x_i^2` attaches `i` below and `2` above `x`; `f''` attaches primes at the top right.
// Each of the six places is settable and none by default.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::math {

struct AttachElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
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

// Wraps a base so that its attachments are always shown as scripts.
struct ScriptsElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        static constexpr auto members = std::tuple{foundations::field<&Fields::body, "body">(
            "The base to attach the scripts to.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "ScriptsElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Wraps a base so that its attachments are shown as limits, in inline equations too
// unless `inline` is false.
struct LimitsElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        foundations::Settable<bool> inline_;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The base to attach the limits to.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::inline_, "inline", [] { return true; }>(
                "Whether to also force limits in inline equations.")};
    };
    static constexpr std::string_view debug_name = "LimitsElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The most primes one group holds: layout draws a glyph for each, so a count from a
// script (a loop, a typo of many digits) is held to what any formula can use.
inline constexpr std::int64_t max_prime_count = 256;

struct PrimesElem {
    // The count is at least zero and at most max_prime_count; this reads it.
    static diag::SourceResult<std::int64_t> read_count(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        std::int64_t count;  // how many primes, 0 to max_prime_count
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

// The six places with styles: the element's own, else the innermost set rule, else none.
struct Attachments {
    std::optional<foundations::Content> t, b, tl, bl, tr, br;
};
[[nodiscard]] Attachments get_attachments(const foundations::Content& attach, const foundations::StyleChain& styles);
[[nodiscard]] bool get_limits_inline(const foundations::Content& limits, const foundations::StyleChain& styles);

} // namespace tessary::math
