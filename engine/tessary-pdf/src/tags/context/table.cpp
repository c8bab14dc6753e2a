// table.cpp - a table's cells, met in any order on any number of pages, become rows in
// grid order with header cells, their scopes and identifiers, spans, row groups, borders
// and backgrounds, and the header references of every cell.
//
// Design notes:
//  1. Cells are stored by their anchor in a rectangular store sized by the table's
//     resolved grid (its tracks, halved back when gutters interleave them), or by the
//     cells seen when a table carries no grid; a position covered twice is a fault of the
//     tree, reported as an internal error. A table with holes (cells never drawn) keeps
//     its cells in grid order without rows.
//  2. A cell's kind is its own, else its row's: rows inside a header block of the grid are
//     headers of that block's level, rows of its footer footers, the rest data. Row
//     groups are made only when every row is uniform and the table has a body and a head
//     or a foot.
//  3. A header cell's identifier is the table's number plus one, "x", its column, "y", its
//     row: the first table's cell at column 0, row 3 is "1x0y3". Header references run
//     down each column and along each row with a stack of header levels; column headers
//     of one level in the same header block add up, elsewhere the lower one replaces the
//     upper. Each pass visits each position once.
//  4. Borders: each cell side starts as the grid resolved it; the grid's lines then
//     overwrite the sides they run along, and of two cells sharing a border the side with
//     the weaker source takes the other's stroke. The most common side stroke goes on the
//     table; a cell says only where it differs.
#include "../resolve.hpp"
#include "../rgb.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/layout/grid_cell_grid.hpp"
#include "tessary/model/table_elems.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tessary::pdf_export::tags {

namespace fnd = foundations;
namespace pdf = platform::pdf;

namespace {

// The cells of a table: TableCell groups below it, through groups that make no element.
void table_collect_cells(const LogicalTree& tree, GroupId table, std::vector<GroupId>& cells,
                         std::vector<GroupChild>& others)
{
    struct Pending {
        GroupId group;
        std::size_t next;
    };
    std::vector<Pending> work{{table, 0}};
    while (!work.empty()) {
        Pending& top = work.back();
        const auto& children = tree.at(top.group).children;
        if (top.next >= children.size()) {
            work.pop_back();
            continue;
        }
        const GroupChild& c = children[top.next++];
        const auto* id = std::get_if<GroupId>(&c);
        if (id != nullptr && tree.at(*id).kind == GroupKind::TableCell) {
            cells.push_back(*id);
            continue;
        }
        // Cells under a transparent group are still the table's; depth is bounded by the
        // groups, each visited once.
        if (id != nullptr && resolve_transparent(tree.at(*id).kind) && work.size() <= tree.groups.size()) {
            work.push_back({*id, 0});
            continue;
        }
        if (work.size() == 1)
            others.push_back(c);
    }
}

std::string table_cell_id(std::size_t table_number, std::uint64_t x, std::uint64_t y)
{
    return fmt::format("{}x{}y{}", table_number + 1, x, y);
}

enum class TableKind : std::uint8_t { Header, Footer, Data };

struct TableRole {
    TableKind kind = TableKind::Data;
    std::uint32_t level = 1;
    pdf::TableScope scope = pdf::TableScope::Column;
    friend bool operator==(const TableRole&, const TableRole&) = default;
};

// Sides in the order left, top, right, bottom; the source says who set a side: 0 the
// grid's resolved cell, 1 the cell's own stroke, 2 a grid line. The higher one wins.
enum TableSideIndex : std::size_t { side_left, side_top, side_right, side_bottom };
struct TableSide {
    layout::DrawnStroke stroke;
    std::uint8_t source = 0;
};

struct TableRecord {
    GroupId group = 0;
    TableRole role;
    std::array<TableSide, 4> sides;
    std::vector<std::string> headers;
    std::uint64_t x = 0, y = 0, colspan = 1, rowspan = 1;
};

bool table_stroke_eq(const layout::DrawnStroke& a, const layout::DrawnStroke& b)
{
    if (!a || !b)
        return !a && !b;
    return a->get() == b->get() || **a == **b;
}

float table_points(layout::AbsLength length)
{
    const double points = length.to_pt();
    return std::isfinite(points) ? static_cast<float>(points) : 0.0F;
}

struct TableBorderSummary {
    bool all_same = false;
    float thickness = 0;
    std::optional<pdf::RgbColor> color;
};

// The store of one table's cells by position, with what the resolved grid says of them.
struct TableStore {
    const layout::CellGrid* grid = nullptr;
    std::uint64_t width = 0, height = 0;
    std::vector<TableRecord> records;
    std::vector<std::optional<std::size_t>> anchors;  // the record anchored at a position
    std::vector<std::optional<std::size_t>> covered;  // the record covering a position

    [[nodiscard]] std::uint64_t track(std::uint64_t i) const { return grid && grid->has_gutter ? 2 * i : i; }
    [[nodiscard]] const layout::Cell* grid_cell(std::uint64_t x, std::uint64_t y) const
    {
        return grid ? grid->cell_at(track(x), track(y)) : nullptr;
    }
    [[nodiscard]] TableRecord* at(std::uint64_t x, std::uint64_t y)
    {
        if (x >= width || y >= height)
            return nullptr;
        const auto& r = covered[y * width + x];
        return r ? &records[*r] : nullptr;
    }
    [[nodiscard]] bool complete() const
    {
        return !covered.empty() && std::ranges::all_of(covered, [](const auto& c) { return c.has_value(); });
    }
};

// The kinds of the table's rows from the grid's header blocks and footer.
std::vector<TableRole> table_row_kinds(const TableStore& store)
{
    std::vector<TableRole> kinds(store.height);
    if (!store.grid)
        return kinds;
    const auto& headers = store.grid->headers;
    std::size_t cursor = 0;
    for (std::uint64_t j = 0; j < store.height; ++j) {
        const std::uint64_t row = store.track(j);
        while (cursor < headers.size() && headers[cursor].inner.end <= row)
            ++cursor;
        if (cursor < headers.size() && headers[cursor].inner.start <= row && row < headers[cursor].inner.end) {
            kinds[j] = {TableKind::Header, std::max<std::uint32_t>(1, headers[cursor].inner.level),
                        pdf::TableScope::Column};
        } else if (const auto& footer = store.grid->footer;
                   footer && footer->inner.start <= row && row < footer->inner.end) {
            kinds[j].kind = TableKind::Footer;
        }
    }
    return kinds;
}

void table_refer(TableRecord& cell, const std::vector<std::string>& ids)
{
    for (const std::string& id : ids)
        if (std::ranges::find(cell.headers, id) == cell.headers.end())
            cell.headers.push_back(id);
}

// One pass of header references: down every column (`down`) or along every row.
void table_header_pass(TableStore& store, std::size_t number, bool down)
{
    struct Entry {
        std::vector<std::string> ids;
        std::uint32_t level = 1;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> block;  // its header block, in tracks
    };
    const std::uint64_t lines = down ? store.width : store.height;
    const std::uint64_t along = down ? store.height : store.width;
    static const std::vector<layout::Repeatable<layout::Header>> no_blocks;
    const auto& blocks = down && store.grid ? store.grid->headers : no_blocks;
    for (std::uint64_t line = 0; line < lines; ++line) {
        std::vector<Entry> stack;
        std::size_t cursor = 0;
        for (std::uint64_t step = 0; step < along; ++step) {
            const std::uint64_t x = down ? line : step, y = down ? step : line;
            std::optional<std::pair<std::uint64_t, std::uint64_t>> block;
            if (down) {
                const std::uint64_t row = store.track(y);
                while (cursor < blocks.size() && blocks[cursor].inner.end <= row)
                    ++cursor;
                if (cursor < blocks.size() && blocks[cursor].inner.start <= row)
                    block = std::pair(blocks[cursor].inner.start, blocks[cursor].inner.end);
            }
            TableRecord* cell = store.at(x, y);
            if (cell == nullptr)
                continue;
            const pdf::TableScope other = down ? pdf::TableScope::Row : pdf::TableScope::Column;
            if (cell->role.kind == TableKind::Header && cell->role.scope != other) {
                const std::uint32_t level = cell->role.level;
                while (!stack.empty() && stack.back().level > level)
                    stack.pop_back();
                std::string id = table_cell_id(number, cell->x, cell->y);
                const std::uint64_t cell_row = store.track(cell->y);
                if (!stack.empty() && stack.back().level == level && stack.back().block &&
                    stack.back().block->first <= cell_row && cell_row < stack.back().block->second) {
                    if (std::ranges::find(stack.back().ids, id) == stack.back().ids.end())
                        stack.back().ids.push_back(std::move(id));
                } else if (!stack.empty() && stack.back().level == level) {
                    stack.back() = Entry{{std::move(id)}, level, block};
                } else {
                    stack.push_back(Entry{{std::move(id)}, level, block});
                }
                if (stack.size() > 1)
                    table_refer(*cell, stack[stack.size() - 2].ids);
            } else if (!stack.empty()) {
                table_refer(*cell, stack.back().ids);
            }
        }
    }
}

// The grid's lines written into the sides they run along.
void table_lines(TableStore& store)
{
    if (!store.grid)
        return;
    auto apply = [&](const layout::Line& line, bool horizontal) {
        const std::uint64_t count = horizontal ? store.height : store.width;  // rows (columns) the index counts
        const std::uint64_t across = horizontal ? store.width : store.height;
        const std::uint64_t end = std::min(line.end.value_or(across), across);
        if (line.start >= end || line.index > count)
            return;
        // Which side of which row (column) the line is.
        std::uint64_t at = 0;
        bool leading = true;  // top (left) side; else bottom (right)
        if (line.index == 0) {
            at = 0;
        } else if (line.position == layout::LinePosition::After && line.index + 1 != count && line.index < count) {
            at = line.index;
        } else {
            at = line.index - 1;
            leading = false;
        }
        if (at >= count)
            return;
        for (std::uint64_t i = line.start; i < end; ++i) {
            TableRecord* cell = horizontal ? store.at(i, at) : store.at(at, i);
            if (cell == nullptr)
                continue;
            const std::size_t side = horizontal ? (leading ? side_top : side_bottom) : (leading ? side_left : side_right);
            cell->sides[side] = {line.stroke, 2};
        }
    };
    for (const auto& lines : store.grid->hlines)
        for (const layout::Line& line : lines)
            apply(line, true);
    for (const auto& lines : store.grid->vlines)
        for (const layout::Line& line : lines)
            apply(line, false);
}

// Two cells meeting at a border: the weaker side takes the stronger's stroke.
void table_share_borders(TableStore& store)
{
    auto share = [](TableSide& first, TableSide& second) {
        if (table_stroke_eq(first.stroke, second.stroke))
            return;
        if (second.source < first.source)
            second.stroke = first.stroke;
        else
            first.stroke = second.stroke;
    };
    for (std::uint64_t y = 0; y < store.height; ++y)
        for (std::uint64_t x = 0; x + 1 < store.width; ++x) {
            TableRecord* a = store.at(x, y);
            TableRecord* b = store.at(x + 1, y);
            if (a != nullptr && b != nullptr && a != b)
                share(a->sides[side_right], b->sides[side_left]);
        }
    for (std::uint64_t x = 0; x < store.width; ++x)
        for (std::uint64_t y = 0; y + 1 < store.height; ++y) {
            TableRecord* a = store.at(x, y);
            TableRecord* b = store.at(x, y + 1);
            if (a != nullptr && b != nullptr && a != b)
                share(a->sides[side_bottom], b->sides[side_top]);
        }
}

TableBorderSummary table_border_summary(const TableStore& store)
{
    // Distinct side strokes with their counts, in the order first met; ties go to the
    // first met.
    std::vector<std::pair<layout::DrawnStroke, std::size_t>> counts;
    for (const auto& anchor : store.anchors) {
        if (!anchor)
            continue;
        for (const TableSide& side : store.records[*anchor].sides) {
            const auto found = std::ranges::find_if(
                counts, [&](const auto& entry) { return table_stroke_eq(entry.first, side.stroke); });
            if (found == counts.end())
                counts.emplace_back(side.stroke, 1);
            else
                ++found->second;
        }
    }
    TableBorderSummary out;
    if (counts.empty())
        return out;
    const auto most = std::ranges::max_element(counts, [](const auto& a, const auto& b) { return a.second < b.second; });
    if (!most->first)
        return out;
    out.thickness = table_points((*most->first)->thickness);
    out.color = paint_rgb((*most->first)->paint);
    out.all_same = counts.size() == 1;
    return out;
}

// The border and background attributes of one cell.
void table_cell_layout(const TableStore& store, const TableRecord& cell, const TableBorderSummary& summary,
                       pdf::StructAttributes& attrs)
{
    // Attribute order: top, bottom, left, right.
    static constexpr std::array<std::size_t, 4> order{side_top, side_bottom, side_left, side_right};
    const bool any = std::ranges::any_of(cell.sides, [](const TableSide& s) { return s.stroke.has_value(); });
    if (any) {
        std::array<pdf::BorderStyle, 4> styles{};
        std::array<float, 4> thickness{};
        std::array<std::optional<pdf::RgbColor>, 4> colors{};
        bool same_thickness = true;
        for (std::size_t i = 0; i < 4; ++i) {
            const layout::DrawnStroke& stroke = cell.sides[order[i]].stroke;
            if (!stroke) {
                styles[i] = pdf::BorderStyle::None;
                continue;
            }
            styles[i] = (*stroke)->dash ? pdf::BorderStyle::Dashed : pdf::BorderStyle::Solid;
            thickness[i] = table_points((*stroke)->thickness);
            same_thickness = same_thickness && thickness[i] == summary.thickness;
            colors[i] = paint_rgb((*stroke)->paint);
        }
        attrs.border_style = styles;
        if (!(summary.all_same && same_thickness))
            attrs.border_thickness = thickness;
        const bool differs = std::ranges::any_of(colors, [&](const auto& c) {
            return c.has_value() && (!summary.color || *c != *summary.color);
        });
        if (differs) {
            // A side without a colour takes the first there is, left, top, right, bottom.
            std::optional<pdf::RgbColor> first;
            for (const std::size_t side : {side_left, side_top, side_right, side_bottom})
                for (std::size_t i = 0; i < 4 && !first; ++i)
                    if (order[i] == side && colors[i])
                        first = colors[i];
            std::array<pdf::RgbColor, 4> written{};
            for (std::size_t i = 0; i < 4; ++i)
                written[i] = colors[i].value_or(first.value_or(pdf::RgbColor{}));
            attrs.border_color = written;
        }
    }
    if (const layout::Cell* resolved = store.grid_cell(cell.x, cell.y); resolved != nullptr && resolved->fill)
        attrs.background_color = paint_rgb(*resolved->fill);
}

} // namespace

void Resolver::table(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth)
{
    TagGroup& g = tree.at(id);
    std::optional<BBoxSlot> own = g.bbox;
    const std::size_t number = table_count++;
    std::vector<GroupId> cells;
    std::vector<GroupChild> others;
    table_collect_cells(tree, id, cells, others);

    TableStore store;
    if (g.element && g.element->is(model::TableElem::table))
        store.grid = fnd::content_fields<model::TableElem>(*g.element).grid.get();
    constexpr std::uint64_t cap = 1U << 20;  // cells a table can hold at most in any direction
    if (store.grid) {
        auto real = [&](std::size_t tracks) -> std::uint64_t {
            return store.grid->has_gutter && tracks > 0 ? tracks / 2 + 1 : tracks;
        };
        store.width = std::min<std::uint64_t>(cap, real(store.grid->cols.size()));
        store.height = std::min<std::uint64_t>(cap, real(store.grid->rows.size()));
    } else {
        for (const GroupId c : cells) {
            const TagGroup& cell = tree.at(c);
            store.width = std::max(store.width, std::min(cap, cell.cell_x + cell.col_span));
            store.height = std::max(store.height, std::min(cap, cell.cell_y + cell.row_span));
        }
    }
    if (store.width * store.height > 4 * cap)
        store.width = store.height = 0;
    store.anchors.assign(store.width * store.height, std::nullopt);
    store.covered.assign(store.anchors.size(), std::nullopt);
    const std::vector<TableRole> row_kinds = table_row_kinds(store);
    std::vector<GroupId> unplaced;
    for (const GroupId c : cells) {
        const TagGroup& cell = tree.at(c);
        if (cell.cell_x >= store.width || cell.cell_y >= store.height) {
            unplaced.push_back(c);
            continue;
        }
        const std::size_t anchor = cell.cell_y * store.width + cell.cell_x;
        if (store.covered[anchor]) {
            fail("assertion failed: a table cell's position is taken");
            return;
        }
        TableRecord record;
        record.group = c;
        record.x = cell.cell_x;
        record.y = cell.cell_y;
        record.colspan = std::min<std::uint64_t>(cell.col_span, 0xffffffffU);
        record.rowspan = std::min<std::uint64_t>(cell.row_span, 0xffffffffU);
        if (cell.kind_set)
            record.role = {cell.header ? TableKind::Header : cell.footer ? TableKind::Footer : TableKind::Data,
                           cell.header_level, cell.header_scope};
        else
            record.role = row_kinds[cell.cell_y];
        if (const layout::Cell* resolved = store.grid_cell(cell.cell_x, cell.cell_y)) {
            const auto& s = resolved->stroke;
            const auto& o = resolved->stroke_overridden;
            record.sides = {TableSide{s.left, static_cast<std::uint8_t>(o.left ? 1 : 0)},
                            TableSide{s.top, static_cast<std::uint8_t>(o.top ? 1 : 0)},
                            TableSide{s.right, static_cast<std::uint8_t>(o.right ? 1 : 0)},
                            TableSide{s.bottom, static_cast<std::uint8_t>(o.bottom ? 1 : 0)}};
        }
        const std::size_t index = store.records.size();
        store.records.push_back(std::move(record));
        store.anchors[anchor] = index;
        for (std::uint64_t y = cell.cell_y; y < std::min(store.height, cell.cell_y + cell.row_span); ++y)
            for (std::uint64_t x = cell.cell_x; x < std::min(store.width, cell.cell_x + cell.col_span); ++x)
                store.covered[y * store.width + x] = index;
    }

    pdf::StructElement table{.type = pdf::StructType::Table, .location = g.span.is_detached() ? 0 : g.span.raw()};
    table.attributes.summary = g.tag->attributes.summary;
    ChildrenBuilder rows{.grouping = false};
    LangSlot slot;
    enter_lang(slot, g);
    for (const GroupChild& c : others)
        child(c, rows, own ? &*own : bbox, depth);

    // One cell's element: TH with scope and identifier, or TD; both with their headers.
    auto cell_element = [&](TableRecord& record, const TableBorderSummary* summary) {
        TagGroup& cell = tree.at(record.group);
        visited[record.group] = true;
        const bool header = record.role.kind == TableKind::Header;
        pdf::StructElement e{.type = header ? pdf::StructType::TH : pdf::StructType::TD,
                             .location = cell.span.is_detached() ? 0 : cell.span.raw()};
        e.attributes.col_span = static_cast<std::uint32_t>(record.colspan);
        e.attributes.row_span = static_cast<std::uint32_t>(record.rowspan);
        if (header) {
            e.attributes.scope = record.role.scope;
            e.id = table_cell_id(number, record.x, record.y);
        }
        e.attributes.headers = std::move(record.headers);
        if (summary != nullptr)
            table_cell_layout(store, record, *summary, e.attributes);
        ChildrenBuilder inner{.grouping = false};
        LangSlot cell_slot;
        enter_lang(cell_slot, cell);
        children(record.group, inner, own ? &*own : bbox, depth + 1);
        leave_lang(cell_slot, e);
        return push_element(std::move(e), std::move(inner));
    };

    if (!store.complete()) {
        for (const auto& anchor : store.anchors)
            if (anchor)
                push_child(rows, cell_element(store.records[*anchor], nullptr));
    } else {
        // Row kinds: uniform rows only make row groups.
        std::vector<TableKind> kinds(store.height, TableKind::Data);
        bool uniform = true, head_or_foot = false, body = false;
        for (std::uint64_t y = 0; y < store.height && uniform; ++y) {
            const TableRole first = store.at(0, y)->role;
            for (std::uint64_t x = 0; x < store.width && uniform; ++x) {
                const TableRole role = store.at(x, y)->role;
                uniform = first.kind == TableKind::Header
                              ? first.scope == pdf::TableScope::Column && role == first
                              : role.kind == first.kind;
            }
            kinds[y] = first.kind;
            head_or_foot = head_or_foot || first.kind != TableKind::Data;
            body = body || first.kind == TableKind::Data;
        }
        const bool grouped = uniform && body && head_or_foot;
        table_header_pass(store, number, true);
        table_header_pass(store, number, false);
        table_lines(store);
        table_share_borders(store);
        const TableBorderSummary summary = table_border_summary(store);
        if (summary.all_same)
            table.attributes.border_thickness = std::array<float, 4>{summary.thickness, summary.thickness,
                                                                     summary.thickness, summary.thickness};
        if (summary.color)
            table.attributes.border_color =
                std::array<pdf::RgbColor, 4>{*summary.color, *summary.color, *summary.color, *summary.color};

        std::optional<ChildrenBuilder> section;
        pdf::StructType section_type = pdf::StructType::TBody;
        std::optional<TableKind> section_kind;
        auto close_section = [&] {
            if (section)
                push_child(rows, push_element({.type = section_type}, std::move(*section)));
            section.reset();
        };
        for (std::uint64_t y = 0; y < store.height; ++y) {
            if (grouped && (!section_kind || *section_kind != kinds[y])) {
                close_section();
                // Only the first row opens a head; a header row after others opens a body.
                section_type = kinds[y] == TableKind::Footer                  ? pdf::StructType::TFoot
                               : kinds[y] == TableKind::Header && y == 0 ? pdf::StructType::THead
                                                                              : pdf::StructType::TBody;
                section_kind = kinds[y];
                section = ChildrenBuilder{.grouping = false};
            }
            ChildrenBuilder row{.grouping = false};
            for (std::uint64_t x = 0; x < store.width; ++x)
                if (const auto anchor = store.anchors[y * store.width + x])
                    push_child(row, cell_element(store.records[*anchor], &summary));
            const std::uint32_t tr = push_element({.type = pdf::StructType::TR}, std::move(row));
            push_child(section ? *section : rows, tr);
        }
        close_section();
    }
    // Cells outside the grid, which layout never places, keep their content.
    for (const GroupId c : unplaced)
        if (!visited[c]) {
            TableRecord record;
            record.group = c;
            push_child(rows, cell_element(record, nullptr));
        }
    if (own && own->page && !own->spans_pages)
        table.attributes.bbox = pdf::StructBBox{*own->page, own->rect};
    if (own && bbox)
        bbox->merge(*own);
    leave_lang(slot, table);
    push_child(builder, push_element(std::move(table), std::move(rows)));
}

} // namespace tessary::pdf_export::tags
