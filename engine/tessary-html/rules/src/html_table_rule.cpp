// html_table_rule.cpp - a table as an HTML table with head, body and foot, from its
// resolved cell grid.
#include "html_rules_internal.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/html/elem.hpp"
#include "tessary/layout/grid_cell_grid.hpp"
#include "tessary/model/table_elems.hpp"

namespace tessary::html {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::StyleChain;

namespace {

// Turns a table's resolved cell grid into nested HTML elements, working down from table to row to
// cell. The flat entry list is sliced into rows; the foot is cut off first, then the head, and
// what is left becomes the body. Header and footer positions count gutter tracks while the sliced
// rows do not, so they are converted before they are compared with row numbers.
Content table_cell_to_html(const layout::Cell& cell, const char* tag)
{
    // A body that is not a table cell element enters the row as it stands, with no td or th around
    // it.
    if (!cell.body.is(model::TableCell::table))
        return cell.body;
    HtmlNode node = HtmlNode::of(tag, fnd::content_fields<model::TableCell>(cell.body).body);
    if (cell.colspan != 1)
        node.with_attr("colspan", fnd::Str(std::to_string(cell.colspan)));
    if (cell.rowspan != 1)
        node.with_attr("rowspan", fnd::Str(std::to_string(cell.rowspan)));
    return rule_spanned(node.build(), cell.body);
}

Content table_row_to_html(std::span<const layout::CellEntry> row, const char* tag)
{
    std::vector<Content> cells;
    // Entries that hold no Cell give no tag; in HTML the colspan or rowspan of a merged cell
    // already claims its further places.
    for (const layout::CellEntry& entry : row)
        if (const auto* cell = std::get_if<layout::Cell>(&entry))
            cells.push_back(table_cell_to_html(*cell, tag));
    return HtmlNode::of("tr", rule_collect(std::move(cells))).build();
}

} // namespace

HtmlRuleResult rule_table(const Content& table, fnd::EngineContext&, const StyleChain&)
{
    const auto& grid_ref = fnd::content_fields<model::TableElem>(table).grid;
    if (!grid_ref)
        return HtmlNode::of("table", fnd::content_empty()).build();
    const layout::CellGrid& grid = *grid_ref;
    const std::uint64_t tracks = grid.cols.size();
    // With gutters, 5 tracks are 3 columns and 2 gaps: 5 / 2 + 1 = 3. The minimum of 1 keeps the
    // slicing loop below advancing when there are no tracks.
    const std::uint64_t columns = std::max<std::uint64_t>(1, grid.has_gutter ? tracks / 2 + 1 : tracks);
    const auto start_row = [&](std::uint64_t s) { return grid.has_gutter ? s / 2 : s; };
    // Rounds up where start_row rounds down: with gutters, an end of 3 gives 3 - 1 = 2, so rows 0
    // and 1 are covered.
    const auto end_row = [&](std::uint64_t e) { return grid.has_gutter ? e - e / 2 : e; };
    std::vector<std::span<const layout::CellEntry>> rows;
    for (std::uint64_t at = 0; at + columns <= grid.entries.size(); at += columns)
        rows.emplace_back(grid.entries.data() + at, columns);

    std::optional<Content> foot;
    if (grid.footer) {
        const std::uint64_t s = grid.footer->inner.start;
        const std::uint64_t first = std::min<std::uint64_t>(grid.has_gutter ? (s + 1) / 2 : s, rows.size());
        std::vector<Content> foot_rows;
        for (std::uint64_t r = first; r < rows.size(); ++r)
            foot_rows.push_back(table_row_to_html(rows[r], "td"));
        // Foot rows leave the list here, so neither the head nor the body below can emit them a
        // second time.
        rows.resize(first);
        foot = HtmlNode::of("tfoot", rule_collect(std::move(foot_rows))).build();
    }

    std::size_t header = 0;
    std::uint64_t head_end = 0;
    // Only headers that join up from row 0 form the head. Without gutters, headers 0..1, 1..2 and
    // 4..5 give head_end 2, and the third stays for the body loop.
    while (header < grid.headers.size() && start_row(grid.headers[header].inner.start) == head_end) {
        head_end = end_row(grid.headers[header].inner.end);
        ++header;
    }
    std::optional<Content> head;
    if (header > 0) {
        std::vector<Content> head_rows;
        for (std::uint64_t r = 0; r < std::min<std::uint64_t>(head_end, rows.size()); ++r)
            head_rows.push_back(table_row_to_html(rows[r], "th"));
        head = HtmlNode::of("thead", rule_collect(std::move(head_rows))).build();
    }

    std::vector<Content> body_rows;
    for (std::uint64_t r = std::min<std::uint64_t>(head_end, rows.size()); r < rows.size(); ++r) {
        // The index only moves forward, so this relies on headers being in row order. A later
        // header's rows stay in the body but use th.
        while (header < grid.headers.size() && r >= end_row(grid.headers[header].inner.end))
            ++header;
        const bool in_header = header < grid.headers.size() && r >= start_row(grid.headers[header].inner.start);
        body_rows.push_back(table_row_to_html(rows[r], in_header ? "th" : "td"));
    }

    std::vector<Content> parts;
    if (head)
        parts.push_back(*head);
    // Without head and foot the rows sit directly in the table; with either one, a tbody is
    // written even when no body rows remain.
    if (head || foot)
        parts.push_back(HtmlNode::of("tbody", rule_collect(std::move(body_rows))).build());
    else
        for (Content& row : body_rows)
            parts.push_back(std::move(row));
    if (foot)
        parts.push_back(*foot);
    return HtmlNode::of("table", rule_collect(std::move(parts))).build();
}

} // namespace tessary::html
