// grid_elems.hpp - grid and its member elements: cell, header, footer, hline, vline; the
// sorting of their children; and the family record through which the table's twins
// share the casts and the resolution.
#pragma once

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/grid_cell_grid.hpp"
#include "tessary/layout/grid_values.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace tessary::layout {

enum class GridChildKind : std::uint8_t { Header, Footer, HLine, VLine, Cell };

// The five member elements of a grid or of a table, with their family's name.
struct GridFamily {
    std::string_view name;  // "grid" or "table"
    const foundations::ElementTable* header;
    const foundations::ElementTable* footer;
    const foundations::ElementTable* hline;
    const foundations::ElementTable* vline;
    const foundations::ElementTable* cell;
    // A new cell of this family around `body`, its other fields unset.
    foundations::Content (*new_cell)(foundations::Content body);
};

[[nodiscard]] const GridFamily& grid_family();
// The table's family, once the table library has registered it; the grid's casts name
// its elements when they meet them.
[[nodiscard]] const GridFamily* table_family() noexcept;
void register_table_family(const GridFamily& family) noexcept;

// One child of a grid (Top) or one item of a header or footer; a header or footer kind
// only at the top.
template <const GridFamily& (*Family)(), bool Top>
struct GridChildOf {
    GridChildKind kind = GridChildKind::Cell;
    foundations::Content content;
};

// The sorting of one child: its kind, or the message and hint of a misplaced element.
[[nodiscard]] diag::HintedResult<GridChildKind> sort_grid_child(const GridFamily& family,
                                                               foundations::Content& content, bool top);

using GridChild = GridChildOf<&grid_family, true>;
using GridItem = GridChildOf<&grid_family, false>;

// How many failing children a call reports: a grid and its header and footer stop at the
// first, a table and its header and footer report every one.
enum class ChildFailures : std::uint8_t { First, Every };

// Every positional argument cast as a child, in order (grid_member_ops.hpp).
template <typename Child, ChildFailures Report>
[[nodiscard]] diag::SourceResult<std::vector<Child>> read_children(foundations::Arguments& args);

// The column and row gutters: their own arguments, else the `gutter` given for both.
[[nodiscard]] diag::SourceResult<std::optional<TrackSizings>> read_column_gutter(foundations::Arguments& args);
[[nodiscard]] diag::SourceResult<std::optional<TrackSizings>> read_row_gutter(foundations::Arguments& args);

// A member that a family's record holds only where the family has it.
struct AbsentMember {};

// A table cell also has a role (its internal member `kind`); a grid cell has none.
template <typename Cell>
concept HasCellRole = !std::is_same_v<decltype(Cell::Fields::kind), AbsentMember>;

// The fields of a family's elements, written once for the grid's and the table's. A family
// (GridFamilyTraits below, the table's in the table library) gives
//   Child, Item                 the types of a grid's children and of a header's items;
//   report                      how many failing children a call reports;
//   has_role, has_summary       whether a cell holds its role and the grid a summary;
//   children_docs               the docs of the grid's children;
//   inset(), stroke()           the defaults of the grid's inset and stroke.
// The internal members (a cell's role and repetition, the grid's summary and resolved
// cells) are no fields: they come after the members read from the arguments and keep their
// own initialisers; the cells' set rules give theirs through the styles
// (internal_member.hpp).

template <typename Family>
struct CellFieldsOf {
    [[no_unique_address]] foundations::ByName by_name{};
    foundations::Content body;
    foundations::Settable<foundations::Smart<GridIndex>> x;
    foundations::Settable<foundations::Smart<GridIndex>> y;
    foundations::Settable<GridCount> colspan;
    foundations::Settable<GridCount> rowspan;
    foundations::Settable<foundations::Smart<RelSides>> inset;
    foundations::Settable<foundations::Smart<Alignment>> align;
    foundations::Settable<foundations::Smart<std::optional<visualize::Paint>>> fill;
    foundations::Settable<StrokeSides> stroke;
    foundations::Settable<foundations::Smart<bool>> breakable;
    bool is_repeated = false;
    // The row group the cell belongs to; auto until the table is resolved, unless the
    // cell was made as a header or data cell on purpose.
    [[no_unique_address]] std::conditional_t<Family::has_role, foundations::Smart<CellRole>, AbsentMember> kind;
    static constexpr auto members = [] {
        namespace fnd = tessary::foundations;
        using F = CellFieldsOf;
        auto role = [] {
            if constexpr (Family::has_role)
                return std::tuple{fnd::internal<&F::kind, "kind">()};
            else
                return std::tuple{};
        };
        return std::tuple_cat(
            std::tuple{
                fnd::field<&F::body, "body">("The cell's body.", fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
                fnd::settable<&F::x, "x", [] { return fnd::Smart<GridIndex>{}; }>("The cell's column, from zero."),
                fnd::settable<&F::y, "y", [] { return fnd::Smart<GridIndex>{}; }>("The cell's row, from zero."),
                fnd::settable<&F::colspan, "colspan", [] { return GridCount{}; }>("The columns the cell spans."),
                fnd::settable<&F::rowspan, "rowspan", [] { return GridCount{}; }>("The rows the cell spans."),
                fnd::settable<&F::inset, "inset", [] { return fnd::Smart<RelSides>{}; }>("The cell's inset."),
                fnd::settable<&F::align, "align", [] { return fnd::Smart<Alignment>{}; }>("The cell's alignment."),
                fnd::settable<&F::fill, "fill", [] { return fnd::Smart<std::optional<visualize::Paint>>{}; }>(
                    "The cell's fill."),
                fnd::settable<&F::stroke, "stroke", [] { return StrokeSides{}; }>("The cell's stroke."),
                fnd::settable<&F::breakable, "breakable", [] { return fnd::Smart<bool>{}; }>(
                    "Whether the cell's rows may break across pages.")},
            role(), std::tuple{fnd::internal<&F::is_repeated, "is_repeated">()});
    }();
};

template <typename Family>
struct HeaderFieldsOf {
    [[no_unique_address]] foundations::ByName by_name{};
    foundations::Settable<bool> repeat;
    foundations::Settable<HeaderLevel> level;
    std::vector<typename Family::Item> children;
    static constexpr auto members = std::tuple{
        foundations::settable<&HeaderFieldsOf::repeat, "repeat", [] { return true; }>(
            "Whether the header repeats on later pages."),
        foundations::settable<&HeaderFieldsOf::level, "level", [] { return HeaderLevel{}; }>("The header's level."),
        foundations::field<&HeaderFieldsOf::children, "children", &read_children<typename Family::Item, Family::report>>(
            "The header's cells and lines.",
            foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic | foundations::FieldFlag::Required)};
};

template <typename Family>
struct FooterFieldsOf {
    [[no_unique_address]] foundations::ByName by_name{};
    foundations::Settable<bool> repeat;
    std::vector<typename Family::Item> children;
    static constexpr auto members = std::tuple{
        foundations::settable<&FooterFieldsOf::repeat, "repeat", [] { return true; }>(
            "Whether the footer repeats on every page."),
        foundations::field<&FooterFieldsOf::children, "children", &read_children<typename Family::Item, Family::report>>(
            "The footer's cells and lines.",
            foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic | foundations::FieldFlag::Required)};
};

// The fields of a horizontal line: the family's lines differ in their names alone.
struct HLineFields {
    [[no_unique_address]] foundations::ByName by_name{};
    foundations::Settable<foundations::Smart<GridIndex>> y;
    foundations::Settable<GridIndex> start;
    foundations::Settable<std::optional<GridCount>> end;
    foundations::Settable<SideStroke> stroke;
    foundations::Settable<HLinePosition> position;
    static constexpr auto members = std::tuple{
        foundations::settable<&HLineFields::y, "y", [] { return foundations::Smart<GridIndex>{}; }>(
            "The row above which the line lies."),
        foundations::settable<&HLineFields::start, "start", [] { return GridIndex{}; }>(
            "The first column the line covers."),
        foundations::settable<&HLineFields::end, "end", [] { return std::optional<GridCount>{}; }>(
            "The column before which the line stops."),
        foundations::settable<&HLineFields::stroke, "stroke", [] { return SideStroke(visualize::StrokeValue{}); }>(
            "The line's stroke."),
        foundations::settable<&HLineFields::position, "position", [] { return HLinePosition::Top; }>(
            "Whether the line lies above or below its row.")};
};

struct VLineFields {
    [[no_unique_address]] foundations::ByName by_name{};
    foundations::Settable<foundations::Smart<GridIndex>> x;
    foundations::Settable<GridIndex> start;
    foundations::Settable<std::optional<GridCount>> end;
    foundations::Settable<SideStroke> stroke;
    foundations::Settable<VLinePosition> position;
    static constexpr auto members = std::tuple{
        foundations::settable<&VLineFields::x, "x", [] { return foundations::Smart<GridIndex>{}; }>(
            "The column before which the line lies."),
        foundations::settable<&VLineFields::start, "start", [] { return GridIndex{}; }>("The first row the line covers."),
        foundations::settable<&VLineFields::end, "end", [] { return std::optional<GridCount>{}; }>(
            "The row before which the line stops."),
        foundations::settable<&VLineFields::stroke, "stroke", [] { return SideStroke(visualize::StrokeValue{}); }>(
            "The line's stroke."),
        foundations::settable<&VLineFields::position, "position", [] { return VLinePosition::Start; }>(
            "Whether the line lies before or after its column.")};
};

template <typename Family>
struct GridFieldsOf {
    [[no_unique_address]] foundations::ByName by_name{};
    foundations::Settable<TrackSizings> columns;
    foundations::Settable<TrackSizings> rows;
    foundations::Settable<TrackSizings> column_gutter;
    foundations::Settable<TrackSizings> row_gutter;
    foundations::Settable<CellInset> inset;
    foundations::Settable<CellAlign> align;
    foundations::Settable<CellFill> fill;
    foundations::Settable<CellStroke> stroke;
    std::vector<typename Family::Child> children;
    // The resolved cells, filled when the element's fields are completed.
    std::shared_ptr<const CellGrid> grid;
    // The summary tagged exports give a table; unset until one is given.
    [[no_unique_address]] std::conditional_t<Family::has_summary, foundations::Settable<std::optional<foundations::Str>>,
                                             AbsentMember>
        summary;
    static constexpr auto members = [] {
        namespace fnd = tessary::foundations;
        using F = GridFieldsOf;
        auto summary = [] {
            if constexpr (Family::has_summary)
                return std::tuple{fnd::internal<&F::summary, "summary">()};
            else
                return std::tuple{};
        };
        return std::tuple_cat(
            std::tuple{
                fnd::settable<&F::columns, "columns", [] { return TrackSizings{}; }>("The column sizes."),
                fnd::settable<&F::rows, "rows", [] { return TrackSizings{}; }>("The row sizes."),
                fnd::parameter<TrackSizings, "gutter", [] { return fnd::Value(fnd::Array()); }>(
                    "The gaps between rows and columns."),
                fnd::settable<&F::column_gutter, "column-gutter", [] { return TrackSizings{}; }, &read_column_gutter>(
                    "The gaps between columns."),
                fnd::settable<&F::row_gutter, "row-gutter", [] { return TrackSizings{}; }, &read_row_gutter>(
                    "The gaps between rows."),
                fnd::settable<&F::inset, "inset", &Family::inset>("How much to pad the cells' content."),
                fnd::settable<&F::align, "align", [] { return CellAlign(fnd::Smart<Alignment>()); }>(
                    "How to align the cells' content."),
                fnd::settable<&F::fill, "fill", [] { return CellFill(std::optional<visualize::Paint>()); }>(
                    "How to fill the cells."),
                fnd::settable<&F::stroke, "stroke", &Family::stroke>("How to stroke the cells."),
                fnd::field<&F::children, "children", &read_children<typename Family::Child, Family::report>>(
                    Family::children_docs.view(),
                    fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required)},
            summary(), std::tuple{fnd::internal<&F::grid, "grid">()});
    }();
};

// The grid's family.
struct GridFamilyTraits {
    using Child = GridChild;
    using Item = GridItem;
    static constexpr ChildFailures report = ChildFailures::First;
    static constexpr bool has_role = false;
    static constexpr bool has_summary = false;
    static constexpr foundations::FieldName children_docs =
        "The contents of the grid cells, plus any extra grid lines specified with hline and vline.";
    [[nodiscard]] static CellInset inset() { return CellInset(RelSides{}); }
    [[nodiscard]] static CellStroke stroke() { return CellStroke(StrokeSides{}); }
};

struct GridCell {
    using Fields = CellFieldsOf<GridFamilyTraits>;
    static constexpr std::string_view debug_name = "GridCell";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct GridHeader {
    using Fields = HeaderFieldsOf<GridFamilyTraits>;
    static constexpr std::string_view debug_name = "GridHeader";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct GridFooter {
    using Fields = FooterFieldsOf<GridFamilyTraits>;
    static constexpr std::string_view debug_name = "GridFooter";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct GridHLine {
    using Fields = HLineFields;
    static constexpr std::string_view debug_name = "GridHLine";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct GridVLine {
    using Fields = VLineFields;
    static constexpr std::string_view debug_name = "GridVLine";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct GridElem {
    using Fields = GridFieldsOf<GridFamilyTraits>;
    static constexpr std::string_view debug_name = "GridElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The track lists a layout sets on a grid or table element it builds itself (E is
// GridElem or the table's TableElem): the field's earlier value, if any, gives way to
// `tracks`. A record other holders share is copied first, so they keep what they had.
template <typename E>
void set_columns(foundations::Content& element, TrackSizings tracks)
{
    foundations::content_fields_mut<E>(element).columns = std::move(tracks);
}

template <typename E>
void set_column_gutter(foundations::Content& element, TrackSizings tracks)
{
    foundations::content_fields_mut<E>(element).column_gutter = std::move(tracks);
}

template <typename E>
void set_row_gutter(foundations::Content& element, TrackSizings tracks)
{
    foundations::content_fields_mut<E>(element).row_gutter = std::move(tracks);
}

} // namespace tessary::layout

namespace tessary::foundations {

template <const layout::GridFamily& (*Family)(), bool Top>
struct FieldTraits<std::vector<layout::GridChildOf<Family, Top>>> {
    using Child = layout::GridChildOf<Family, Top>;
    [[nodiscard]] static Value to_value(const std::vector<Child>& children)
    {
        Array out;
        for (const Child& c : children)
            out.push(Value(c.content));
        return Value(std::move(out));
    }
    [[nodiscard]] static bool equal(const std::vector<Child>& a, const std::vector<Child>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].kind != b[i].kind || !content_equal(a[i].content, b[i].content))
                return false;
        return true;
    }
    static void hash(platform::memo::SipHasher& h, const std::vector<Child>& children)
    {
        h.write_u64(children.size());
        for (const Child& c : children) {
            h.write_u8(static_cast<std::uint8_t>(c.kind));
            content_hash(h, c.content);
        }
    }
    static void debug(std::string& out, const std::vector<Child>& children)
    {
        constexpr const char* names[] = {"Header", "Footer", "HLine", "VLine", "Cell"};
        out += '[';
        for (std::size_t i = 0; i < children.size(); ++i) {
            out += i == 0 ? "" : ", ";
            const bool item = children[i].kind != layout::GridChildKind::Header &&
                              children[i].kind != layout::GridChildKind::Footer;
            if (Top && item)
                out += "Item(";
            out += names[static_cast<std::size_t>(children[i].kind)];
            out += "(" + element_debug_text(children[i].content) + ")";
            if (Top && item)
                out += ')';
        }
        out += ']';
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

template <const layout::GridFamily& (*Family)(), bool Top>
struct ChildContents<std::vector<layout::GridChildOf<Family, Top>>> {
    static void add(const std::vector<layout::GridChildOf<Family, Top>>& children, std::vector<const Content*>& out)
    {
        for (const auto& c : children)
            out.push_back(&c.content);
    }
};

template <const layout::GridFamily& (*Family)(), bool Top>
struct Cast<layout::GridChildOf<Family, Top>> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<layout::GridChildOf<Family, Top>> cast(Value v)
    {
        Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
        const layout::GridChildKind kind = TESSARY_TRY(layout::sort_grid_child(Family(), content, Top));
        return layout::GridChildOf<Family, Top>{kind, std::move(content)};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

} // namespace tessary::foundations
