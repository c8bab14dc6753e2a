// matrix.cpp - mat, vec and cases: their tables, the delimiter and augmentation casts,
// the rows of a matrix and its gap shorthand, and the augmentation fold.
//
// Notes:
// 1. `gap` is no field a record holds: in a call or a set rule it stands for both
//    `row-gap` and `column-gap`, and either of those given as well wins for its direction.
// 2. The rows come from the positional arguments: when none is an array they are one row;
//    otherwise every one must be an array. Shorter rows are padded with empty content, so
//    that the stored rows are rectangular.
#include "tessary/math/matrix.hpp"

#include "tessary/math/accent_cast.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/utils/math_class.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::math {

namespace fnd = tessary::foundations;

// Connects matrices, vectors and case distinctions to the element system. Calls and set rules for
// mat go through entries of its own, which share one reader for the named arguments, while vec and
// cases keep the entries of the declared table. The casts turn user values into delimiter pairs
// and augmentations, and the field traits turn stored data back into values, hashes and debug
// text. The settings getters read the fields of an element together with a style chain, and the
// augmentation fold combines an inner setting with an outer one.
constexpr fnd::FieldTableOf<MatElem::Fields> MatElem::fields = fnd::field_table<MatElem>();
constexpr fnd::FieldTableOf<VecElem::Fields> VecElem::fields = fnd::field_table<VecElem>();
constexpr fnd::FieldTableOf<CasesElem::Fields> CasesElem::fields = fnd::field_table<CasesElem>();

namespace {

// --- the gap shorthand and the rows of mat (notes 1 and 2) ---

struct MatGaps {
    // Empty when neither this direction's own gap nor the shorthand was given, so that a set rule
    // can leave the property alone.
    std::optional<layout::Rel> row;
    std::optional<layout::Rel> column;
};

// Looks up all three names before choosing between them. With `gap: 1em, row-gap: 2em` the row gap
// becomes 2em and the column gap 1em; with `gap: 1em` alone both become 1em.
diag::SourceResult<MatGaps> mat_read_gaps(fnd::Arguments& args)
{
    auto gap = TESSARY_TRY(args.named<layout::Rel>("gap"));
    auto row = TESSARY_TRY(args.named<layout::Rel>("row-gap"));
    auto column = TESSARY_TRY(args.named<layout::Rel>("column-gap"));
    return MatGaps{row ? row : gap, column ? column : gap};
}

// Gathers the positional arguments into at least one row. The values are read with their spans so
// that a wrong one can be reported at its own place in the source.
diag::SourceResult<std::vector<std::vector<fnd::Content>>> mat_read_rows(fnd::Arguments& args)
{
    std::vector<fnd::Spanned<fnd::Value>> values = TESSARY_TRY(args.all<fnd::Spanned<fnd::Value>>());
    std::vector<std::vector<fnd::Content>> rows;
    // A single array switches the whole call to the row form, so `1, (2, 3)` is refused at the 1
    // and not read as a mixture of cells and rows.
    const bool any_array = std::any_of(values.begin(), values.end(),
                                       [](const auto& v) { return v.value.is(fnd::ValueKind::Array); });
    // A call without positional arguments also ends up here and gives one row with no cells, not
    // an empty list of rows.
    if (!any_array) {
        std::vector<fnd::Content> row;
        for (auto& v : values)
            row.push_back(fnd::value_display_content(std::move(v.value)));
        rows.push_back(std::move(row));
        return rows;
    }
    for (auto& v : values) {
        if (!v.value.is(fnd::ValueKind::Array))
            return std::unexpected(
                diag::hinted_error_at(v.span, fnd::cast_info_error(fnd::CastSpec::of_kind(fnd::ValueKind::Array), v.value)));
        std::vector<fnd::Content> row;
        for (const fnd::Value& cell : v.value.as_array().items())
            row.push_back(fnd::value_display_content(cell));
        rows.push_back(std::move(row));
    }
    // The longest row sets the width. Rows of 3 and 1 cells give a width of 3, and the second row
    // gets two empty cells; an empty array becomes a row made up of empty cells.
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.size());
    for (auto& row : rows)
        row.resize(width, fnd::content_empty());
    return rows;
}

// The named arguments as they were given. An empty member means that the argument was absent,
// which the constructor passes on and the set entry skips.
struct MatNamed {
    std::optional<DelimiterPair> delim;
    std::optional<layout::HAlignment> align;
    // The outer optional tells whether the argument was given, the inner one whether its value was
    // none. With a single layer, `augment: none` in a set rule would look like no argument at all.
    std::optional<std::optional<Augment>> augment;
    MatGaps gaps;
};

// Serves both the constructor and the set entry, so the two accept the same names and treat the
// gaps alike. The first failing cast ends the reading, so the order here decides which error is
// reported.
diag::SourceResult<MatNamed> mat_read_named(fnd::Arguments& args)
{
    MatNamed out;
    out.delim = TESSARY_TRY(args.named<DelimiterPair>("delim"));
    out.align = TESSARY_TRY(args.named<layout::HAlignment>("align"));
    out.augment = TESSARY_TRY(args.named<std::optional<Augment>>("augment"));
    out.gaps = TESSARY_TRY(mat_read_gaps(args));
    return out;
}

// Reads the named arguments before the rows, so a bad delimiter is reported ahead of a bad row.
// Settings that were not given are handed to the element as empty, and get_mat_settings later
// reads them with the style chain.
diag::SourceResult<fnd::Content> mat_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    MatNamed named = TESSARY_TRY(mat_read_named(args));
    auto rows = TESSARY_TRY(mat_read_rows(args));
    return fnd::content_new<MatElem>({.delim = std::move(named.delim),
                                      .align = named.align,
                                      .augment = std::move(named.augment),
                                      .row_gap = named.gaps.row,
                                      .column_gap = named.gaps.column,
                                      .rows = std::move(rows)});
}

// Pushes one property for each setting that was given and none for the others. `gap: 1em` alone
// therefore gives two properties, one for each direction.
diag::SourceResult<fnd::Styles> mat_set(fnd::EngineContext&, fnd::Arguments& args)
{
    MatNamed named = TESSARY_TRY(mat_read_named(args));
    fnd::Styles styles;
    auto push = [&](std::string_view field, auto value) {
        // The looked-up id is dereferenced without a test, so the names passed below must stay
        // equal to the field names in the table of MatElem.
        styles.push(fnd::StyleProperty::make(MatElem::table, *MatElem::table.element_field_id(field), std::move(value)));
    };
    if (named.delim)
        push("delim", *named.delim);
    if (named.align)
        push("align", *named.align);
    // Takes off the outer optional only. An explicit none is pushed as a value of its own and can
    // switch off an outer augmentation, since augment_fold lets an empty inner value win.
    if (named.augment)
        push("augment", *named.augment);
    if (named.gaps.row)
        push("row-gap", *named.gaps.row);
    if (named.gaps.column)
        push("column-gap", *named.gaps.column);
    return styles;
}

// mat brings its own construct and set entries because `gap` matches no field and the rows must be
// gathered from a varying number of arguments.
constexpr fnd::ElementTable mat_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<MatElem, fnd::Constructor::Own>("mat", "Matrix", "A matrix.");
    t.element_construct = &mat_construct;
    t.element_set = &mat_set;
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

// Unlike mat, this leaves the construct and set entries as the declared table fills them in.
constexpr fnd::ElementTable vec_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<VecElem>("vec", "Vector", "A column vector.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

constexpr fnd::ElementTable cases_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<CasesElem>("cases", "Cases", "A case distinction.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

// constinit demands that the tables are built at compile time, so they are ready before any
// dynamic initialization in other translation units. The functions that make them must stay
// constexpr for this.
constinit const fnd::ElementTable MatElem::table = mat_make_table();
constinit const fnd::ElementTable VecElem::table = vec_make_table();
constinit const fnd::ElementTable CasesElem::table = cases_make_table();

// Merges the strokes only; the line offsets are those of the inner value. An inner vertical line
// at 1 with an auto stroke and an outer line at 2 with a red stroke give one line at 1 in red.
std::optional<Augment> augment_fold(std::optional<Augment> inner, std::optional<Augment> outer)
{
    // An inner none stays none, and without an outer value there is nothing to merge.
    if (!inner || !outer)
        return inner;
    // An auto inner stroke takes over the outer one, whatever it is. Two custom strokes are
    // folded, with the inner one as the first argument, and an auto outer stroke leaves the inner
    // one as it is.
    if (inner->stroke.is_auto())
        inner->stroke = std::move(outer->stroke);
    else if (!outer->stroke.is_auto())
        inner->stroke = fnd::Smart<visualize::StrokeValue>(
            visualize::stroke_fold(std::move(inner->stroke.custom()), std::move(outer->stroke.custom())));
    return inner;
}

// Expands a compact record into three points. The stored points are read for the Plain and Negated
// kinds only, so a Zero record may leave them at any value.
std::array<layout::Point, 3> vector_triple_resolve(const VectorTriple& record) noexcept
{
    std::array<layout::Point, 3> out{};
    switch (record.kind) {
    case VectorTriple::Kind::Zero: return out;
    case VectorTriple::Kind::Plain: return record.stored;
    case VectorTriple::Kind::Negated: break;
    }
    // Changes the sign of one coordinate, so 3 becomes -3. Negating NaN gives NaN again, which is
    // replaced by zero to keep it out of the flipped points.
    auto flip = [](layout::AbsLength a) {
        const double v = -a.to_raw();
        return layout::AbsLength::raw(std::isnan(v) ? 0.0 : v);
    };
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = layout::Point{flip(record.stored[i].x), flip(record.stored[i].y)};
    return out;
}

// The initializers are positional and must follow the member order of MatSettings. Both gaps are
// relative lengths, so swapping them would still compile and exchange the row and column spacing.
MatSettings get_mat_settings(const fnd::Content& mat, const fnd::StyleChain& styles)
{
    return MatSettings{fnd::get_field<MatElem, "delim">(mat, styles), fnd::get_field<MatElem, "align">(mat, styles),
                       fnd::get_field<MatElem, "augment">(mat, styles), fnd::get_field<MatElem, "row-gap">(mat, styles),
                       fnd::get_field<MatElem, "column-gap">(mat, styles)};
}

VecSettings get_vec_settings(const fnd::Content& vec, const fnd::StyleChain& styles)
{
    return VecSettings{fnd::get_field<VecElem, "delim">(vec, styles), fnd::get_field<VecElem, "align">(vec, styles),
                       fnd::get_field<VecElem, "gap">(vec, styles)};
}

CasesSettings get_cases_settings(const fnd::Content& cases, const fnd::StyleChain& styles)
{
    return CasesSettings{fnd::get_field<CasesElem, "delim">(cases, styles),
                         fnd::get_field<CasesElem, "reverse">(cases, styles),
                         fnd::get_field<CasesElem, "gap">(cases, styles)};
}

} // namespace tessary::math

namespace tessary::foundations {

namespace {

// Supplies the wording for errors and descriptions. It must list the same kinds that
// is_single_delimiter accepts.
CastSpec single_delimiter_spec()
{
    return cast_info_union(
        {CastSpec::of_kind(ValueKind::None), CastSpec::of_kind(ValueKind::Symbol), CastSpec::of_kind(ValueKind::Str)});
}

// Looks at the kind alone: the string "ab" passes here and is refused later by
// cast_single_delimiter, which can then give a more exact message.
bool is_single_delimiter(const Value& v)
{
    return v.is(ValueKind::None) || v.is(ValueKind::Symbol) || v.is(ValueKind::Str);
}

// None, one symbol or a one-character string, of class opening, closing or fence.
diag::HintedResult<std::optional<char32_t>> cast_single_delimiter(const Value& v)
{
    // None is a success with an empty result: this side has no delimiter.
    if (v.is(ValueKind::None))
        return std::optional<char32_t>();
    std::optional<char32_t> c;
    if (v.is(ValueKind::Symbol)) {
        c = math::text_single_scalar(v.as_symbol().get());
        if (!c)
            return std::unexpected(diag::HintedString("expected a single-codepoint symbol"));
    } else if (v.is(ValueKind::Str)) {
        c = math::text_single_scalar(v.as_str().view());
        if (!c)
            return std::unexpected(diag::HintedString("expected exactly one character"));
    } else {
        return std::unexpected(cast_info_error(single_delimiter_spec(), v));
    }
    // The character is present here, since the paths without one have returned. A `(` is of class
    // opening and passes, while a letter such as `a` is refused.
    const auto cls = utils::default_math_class(*c);
    if (cls != utils::MathClass::Opening && cls != utils::MathClass::Closing && cls != utils::MathClass::Fence)
        return std::unexpected(diag::HintedString(
            utils::SharedText("invalid delimiter: \"" + std::string(Symbol::from_char(*c).get()) + "\"")));
    return c;
}

// The closing delimiter that goes with an opening one (and the other way round).
std::optional<char32_t> delimiter_counterpart(char32_t c)
{
    // These brackets are not neighbours in Unicode: `[` is U+005B and `]` is U+005D, with the
    // backslash between them, and `|` stands between the curly ones. The step by one below would
    // land on the character in the middle.
    switch (c) {
    case U'[': return U']';
    case U']': return U'[';
    case U'{': return U'}';
    case U'}': return U'{';
    default: break;
    }
    // Other pairs are taken to be neighbours with the opening one first: `(` U+0028 gives `)`
    // U+0029 and the other way round. A character of another class, such as the fence `|`, is its
    // own counterpart.
    const auto cls = utils::default_math_class(c);
    char32_t other = c;
    if (cls == utils::MathClass::Closing)
        other = c - 1;
    else if (cls == utils::MathClass::Opening)
        other = c + 1;
    // The step may leave the Unicode range or land among the surrogates, which are no characters;
    // the result is then no counterpart. A step down from zero wraps to a large number and is
    // caught by the first test.
    if (other > 0x10FFFF || (other >= 0xD800 && other <= 0xDFFF))
        return std::nullopt;
    return other;
}

// A delimiter comes back as a string even when it was given as a symbol; the cast accepts both.
Value delimiter_value(std::optional<char32_t> c) { return c ? Value(Str(Symbol::from_char(*c).get())) : Value::none(); }

// One offset, or an array of them.
diag::HintedResult<std::vector<std::int64_t>> cast_augment_offsets(Value v)
{
    // A single offset becomes a list of one, so that later code deals with lists only.
    if (v.is(ValueKind::Int))
        return std::vector<std::int64_t>{v.as_int()};
    const CastSpec offsets = cast_info_union(CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Array));
    if (!v.is(ValueKind::Array))
        return std::unexpected(cast_info_error(offsets, v));
    std::vector<std::int64_t> out;
    // Nested arrays are refused, and the first wrong item ends the cast. An empty array is valid
    // and gives no lines.
    for (const Value& item : v.as_array().items()) {
        if (!item.is(ValueKind::Int))
            return std::unexpected(cast_info_error(offsets, item));
        out.push_back(item.as_int());
    }
    return out;
}

// Gives an array even for a single offset; the short form as a plain int is chosen in the
// augmentation's to_value.
Value offsets_value(const std::vector<std::int64_t>& offsets)
{
    Array out;
    for (std::int64_t o : offsets)
        out.push(Value(o));
    return Value(std::move(out));
}

void offsets_debug(std::string& out, const std::vector<std::int64_t>& offsets)
{
    out += "AugmentOffsets([";
    for (std::size_t i = 0; i < offsets.size(); ++i)
        out += (i > 0 ? ", " : "") + std::to_string(offsets[i]);
    out += "])";
}

} // namespace

// Tests the kind only, so an array of three items passes here and fails in the cast with its count
// in the message.
bool Cast<math::DelimiterPair>::is(const Value& v) noexcept { return v.is(ValueKind::Array) || is_single_delimiter(v); }

// An array sets each side by itself, so unmatched sides such as `[` and `)` are possible. A single
// value gives the opening side, and the closing one is derived from it.
diag::HintedResult<math::DelimiterPair> Cast<math::DelimiterPair>::cast(Value v)
{
    if (v.is(ValueKind::Array)) {
        const Array& items = v.as_array();
        // Must come before the two items are read by index.
        if (items.size() != 2)
            return std::unexpected(
                diag::HintedString(utils::SharedText("expected 2 delimiters, found " + std::to_string(items.size()))));
        auto open = TESSARY_TRY(cast_single_delimiter(items.items()[0]));
        auto close = TESSARY_TRY(cast_single_delimiter(items.items()[1]));
        return math::DelimiterPair{open, close};
    }
    if (!is_single_delimiter(v))
        return std::unexpected(cast_info_error(describe(), v));
    // The given character becomes the opening side whatever its class: `]` gives the pair `]` and
    // `[`. None leaves both sides empty.
    auto open = TESSARY_TRY(cast_single_delimiter(v));
    return math::DelimiterPair{open, open ? delimiter_counterpart(*open) : std::nullopt};
}

CastSpec Cast<math::DelimiterPair>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Array), single_delimiter_spec());
}

// Writes both sides even when one follows from the other, so that casting the value back derives
// nothing and keeps unmatched pairs.
Value FieldTraits<math::DelimiterPair>::to_value(const math::DelimiterPair& d)
{
    Array out;
    out.push(delimiter_value(d.open));
    out.push(delimiter_value(d.close));
    return Value(std::move(out));
}

void FieldTraits<math::DelimiterPair>::hash(platform::memo::SipHasher& h, const math::DelimiterPair& d)
{
    // The number for an absent side lies above U+10FFFF, the last code point, so it cannot be
    // mistaken for a real delimiter.
    h.write_u64(d.open ? *d.open : 0xFFFFFFFFU);
    h.write_u64(d.close ? *d.close : 0xFFFFFFFFU);
}

void FieldTraits<math::DelimiterPair>::debug(std::string& out, const math::DelimiterPair& d)
{
    auto side = [](std::optional<char32_t> c) {
        return c ? "Some(" + std::string(Symbol::from_char(*c).get()) + ")" : std::string("None");
    };
    out += "DelimiterPair { open: " + side(d.open) + ", close: " + side(d.close) + " }";
}

// An int is one vertical line; a dictionary gives `hline`, `vline` and `stroke`, each
// optional, and its other keys are passed over.
diag::HintedResult<math::Augment> Cast<math::Augment>::cast(Value v)
{
    // The int 2 gives one vertical offset of 2, no horizontal ones and the default stroke.
    if (v.is(ValueKind::Int))
        return math::Augment{{}, {v.as_int()}, {}};
    // The message also names none, which this cast refuses itself: the argument is read as an
    // optional augmentation, where none is allowed.
    if (!v.is(ValueKind::Dictionary))
        return std::unexpected(cast_info_error(cast_info_union(describe(), CastSpec::of_kind(ValueKind::None)), v));
    // Held as an object of its own because remove takes keys out of it. A missing key leaves the
    // default of its member, so an empty dictionary gives an augmentation without lines.
    Dictionary dict = v.as_dict();
    math::Augment out;
    if (auto hline = dict.remove("hline"))
        out.hline = TESSARY_TRY(cast_augment_offsets(std::move(*hline)));
    if (auto vline = dict.remove("vline"))
        out.vline = TESSARY_TRY(cast_augment_offsets(std::move(*vline)));
    if (auto stroke = dict.remove("stroke"))
        out.stroke = Smart<visualize::StrokeValue>(TESSARY_TRY(Cast<visualize::StrokeValue>::cast(std::move(*stroke))));
    return out;
}

CastSpec Cast<math::Augment>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Dictionary));
}

Value FieldTraits<math::Augment>::to_value(const math::Augment& a)
{
    // The reverse of the int cast: one vertical line at 2 with an auto stroke becomes the int 2. A
    // second line, a horizontal line or a custom stroke needs the dictionary, which then holds all
    // three keys.
    if (a.stroke.is_auto() && a.hline.empty() && a.vline.size() == 1)
        return Value(a.vline[0]);
    Dictionary out;
    out.insert(Str("hline"), offsets_value(a.hline));
    out.insert(Str("vline"), offsets_value(a.vline));
    out.insert(Str("stroke"), FieldTraits<Smart<visualize::StrokeValue>>::to_value(a.stroke));
    return Value(std::move(out));
}

// The lengths keep the two lists apart. A horizontal line at 1 feeds 1, 1, 0 and a vertical line
// at 1 feeds 0, 1, 1; without the lengths both would feed just 1.
void FieldTraits<math::Augment>::hash(platform::memo::SipHasher& h, const math::Augment& a)
{
    h.write_u64(a.hline.size());
    for (std::int64_t o : a.hline)
        h.write_i64(o);
    h.write_u64(a.vline.size());
    for (std::int64_t o : a.vline)
        h.write_i64(o);
    FieldTraits<Smart<visualize::StrokeValue>>::hash(h, a.stroke);
}

void FieldTraits<math::Augment>::debug(std::string& out, const math::Augment& a)
{
    out += "Augment { hline: ";
    offsets_debug(out, a.hline);
    out += ", vline: ";
    offsets_debug(out, a.vline);
    out += ", stroke: ";
    FieldTraits<Smart<visualize::StrokeValue>>::debug(out, a.stroke);
    out += " }";
}

// Gives one inner array per row, in which the empty cells added as padding appear as well.
Value FieldTraits<std::vector<std::vector<Content>>>::to_value(const std::vector<std::vector<Content>>& rows)
{
    Array out;
    for (const auto& row : rows)
        out.push(FieldTraits<std::vector<Content>>::to_value(row));
    return Value(std::move(out));
}

bool FieldTraits<std::vector<std::vector<Content>>>::equal(const std::vector<std::vector<Content>>& a,
                                                          const std::vector<std::vector<Content>>& b)
{
    // The loop below indexes both lists by the size of the first, so the sizes must agree before
    // it starts.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!FieldTraits<std::vector<Content>>::equal(a[i], b[i]))
            return false;
    return true;
}

void FieldTraits<std::vector<std::vector<Content>>>::hash(platform::memo::SipHasher& h,
                                                         const std::vector<std::vector<Content>>& rows)
{
    // The row count goes in first, so that lists with different numbers of rows begin differently.
    h.write_u64(rows.size());
    for (const auto& row : rows)
        FieldTraits<std::vector<Content>>::hash(h, row);
}

void FieldTraits<std::vector<std::vector<Content>>>::debug(std::string& out, const std::vector<std::vector<Content>>& rows)
{
    out += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += ", ";
        FieldTraits<std::vector<Content>>::debug(out, rows[i]);
    }
    out += ']';
}

} // namespace tessary::foundations
