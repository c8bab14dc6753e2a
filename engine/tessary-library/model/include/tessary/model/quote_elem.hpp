// quote_elem.hpp - quote: a quotation, inline or as a block, with an attribution.
//
// An inline quote gets quotation marks, a block quote none unless `quotes` asks for them;
// the marks are those of the text language, double for the outermost quote and single
// for one inside it, alternating with depth. A block quote is indented by 1em on both
// sides with room above and below.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/label.hpp"

#include <optional>
#include <variant>

namespace tessary::model {

// Who is quoted: content, or the label of (for example) a bibliography entry.
struct QuoteAttribution {
    std::variant<foundations::Content, foundations::Label> value;
};

struct QuoteElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> block;
        foundations::Settable<foundations::Smart<bool>> quotes;
        foundations::Settable<std::optional<QuoteAttribution>> attribution;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::block, "block", []() -> bool { return false; }>(
                "Whether this is a block quote, set apart from the text."),
            foundations::settable<&Fields::quotes, "quotes", [] { return foundations::Smart<bool>{}; }>(
                "Whether to add quotation marks; auto: for an inline quote only."),
            foundations::settable<&Fields::attribution, "attribution", 
                []() -> std::optional<QuoteAttribution> { return std::nullopt; }>(
                "Who or what is quoted: content, or a label to cite."),
            foundations::field<&Fields::body, "body">(
                "The quoted content.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "QuoteElem";
    // The style-only nesting depth, summed along the chain; no field of the table.
    static constexpr std::uint8_t depth_field = 4;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Whether the quote is a block, and whether it gets marks: `quotes`, where auto means
// only an inline quote does.
[[nodiscard]] bool quote_is_block(const foundations::Content& quote, const foundations::StyleChain& styles);
[[nodiscard]] bool quote_has_marks(const foundations::Content& quote, const foundations::StyleChain& styles);
[[nodiscard]] std::optional<QuoteAttribution> get_quote_attribution(const foundations::Content& quote,
                                                                    const foundations::StyleChain& styles);

// How many quotes enclose the place of `styles`.
[[nodiscard]] std::uint64_t quote_depth(const foundations::StyleChain& styles);

// The body between the marks of its depth, styled one quote deeper.
[[nodiscard]] foundations::Content show_quote(foundations::Content body, const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::QuoteAttribution> {
    [[nodiscard]] static Value to_value(const model::QuoteAttribution& a);
    [[nodiscard]] static bool equal(const model::QuoteAttribution& a, const model::QuoteAttribution& b);
    static void hash(platform::memo::SipHasher& h, const model::QuoteAttribution& a);
    static void debug(std::string& out, const model::QuoteAttribution& a);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<model::QuoteAttribution> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<model::QuoteAttribution> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::QuoteAttribution>::describe(); }
};

} // namespace tessary::foundations
