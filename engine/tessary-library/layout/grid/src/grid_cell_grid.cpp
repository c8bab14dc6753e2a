// grid_cell_grid.cpp - building the cell grid and answering its position queries.
#include "tessary/layout/grid_cell_grid.hpp"

namespace tessary::layout {

namespace {

Sizing zero_gutter() { return Sizing{Rel{}}; }

// Content tracks with gutter tracks after each, the last gutter dropped.
std::vector<Sizing> interleave(const std::vector<Sizing>& given, const std::vector<Sizing>& gutters,
                               std::uint64_t count, bool has_gutter)
{
    std::vector<Sizing> out;
    out.reserve(has_gutter ? count * 2 : count);
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i < given.size())
            out.push_back(given[i]);
        else
            out.push_back(given.empty() ? Sizing{SizingAuto{}} : given.back());
        if (has_gutter) {
            if (i < gutters.size())
                out.push_back(gutters[i]);
            else
                out.push_back(gutters.empty() ? zero_gutter() : gutters.back());
        }
    }
    if (has_gutter && !out.empty())
        out.pop_back();
    return out;
}

} // namespace

CellGrid build_cell_grid(const CellGridTracks& tracks, std::vector<CellEntry> entries,
                         std::vector<std::vector<Line>> vlines, std::vector<std::vector<Line>> hlines,
                         std::vector<Repeatable<Header>> headers, std::optional<Repeatable<Footer>> footer)
{
    CellGrid grid;
    grid.has_gutter = !tracks.column_gutter->empty() || !tracks.row_gutter->empty();
    const std::uint64_t c = std::max<std::uint64_t>(tracks.columns->size(), 1);
    const std::uint64_t r = std::max<std::uint64_t>(tracks.rows->size(), (entries.size() + c - 1) / c);
    grid.cols = interleave(*tracks.columns, *tracks.column_gutter, c, grid.has_gutter);
    grid.rows = interleave(*tracks.rows, *tracks.row_gutter, r, grid.has_gutter);
    grid.entries = std::move(entries);
    grid.vlines = std::move(vlines);
    grid.hlines = std::move(hlines);
    grid.headers = std::move(headers);
    grid.footer = std::move(footer);
    return grid;
}

std::uint64_t CellGrid::content_columns() const noexcept
{
    return has_gutter ? cols.size() / 2 + 1 : cols.size();
}

std::optional<std::uint64_t> CellGrid::slot_of(std::uint64_t x, std::uint64_t y) const noexcept
{
    if (x >= cols.size() || y >= rows.size())
        return std::nullopt;
    std::uint64_t slot = 0;
    if (has_gutter) {
        if (x % 2 == 1 || y % 2 == 1)
            return std::nullopt;
        slot = content_columns() * (y / 2) + x / 2;
    } else {
        slot = x + y * cols.size();
    }
    if (slot >= entries.size())
        return std::nullopt;
    return slot;
}

const CellEntry* CellGrid::entry_at(std::uint64_t x, std::uint64_t y) const noexcept
{
    auto slot = slot_of(x, y);
    return slot ? &entries[*slot] : nullptr;
}

const Cell* CellGrid::cell_at(std::uint64_t x, std::uint64_t y) const noexcept
{
    const CellEntry* entry = entry_at(x, y);
    return entry ? std::get_if<Cell>(entry) : nullptr;
}

std::optional<TrackPosition> CellGrid::parent_position(std::uint64_t x, std::uint64_t y) const noexcept
{
    const CellEntry* entry = entry_at(x, y);
    if (!entry)
        return std::nullopt;
    if (const auto* merged = std::get_if<Merged>(entry)) {
        const std::uint64_t c = content_columns();
        const std::uint64_t factor = has_gutter ? 2 : 1;
        return TrackPosition{merged->parent % c * factor, merged->parent / c * factor};
    }
    return TrackPosition{x, y};
}

std::optional<TrackPosition> CellGrid::covering_parent_position(std::uint64_t x, std::uint64_t y) const noexcept
{
    if (!has_gutter)
        return parent_position(x, y);
    if (x >= cols.size() || y >= rows.size())
        return std::nullopt;
    const std::uint64_t mx = x + x % 2;
    const std::uint64_t my = y + y % 2;
    auto owner = parent_position(mx, my);
    if (!owner || owner->x > x || owner->y > y)
        return std::nullopt;
    return owner;
}

} // namespace tessary::layout
