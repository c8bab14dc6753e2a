// grid_values.hpp - the values a grid's fields hold: track lists, per-cell settings,
// cell positions and counts, and the positions of lines.
#pragma once

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/foundations/elements/per_cell.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/visualize/paint_field.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/visualize/stroke_sides.hpp"
#include "tessary/utils/small_vec.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tessary::layout {

// The most tracks an integer track count builds.
inline constexpr std::int64_t max_track_count = 1 << 16;

// The tracks a track list keeps without a heap allocation; longer lists move to the heap.
inline constexpr std::size_t inline_tracks = 4;
using TrackList = utils::SmallVec<Sizing, inline_tracks>;

// An ordered list of track sizes, possibly empty.
struct TrackSizings {
    TrackList tracks;
    friend bool operator==(const TrackSizings&, const TrackSizings&) = default;
};

// A column or row index of a cell or a line (zero or more).
struct GridIndex {
    // Kept unsigned, though a value made by the cast from markup lies between 0 and the largest
    // signed 64-bit integer. That is why it can be turned back into an integer `Value` without
    // loss.
    std::uint64_t value = 0;
    friend constexpr bool operator==(GridIndex, GridIndex) = default;
};

// A span or an end index (one or more).
struct GridCount {
    // The type doesn't enforce the lower bound; the cast does. Code that builds a count directly
    // has to keep it at one or more.
    std::uint64_t value = 1;
    friend constexpr bool operator==(GridCount, GridCount) = default;
};

// A header's level, from 1 to 2^32 - 1.
struct HeaderLevel {
    // Narrower than the integer a `Value` holds, so the cast checks an upper bound as well as a
    // lower one.
    std::uint32_t value = 1;
    friend constexpr bool operator==(HeaderLevel, HeaderLevel) = default;
};

// What a header cell labels: its column (the default), its row, or both.
enum class HeaderCellScope : std::uint8_t { Both, Column, Row };

// The row group a table cell belongs to: a header (with its level), the footer, or the
// body. Resolution hands it to every cell it places; a default cell made after all
// children were placed has none.
struct CellRole {
    // The order matters: the name arrays in `FieldTraits<CellRole>` are indexed by the numeric
    // value, so a kind added or moved here has to be added or moved there too.
    enum class Kind : std::uint8_t { Header, Footer, Data };
    Kind kind = Kind::Data;
    // Footer and data roles made by the functions below keep the defaults for level and scope. The
    // defaulted equality compares these fields for them too, so they should stay untouched there.
    std::uint32_t level = 1;                          // of a header, at least 1
    HeaderCellScope scope = HeaderCellScope::Column;  // of a header
    // Leaves the scope at `Column`; a caller that wants another scope sets it on the result.
    [[nodiscard]] static constexpr CellRole header(std::uint32_t level) noexcept { return {Kind::Header, level}; }
    [[nodiscard]] static constexpr CellRole footer() noexcept { return {Kind::Footer}; }
    [[nodiscard]] static constexpr CellRole data() noexcept { return {Kind::Data}; }
    friend constexpr bool operator==(const CellRole&, const CellRole&) = default;
};

enum class HLinePosition : std::uint8_t { Top, Bottom };
// The order is used as an index by the alignment map and the debug names in
// `FieldTraits<VLinePosition>`.
enum class VLinePosition : std::uint8_t { Start, Left, Right, End };

using CellInset = foundations::PerCell<RelSides>;
using CellFill = foundations::PerCell<std::optional<visualize::Paint>>;
using CellStroke = foundations::PerCell<StrokeSides>;
using foundations::CellAlign;

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct FieldTraits<layout::TrackSizings> {
    // The result is an array whatever the list was cast from: a single track reads back as an
    // array of one, and the count 3 as an array of three tracks, not as the number 3.
    [[nodiscard]] static Value to_value(const layout::TrackSizings& t)
    {
        Array out;
        for (const layout::Sizing& s : t.tracks)
            out.push(FieldTraits<layout::Sizing>::to_value(s));
        return Value(std::move(out));
    }
    [[nodiscard]] static bool equal(const layout::TrackSizings& a, const layout::TrackSizings& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::TrackSizings& t)
    {
        // The length goes in before the items, so that two lists hashed one after the other stay
        // distinct: [a], [b, c] and [a, b], [c] would otherwise feed the same sequence.
        h.write_u64(t.tracks.size());
        for (const layout::Sizing& s : t.tracks)
            FieldTraits<layout::Sizing>::hash(h, s);
    }
    static void debug(std::string& out, const layout::TrackSizings& t)
    {
        out += "TrackSizings([";
        for (std::size_t i = 0; i < t.tracks.size(); ++i) {
            out += i == 0 ? "" : ", ";
            FieldTraits<layout::Sizing>::debug(out, t.tracks[i]);
        }
        out += "])";
    }
    [[nodiscard]] static CastSpec describe()
    {
        // The kinds named here are the ones `Cast<TrackSizings>` handles. Its `describe` forwards
        // to this one, so the error for a wrong kind lists them; a newly accepted kind belongs in
        // both places.
        return cast_info_union({CastSpec::of_kind(ValueKind::Auto), CastSpec::of_kind(ValueKind::Relative),
                                CastSpec::of_kind(ValueKind::Fraction), CastSpec::of_kind(ValueKind::Int),
                                CastSpec::of_kind(ValueKind::Array)});
    }
};

// One track (auto, a relative length, a fraction), a count of automatic tracks, or an
// array of tracks.
template <>
struct Cast<layout::TrackSizings> {
    // Looks at the outer kind only. The count 0 or an array with an unusable item passes here and
    // fails in `cast`, with a more exact message.
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<layout::Sizing>::is(v) || v.is(ValueKind::Int) || v.is(ValueKind::Array);
    }
    [[nodiscard]] static diag::HintedResult<layout::TrackSizings> cast(Value v)
    {
        // A value that is a track size by itself becomes a list of one. If its own cast fails,
        // that error is passed on unchanged.
        if (Cast<layout::Sizing>::is(v))
            return layout::TrackSizings{{TESSARY_TRY(Cast<layout::Sizing>::cast(std::move(v)))}};
        if (v.is(ValueKind::Int)) {
            const std::int64_t n = v.as_int();
            // Zero is refused here, although an empty array is accepted below and gives an empty
            // list.
            if (n < 1)
                return std::unexpected(diag::HintedString("number must be positive"));
            // Checked before the list is built, so a huge number is reported rather than
            // allocated. The limit itself passes: 65536 is accepted, 65537 is not.
            if (n > layout::max_track_count)
                return std::unexpected(diag::HintedString("number too large"));
            // Builds n default tracks. Both bounds have been checked, so the conversion to an
            // unsigned size can't change the number. With n = 4 the list still fits in its inline
            // storage; with n = 5 it needs the heap.
            return layout::TrackSizings{layout::TrackList(static_cast<std::size_t>(n))};
        }
        if (v.is(ValueKind::Array)) {
            // Item by item into the list itself, so that a short list never touches the heap.
            const Array& items = v.as_array();
            layout::TrackList tracks;
            tracks.reserve(items.size());
            // The first item that fails to cast ends the whole cast with its error; no partial
            // list is returned.
            for (const Value& item : items.items())
                tracks.push_back(TESSARY_TRY(cast_value<layout::Sizing>(item)));
            return layout::TrackSizings{std::move(tracks)};
        }
        // Reached only by kinds that are neither a track size, an integer nor an array.
        return std::unexpected(cast_info_error(describe(), v));
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::TrackSizings>::describe(); }
};

// A per-cell setting holds a single value, a function or a list. The methods test for the first
// two and treat whatever is left as a list, dereferencing it without a test, so a fourth
// alternative would need a branch in each of them.
template <typename T>
struct FieldTraits<PerCell<T>> {
    [[nodiscard]] static Value to_value(const PerCell<T>& p)
    {
        // The single value is written bare, not wrapped in an array, so it stays distinguishable
        // from a list with one item.
        if (const T* one = p.single())
            return FieldTraits<T>::to_value(*one);
        if (const Func* f = p.func())
            return Value(*f);
        Array out;
        for (const T& item : *p.list())
            out.push(FieldTraits<T>::to_value(item));
        return Value(std::move(out));
    }
    // Settings are equal only if both hold the same alternative. The single value x and the list
    // [x] differ, even where they would give a cell the same result.
    [[nodiscard]] static bool equal(const PerCell<T>& a, const PerCell<T>& b)
    {
        if (a.single() && b.single())
            return FieldTraits<T>::equal(*a.single(), *b.single());
        if (a.func() && b.func())
            return FieldTraits<Func>::equal(*a.func(), *b.func());
        if (a.list() && b.list()) {
            // Comparing the sizes first also keeps the index into the second list within range in
            // the loop below.
            if (a.list()->size() != b.list()->size())
                return false;
            for (std::size_t i = 0; i < a.list()->size(); ++i)
                if (!FieldTraits<T>::equal((*a.list())[i], (*b.list())[i]))
                    return false;
            return true;
        }
        // The two sides hold different alternatives.
        return false;
    }
    static void hash(platform::memo::SipHasher& h, const PerCell<T>& p)
    {
        if (const T* one = p.single()) {
            // The leading byte names the alternative: 0 for a single value, 1 for a function, 2
            // for a list. It keeps the hash in step with `equal`, which tells x from [x].
            h.write_u8(0);
            FieldTraits<T>::hash(h, *one);
        } else if (const Func* f = p.func()) {
            h.write_u8(1);
            FieldTraits<Func>::hash(h, *f);
        } else {
            h.write_u8(2);
            // The item count marks where the list ends in the hashed sequence.
            h.write_u64(p.list()->size());
            for (const T& item : *p.list())
                FieldTraits<T>::hash(h, item);
        }
    }
    // Gives "Value(x)", "Func(f)" or "Array([x, y])". Each branch leaves its outer parenthesis
    // open, and the last line closes it for all three.
    static void debug(std::string& out, const PerCell<T>& p)
    {
        if (const T* one = p.single()) {
            out += "Value(";
            FieldTraits<T>::debug(out, *one);
        } else if (const Func* f = p.func()) {
            out += "Func(";
            FieldTraits<Func>::debug(out, *f);
        } else {
            out += "Array([";
            for (std::size_t i = 0; i < p.list()->size(); ++i) {
                out += i == 0 ? "" : ", ";
                FieldTraits<T>::debug(out, (*p.list())[i]);
            }
            out += "]";
        }
        out += ')';
    }
    // Here the field takes its description from the cast; for `TrackSizings` the cast takes it
    // from the field. One of the two has to hold the real description, or the calls would never
    // end.
    [[nodiscard]] static CastSpec describe() { return Cast<PerCell<T>>::describe(); }
};

// Two single values fold side by side; a list or a function replaces the outer value.
template <typename T>
struct PerCellSidesFold {
    // The inner value wins in every mixed case. A single inner value over an outer list or
    // function is returned as it is, and the outer setting is dropped, since there is no one outer
    // value to fold with before a cell is known.
    [[nodiscard]] static PerCell<T> fold(PerCell<T> inner, PerCell<T> outer)
    {
        if (inner.single() && outer.single())
            return PerCell<T>(FieldFold<T>::fold(*inner.single(), *outer.single()));
        return inner;
    }
};
// Only insets and strokes get this fold here, as their values consist of sides that can be merged
// one by one.
template <>
struct FieldFold<layout::CellInset> : PerCellSidesFold<layout::RelSides> {};
template <>
struct FieldFold<layout::CellStroke> : PerCellSidesFold<layout::StrokeSides> {};

// Shared by the number wrappers below through inheritance. `T` needs an integer member `value` and
// an equality operator, and is passed by value because it is only a few bytes. `Kind` serves the
// description alone.
template <typename T, ValueKind Kind>
struct IndexTraits {
    // The number has to fit a signed 64-bit integer. What the casts below produce does: they start
    // from such an integer, and a header level has at most 32 bits.
    [[nodiscard]] static Value to_value(T i) { return Value(static_cast<std::int64_t>(i.value)); }
    [[nodiscard]] static bool equal(T a, T b) { return a == b; }
    // A 32-bit header level is widened, so the wrappers all feed eight bytes.
    static void hash(platform::memo::SipHasher& h, T i) { h.write_u64(i.value); }
    static void debug(std::string& out, T i) { out += std::to_string(i.value); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(Kind); }
};
template <>
struct FieldTraits<layout::GridIndex> : IndexTraits<layout::GridIndex, ValueKind::Int> {};
template <>
struct FieldTraits<layout::GridCount> : IndexTraits<layout::GridCount, ValueKind::Int> {};
template <>
struct FieldTraits<layout::HeaderLevel> : IndexTraits<layout::HeaderLevel, ValueKind::Int> {};

template <>
struct Cast<layout::GridIndex> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<layout::GridIndex> cast(Value v)
    {
        // The kind is tested again although `is` exists, so that `cast` can be called on its own
        // and still report a wrong kind.
        if (!v.is(ValueKind::Int))
            return std::unexpected(cast_info_error(describe(), v));
        // The sign has to be checked while the number is still signed: -1 converted to unsigned
        // would become 2^64 - 1, a valid-looking index.
        if (v.as_int() < 0)
            return std::unexpected(diag::HintedString("number must be at least zero"));
        return layout::GridIndex{static_cast<std::uint64_t>(v.as_int())};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

template <>
struct Cast<layout::GridCount> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<layout::GridCount> cast(Value v)
    {
        if (!v.is(ValueKind::Int))
            return std::unexpected(cast_info_error(describe(), v));
        // Differs from the index cast only in the bound: 0 is a valid index but no valid span or
        // end, so 1 is the smallest accepted number.
        if (v.as_int() < 1)
            return std::unexpected(diag::HintedString("number must be positive"));
        return layout::GridCount{static_cast<std::uint64_t>(v.as_int())};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

template <>
struct Cast<layout::HeaderLevel> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<layout::HeaderLevel> cast(Value v)
    {
        if (!v.is(ValueKind::Int))
            return std::unexpected(cast_info_error(describe(), v));
        if (v.as_int() < 1)
            return std::unexpected(diag::HintedString("number must be positive"));
        // Without this bound the narrowing below would drop the upper bits: 4294967296 would
        // become level 0, outside the allowed range. 4294967295 is the largest level accepted.
        if (v.as_int() > std::int64_t{0xFFFF'FFFF})
            return std::unexpected(diag::HintedString("number too large"));
        return layout::HeaderLevel{static_cast<std::uint32_t>(v.as_int())};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

// Ties each scope to its name in markup; `to_value` below looks the name up through `choice_name`.
// A new scope needs an entry here, a larger array size and a name in the debug array.
template <>
struct ChoiceTable<layout::HeaderCellScope> {
    static constexpr std::array<Choice<layout::HeaderCellScope>, 3> choices{{
        {"both", "The header cell refers to both the row and the column.", layout::HeaderCellScope::Both},
        {"column", "The header cell refers to the column.", layout::HeaderCellScope::Column},
        {"row", "The header cell refers to the row.", layout::HeaderCellScope::Row},
    }};
};

template <>
struct FieldTraits<layout::HeaderCellScope> {
    [[nodiscard]] static Value to_value(layout::HeaderCellScope s) { return Value(Str(choice_name(s))); }
    [[nodiscard]] static bool equal(layout::HeaderCellScope a, layout::HeaderCellScope b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::HeaderCellScope s)
    {
        h.write_u8(static_cast<std::uint8_t>(s));
    }
    static void debug(std::string& out, layout::HeaderCellScope s)
    {
        // Indexed by the numeric value of the scope, so the names have to follow the order of the
        // enum.
        constexpr const char* names[] = {"Both", "Column", "Row"};
        out += names[static_cast<std::size_t>(s)];
    }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::HeaderCellScope>::describe(); }
};

// A cell role is internal: markup reads it only as the name of its kind.
template <>
struct FieldTraits<layout::CellRole> {
    // The capitalised names are for debug text; `to_value` has its own lower-case list for markup.
    // Both are indexed by the kind's numeric value.
    [[nodiscard]] static std::string_view kind_name(layout::CellRole::Kind k)
    {
        constexpr std::string_view names[] = {"Header", "Footer", "Data"};
        return names[static_cast<std::size_t>(k)];
    }
    [[nodiscard]] static Value to_value(const layout::CellRole& r)
    {
        constexpr std::string_view names[] = {"header", "footer", "data"};
        return Value(Str(names[static_cast<std::size_t>(r.kind)]));
    }
    [[nodiscard]] static bool equal(const layout::CellRole& a, const layout::CellRole& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::CellRole& r)
    {
        h.write_u8(static_cast<std::uint8_t>(r.kind));
        // Level and scope count only for headers. Leaving them out for the other kinds keeps the
        // rule that equal roles hash alike, because equal roles agree in every field, including
        // those skipped here.
        if (r.kind == layout::CellRole::Kind::Header) {
            h.write_u64(r.level);
            h.write_u8(static_cast<std::uint8_t>(r.scope));
        }
    }
    // "Header(2, Column)", "Footer", "Data".
    static void debug(std::string& out, const layout::CellRole& r)
    {
        out += kind_name(r.kind);
        if (r.kind != layout::CellRole::Kind::Header)
            return;
        out += "(" + std::to_string(r.level) + ", ";
        FieldTraits<layout::HeaderCellScope>::debug(out, r.scope);
        out += ')';
    }
};

template <>
struct FieldTraits<layout::HLinePosition> {
    // The inverse of the cast below: a position is shown to markup as a purely vertical alignment,
    // which the cast accepts again.
    [[nodiscard]] static Value to_value(layout::HLinePosition p)
    {
        return alignment_value(layout::Alignment::vertical(p == layout::HLinePosition::Top ? layout::VAlignment::Top
                                                                                           : layout::VAlignment::Bottom));
    }
    [[nodiscard]] static bool equal(layout::HLinePosition a, layout::HLinePosition b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::HLinePosition p) { h.write_u8(static_cast<std::uint8_t>(p)); }
    static void debug(std::string& out, layout::HLinePosition p) { out += p == layout::HLinePosition::Top ? "Top" : "Bottom"; }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Alignment>::describe(); }
};

template <>
struct Cast<layout::HLinePosition> {
    // True for any alignment, also for ones such as `left` that `cast` then refuses with a message
    // naming the two allowed values.
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<layout::Alignment>::is(v); }
    [[nodiscard]] static diag::HintedResult<layout::HLinePosition> cast(Value v)
    {
        if (!is(v))
            return std::unexpected(cast_info_error(describe(), v));
        // The dereference relies on the `is` check just above, which has already turned away
        // values that are no alignment.
        const layout::Alignment a = *value_alignment(v);
        // The horizontal part has to be absent, not merely ignored: `top` is accepted, while `left
        // + top` goes on to the error, as does a vertical centre.
        if (!a.x() && a.y() == layout::VAlignment::Top)
            return layout::HLinePosition::Top;
        if (!a.x() && a.y() == layout::VAlignment::Bottom)
            return layout::HLinePosition::Bottom;
        return std::unexpected(diag::HintedString(utils::SharedText("expected `top` or `bottom`, found " + a.repr())));
    }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Alignment>::describe(); }
};

template <>
struct FieldTraits<layout::VLinePosition> {
    // Translates by index, so the map has to list the alignments in the order of `VLinePosition`.
    // `to_value` wraps the result as a purely horizontal alignment.
    [[nodiscard]] static layout::HAlignment h(layout::VLinePosition p)
    {
        constexpr layout::HAlignment map[] = {layout::HAlignment::Start, layout::HAlignment::Left,
                                              layout::HAlignment::Right, layout::HAlignment::End};
        return map[static_cast<std::size_t>(p)];
    }
    [[nodiscard]] static Value to_value(layout::VLinePosition p) { return alignment_value(layout::Alignment::horizontal(h(p))); }
    [[nodiscard]] static bool equal(layout::VLinePosition a, layout::VLinePosition b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::VLinePosition p) { h.write_u8(static_cast<std::uint8_t>(p)); }
    static void debug(std::string& out, layout::VLinePosition p)
    {
        constexpr const char* names[] = {"Start", "Left", "Right", "End"};
        out += names[static_cast<std::size_t>(p)];
    }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Alignment>::describe(); }
};

template <>
struct Cast<layout::VLinePosition> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<layout::Alignment>::is(v); }
    [[nodiscard]] static diag::HintedResult<layout::VLinePosition> cast(Value v)
    {
        if (!is(v))
            return std::unexpected(cast_info_error(describe(), v));
        const layout::Alignment a = *value_alignment(v);
        // Only a purely horizontal alignment gets into the switch; `top` or `left + top` goes
        // straight to the error.
        if (a.x() && !a.y()) {
            switch (*a.x()) {
            case layout::HAlignment::Start: return layout::VLinePosition::Start;
            case layout::HAlignment::Left: return layout::VLinePosition::Left;
            case layout::HAlignment::Right: return layout::VLinePosition::Right;
            case layout::HAlignment::End: return layout::VLinePosition::End;
            // Centre is a horizontal alignment but no place for a line, so it leaves the switch
            // and ends in the error below.
            case layout::HAlignment::Center: break;
            }
        }
        return std::unexpected(
            diag::HintedString(utils::SharedText("expected `start`, `left`, `right`, or `end`, found " + a.repr())));
    }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Alignment>::describe(); }
};

} // namespace tessary::foundations
