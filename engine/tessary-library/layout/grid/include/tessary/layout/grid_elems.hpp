// grid_elems.hpp - grid and its member elements: cell, header, footer, hline, vline; the
// sorting of their children; and the family record through which the table's twins
// share the casts and the resolution.
#pragma once

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/layout/grid_cell_grid.hpp"
#include "tessary/layout/grid_values.hpp"

#include <atomic>
#include <memory>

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

struct GridCell {
    struct Fields {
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
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"body", &Fields::body},       foundations::FieldMember{"x", &Fields::x},
            foundations::FieldMember{"y", &Fields::y},             foundations::FieldMember{"colspan", &Fields::colspan},
            foundations::FieldMember{"rowspan", &Fields::rowspan}, foundations::FieldMember{"inset", &Fields::inset},
            foundations::FieldMember{"align", &Fields::align},     foundations::FieldMember{"fill", &Fields::fill},
            foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"breakable", &Fields::breakable},
            foundations::FieldMember{"is_repeated", &Fields::is_repeated}};
    };
    static constexpr std::string_view debug_name = "GridCell";
    // The internal field's place, past the field table: markup never names it.
    static constexpr std::uint8_t is_repeated_field = 10;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct GridHeader {
    struct Fields {
        foundations::Settable<bool> repeat;
        foundations::Settable<HeaderLevel> level;
        std::vector<GridItem> children;
        static constexpr auto members = std::tuple{foundations::FieldMember{"repeat", &Fields::repeat},
                                                   foundations::FieldMember{"level", &Fields::level},
                                                   foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "GridHeader";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct GridFooter {
    struct Fields {
        foundations::Settable<bool> repeat;
        std::vector<GridItem> children;
        static constexpr auto members = std::tuple{foundations::FieldMember{"repeat", &Fields::repeat},
                                                   foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "GridFooter";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct GridHLine {
    struct Fields {
        foundations::Settable<foundations::Smart<GridIndex>> y;
        foundations::Settable<GridIndex> start;
        foundations::Settable<std::optional<GridCount>> end;
        foundations::Settable<SideStroke> stroke;
        foundations::Settable<HLinePosition> position;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"y", &Fields::y}, foundations::FieldMember{"start", &Fields::start},
            foundations::FieldMember{"end", &Fields::end}, foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"position", &Fields::position}};
    };
    static constexpr std::string_view debug_name = "GridHLine";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct GridVLine {
    struct Fields {
        foundations::Settable<foundations::Smart<GridIndex>> x;
        foundations::Settable<GridIndex> start;
        foundations::Settable<std::optional<GridCount>> end;
        foundations::Settable<SideStroke> stroke;
        foundations::Settable<VLinePosition> position;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"x", &Fields::x}, foundations::FieldMember{"start", &Fields::start},
            foundations::FieldMember{"end", &Fields::end}, foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"position", &Fields::position}};
    };
    static constexpr std::string_view debug_name = "GridVLine";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct GridElem {
    struct Fields {
        foundations::Settable<TrackSizings> columns;
        foundations::Settable<TrackSizings> rows;
        foundations::Settable<TrackSizings> column_gutter;
        foundations::Settable<TrackSizings> row_gutter;
        foundations::Settable<CellInset> inset;
        foundations::Settable<CellAlign> align;
        foundations::Settable<CellFill> fill;
        foundations::Settable<CellStroke> stroke;
        std::vector<GridChild> children;
        // The resolved cells, filled when the element's fields are completed.
        std::shared_ptr<const CellGrid> grid;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"columns", &Fields::columns},
            foundations::FieldMember{"rows", &Fields::rows},
            foundations::FieldMember{"column_gutter", &Fields::column_gutter},
            foundations::FieldMember{"row_gutter", &Fields::row_gutter},
            foundations::FieldMember{"inset", &Fields::inset},
            foundations::FieldMember{"align", &Fields::align},
            foundations::FieldMember{"fill", &Fields::fill},
            foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"children", &Fields::children},
            foundations::FieldMember{"grid", &Fields::grid}};
    };
    static constexpr std::string_view debug_name = "GridElem";
    static const foundations::FieldTableEntry fields[];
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
