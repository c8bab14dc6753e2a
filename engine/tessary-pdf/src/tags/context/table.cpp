// table.cpp - a table's cells, met in any order on any number of pages, become rows in
// grid order with header cells, their scopes and identifiers, spans, row groups, and the
// header references of the data cells.
//
// Design notes:
//  1. Cells are stored by their anchor in a rectangular grid sized by the cells seen;
//     a position covered twice is a fault of the tree, reported as an internal error.
//     A table with holes (cells that were never drawn) keeps its cells in grid order
//     without rows.
//  2. Row groups are made only when every row is uniform (all header, all footer or all
//     body) and the table has a body and a head or a foot.
//  3. A header cell's identifier is the table's number plus one, "x", its column, "y", its
//     row: the first table's cell at column 0, row 3 is "1x0y3". A data cell refers to the
//     column headers above it and the row headers before it, nearest level first.
#include "../resolve.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace tessary::pdf_export::tags {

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

} // namespace

void Resolver::table(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth)
{
    TagGroup& g = tree.at(id);
    std::optional<BBoxSlot> own = g.bbox;
    const std::size_t number = table_count++;
    std::vector<GroupId> cells;
    std::vector<GroupChild> others;
    table_collect_cells(tree, id, cells, others);

    std::uint64_t width = 0, height = 0;
    constexpr std::uint64_t cap = 1U << 20;  // cells a table can hold at most in any direction
    for (const GroupId c : cells) {
        const TagGroup& cell = tree.at(c);
        width = std::max(width, std::min(cap, cell.cell_x + cell.col_span));
        height = std::max(height, std::min(cap, cell.cell_y + cell.row_span));
    }
    const bool sized = width > 0 && height > 0 && width * height <= 4 * cap;
    std::vector<std::optional<GroupId>> anchors(sized ? width * height : 0);
    std::vector<std::optional<GroupId>> covered(anchors.size());
    bool complete = sized;
    for (const GroupId c : cells) {
        if (!sized)
            break;
        const TagGroup& cell = tree.at(c);
        if (cell.cell_x >= width || cell.cell_y >= height)
            continue;
        const std::size_t anchor = cell.cell_y * width + cell.cell_x;
        if (covered[anchor]) {
            fail("assertion failed: a table cell's position is taken");
            return;
        }
        anchors[anchor] = c;
        for (std::uint64_t y = cell.cell_y; y < std::min(height, cell.cell_y + cell.row_span); ++y)
            for (std::uint64_t x = cell.cell_x; x < std::min(width, cell.cell_x + cell.col_span); ++x)
                covered[y * width + x] = c;
    }
    for (const auto& c : covered)
        complete = complete && c.has_value();

    pdf::StructElement table{.type = pdf::StructType::Table, .location = g.span.is_detached() ? 0 : g.span.raw()};
    table.attributes.summary = g.tag.attributes.summary;
    ChildrenBuilder rows{.grouping = false};
    for (const GroupChild& c : others)
        child(c, rows, own ? &*own : bbox, depth);

    // One cell's element: TH with scope and identifier, or TD with its headers.
    auto cell_element = [&](GroupId c, std::vector<std::string> headers) {
        TagGroup& cell = tree.at(c);
        visited[c] = true;
        pdf::StructElement e{.type = cell.header ? pdf::StructType::TH : pdf::StructType::TD,
                             .location = cell.span.is_detached() ? 0 : cell.span.raw()};
        e.attributes.col_span = static_cast<std::uint32_t>(std::min<std::uint64_t>(cell.col_span, 0xffffffffU));
        e.attributes.row_span = static_cast<std::uint32_t>(std::min<std::uint64_t>(cell.row_span, 0xffffffffU));
        if (cell.header) {
            e.attributes.scope = cell.header_scope;
            e.id = table_cell_id(number, cell.cell_x, cell.cell_y);
        } else {
            e.attributes.headers = std::move(headers);
        }
        ChildrenBuilder inner{.grouping = false};
        children(c, inner, own ? &*own : bbox, depth + 1);
        return push_element(std::move(e), std::move(inner));
    };

    if (!complete) {
        for (std::size_t i = 0; i < anchors.size(); ++i)
            if (anchors[i])
                push_child(rows, cell_element(*anchors[i], {}));
        for (const GroupId c : cells)
            if (!visited[c])
                push_child(rows, cell_element(c, {}));
    } else {
        // Header references: column headers above, row headers to the left.
        std::vector<std::vector<std::string>> headers(anchors.size());
        auto refer = [&](std::size_t at, const std::string& ident) {
            auto& list = headers[at];
            if (std::ranges::find(list, ident) == list.end())
                list.push_back(ident);
        };
        // One pass down each column, one along each row: a header cell labels what
        // follows it unless its scope is the other direction.
        for (const bool down : {true, false}) {
            const std::uint64_t lines = down ? width : height, along = down ? height : width;
            const pdf::TableScope other = down ? pdf::TableScope::Row : pdf::TableScope::Column;
            for (std::uint64_t line = 0; line < lines; ++line) {
                std::optional<std::string> last;
                for (std::uint64_t step = 0; step < along; ++step) {
                    const std::uint64_t x = down ? line : step, y = down ? step : line;
                    const TagGroup& cell = tree.at(*covered[y * width + x]);
                    if (cell.header && cell.header_scope != other)
                        last = table_cell_id(number, cell.cell_x, cell.cell_y);
                    else if (!cell.header && last)
                        refer(cell.cell_y * width + cell.cell_x, *last);
                }
            }
        }
        // Row kinds: 0 head, 1 body, 2 foot; none when a row mixes them.
        std::vector<int> kinds(height, 1);
        bool uniform = true, head_or_foot = false, body = false;
        for (std::uint64_t y = 0; y < height && uniform; ++y) {
            const TagGroup& first = tree.at(*covered[y * width]);
            const int kind = first.header ? 0 : first.footer ? 2 : 1;
            for (std::uint64_t x = 0; x < width; ++x) {
                const TagGroup& cell = tree.at(*covered[y * width + x]);
                uniform = uniform && (cell.header ? 0 : cell.footer ? 2 : 1) == kind;
            }
            kinds[y] = kind;
            head_or_foot = head_or_foot || kind != 1;
            body = body || kind == 1;
        }
        const bool grouped = uniform && body && head_or_foot;
        std::array<ChildrenBuilder, 3> sections;
        for (auto& s : sections)
            s.grouping = false;
        for (std::uint64_t y = 0; y < height; ++y) {
            ChildrenBuilder row{.grouping = false};
            for (std::uint64_t x = 0; x < width; ++x)
                if (const auto anchor = anchors[y * width + x])
                    push_child(row, cell_element(*anchor, headers[y * width + x]));
            const std::uint32_t tr = push_element({.type = pdf::StructType::TR}, std::move(row));
            push_child(grouped ? sections[static_cast<std::size_t>(kinds[y])] : rows, tr);
        }
        if (grouped) {
            static constexpr pdf::StructType section_types[] = {pdf::StructType::THead, pdf::StructType::TBody,
                                                                pdf::StructType::TFoot};
            for (std::size_t k = 0; k < 3; ++k)
                if (!sections[k].out.empty())
                    push_child(rows, push_element({.type = section_types[k]}, std::move(sections[k])));
        }
    }
    if (own && own->page && !own->spans_pages)
        table.attributes.bbox = pdf::StructBBox{*own->page, own->rect};
    if (own && bbox)
        bbox->merge(*own);
    push_child(builder, push_element(std::move(table), std::move(rows)));
}

} // namespace tessary::pdf_export::tags
