// matrix.hpp - mat, vec and cases: content in a grid between delimiters.
// (The field traits of a horizontal alignment come with the paragraph line's header.)
//
// `mat` arranges rows and columns, `vec` a column, `cases` a case distinction with one
// delimiter. The three share the delimiter pair with its cast, the horizontal alignment
// and the default gaps. A matrix may be augmented with lines between its rows and
// columns (Augment); the augmentation folds across set rules.
#pragma once

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/visualize/stroke_field.hpp"

#include <array>
#include <optional>
#include <vector>

namespace tessary::math {

// An opening and a closing delimiter; an absent side draws none.
struct DelimiterPair {
    std::optional<char32_t> open;
    std::optional<char32_t> close;
    friend bool operator==(const DelimiterPair&, const DelimiterPair&) = default;
};

// The lines of an augmented matrix: after the k-th row (hline) or column (vline),
// negative offsets counting from the end, drawn with the stroke (auto: layout's default).
struct Augment {
    std::vector<std::int64_t> hline;
    std::vector<std::int64_t> vline;
    foundations::Smart<visualize::StrokeValue> stroke;
    friend bool operator==(const Augment&, const Augment&) = default;
};

// The augmentation of an inner set rule over an outer one: the inner lines, and the
// inner stroke merged part by part over the outer one. When either is absent, the inner.
[[nodiscard]] std::optional<Augment> augment_fold(std::optional<Augment> inner, std::optional<Augment> outer);

// Three 2D vectors kept in one of three kinds: none (three zero vectors), negated (the
// stored vectors with their signs flipped) or plain (the stored vectors).
struct VectorTriple {
    enum class Kind : std::uint8_t { Zero, Negated, Plain };
    Kind kind = Kind::Zero;
    std::array<layout::Point, 3> stored{};
};
[[nodiscard]] std::array<layout::Point, 3> vector_triple_resolve(const VectorTriple& record) noexcept;

inline layout::Rel math_gap_default() { return layout::Rel{layout::Ratio{0.0}, layout::Length{{}, layout::Em(0.2)}}; }

struct MatElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<DelimiterPair> delim;
        foundations::Settable<layout::HAlignment> align;
        foundations::Settable<std::optional<Augment>> augment;  // unset, none or lines
        foundations::Settable<layout::Rel> row_gap;
        foundations::Settable<layout::Rel> column_gap;
        std::vector<std::vector<foundations::Content>> rows;  // rectangular
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::delim, "delim", [] { return DelimiterPair{U'(', U')'}; }>(
                "The delimiter to use."),
            foundations::settable<&Fields::align, "align", [] { return layout::HAlignment::Center; }>(
                "The horizontal alignment that each cell should have."),
            foundations::settable<&Fields::augment, "augment", [] { return std::optional<Augment>(); }>(
                "Draws augmentation lines in a matrix."),
            foundations::style_only<layout::Rel, "gap", [] { return layout::Rel{}; }>(
                "The gap between rows and columns: a shorthand that sets both."),
            foundations::settable<&Fields::row_gap, "row-gap", &math_gap_default>("The gap between rows."),
            foundations::settable<&Fields::column_gap, "column-gap",
                                  [] { return layout::Rel{layout::Ratio{0.0}, layout::Length{{}, layout::Em(0.5)}}; }>(
                "The gap between columns."),
            foundations::field<&Fields::rows, "rows">(
                "An array of arrays with the rows of the matrix.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "MatElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct VecElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<DelimiterPair> delim;
        foundations::Settable<layout::HAlignment> align;
        foundations::Settable<layout::Rel> gap;
        std::vector<foundations::Content> children;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::delim, "delim", [] { return DelimiterPair{U'(', U')'}; }>(
                "The delimiter to use."),
            foundations::settable<&Fields::align, "align", [] { return layout::HAlignment::Center; }>(
                "The horizontal alignment that each element should have."),
            foundations::settable<&Fields::gap, "gap", &math_gap_default>("The gap between elements."),
            foundations::field<&Fields::children, "children">(
                "The elements of the vector.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "VecElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct CasesElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<DelimiterPair> delim;
        foundations::Settable<bool> reverse;
        foundations::Settable<layout::Rel> gap;
        std::vector<foundations::Content> children;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::delim, "delim", [] { return DelimiterPair{U'{', U'}'}; }>(
                "The delimiter to use."),
            foundations::settable<&Fields::reverse, "reverse", [] { return false; }>(
                "Whether the direction of cases should be reversed."),
            foundations::settable<&Fields::gap, "gap", &math_gap_default>("The gap between branches."),
            foundations::field<&Fields::children, "children">(
                "The branches of the case distinction.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "CasesElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// What math layout reads of the three, each field the element's own, else the innermost
// set rule's (folded for the augmentation), else its default.
struct MatSettings {
    DelimiterPair delim;
    layout::HAlignment align = layout::HAlignment::Center;
    std::optional<Augment> augment;
    layout::Rel row_gap;
    layout::Rel column_gap;
};
struct VecSettings {
    DelimiterPair delim;
    layout::HAlignment align = layout::HAlignment::Center;
    layout::Rel gap;
};
struct CasesSettings {
    DelimiterPair delim;
    bool reverse = false;
    layout::Rel gap;
};
[[nodiscard]] MatSettings get_mat_settings(const foundations::Content& mat, const foundations::StyleChain& styles);
[[nodiscard]] VecSettings get_vec_settings(const foundations::Content& vec, const foundations::StyleChain& styles);
[[nodiscard]] CasesSettings get_cases_settings(const foundations::Content& cases, const foundations::StyleChain& styles);

} // namespace tessary::math

namespace tessary::foundations {

template <>
struct Cast<math::DelimiterPair> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<math::DelimiterPair> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<math::DelimiterPair> {
    [[nodiscard]] static Value to_value(const math::DelimiterPair& d);
    [[nodiscard]] static bool equal(const math::DelimiterPair& a, const math::DelimiterPair& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const math::DelimiterPair& d);
    static void debug(std::string& out, const math::DelimiterPair& d);
    [[nodiscard]] static CastSpec describe() { return Cast<math::DelimiterPair>::describe(); }
};

template <>
struct Cast<math::Augment> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Int) || v.is(ValueKind::Dictionary);
    }
    [[nodiscard]] static diag::HintedResult<math::Augment> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<math::Augment> {
    [[nodiscard]] static Value to_value(const math::Augment& a);
    [[nodiscard]] static bool equal(const math::Augment& a, const math::Augment& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const math::Augment& a);
    static void debug(std::string& out, const math::Augment& a);
    [[nodiscard]] static CastSpec describe() { return Cast<math::Augment>::describe(); }
};

template <>
struct FieldFold<std::optional<math::Augment>> {
    [[nodiscard]] static std::optional<math::Augment> fold(std::optional<math::Augment> inner,
                                                           std::optional<math::Augment> outer)
    {
        return math::augment_fold(std::move(inner), std::move(outer));
    }
};

template <>
struct FieldTraits<std::vector<std::vector<Content>>> {
    [[nodiscard]] static Value to_value(const std::vector<std::vector<Content>>& rows);
    [[nodiscard]] static bool equal(const std::vector<std::vector<Content>>& a, const std::vector<std::vector<Content>>& b);
    static void hash(platform::memo::SipHasher& h, const std::vector<std::vector<Content>>& rows);
    static void debug(std::string& out, const std::vector<std::vector<Content>>& rows);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Array); }
};

} // namespace tessary::foundations
