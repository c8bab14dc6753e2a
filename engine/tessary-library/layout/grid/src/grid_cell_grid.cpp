// grid_cell_grid.cpp - building the cell grid and answering its position queries.
#include "tessary/layout/grid_cell_grid.hpp"

namespace tessary::layout {

namespace {

// Used when one axis has a gutter and the other has none: the other still gets gutter tracks, of
// zero size.
Sizing zero_gutter() { return Sizing{Rel{}}; }

// Content tracks with gutter tracks after each, the last gutter dropped.
std::vector<Sizing> interleave(std::span<const Sizing> given, std::span<const Sizing> gutters,
                               std::uint64_t count, bool has_gutter)
{
    std::vector<Sizing> out;
    // With gutters this reserves one slot more than the result keeps, because the last gutter is
    // pushed and then removed.
    out.reserve(has_gutter ? count * 2 : count);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Past the end of the given sizes the last one repeats, and with none given the track is
        // automatic. Sizes [a, b] and a count of 4 give a, b, b, b.
        if (i < given.size())
            out.push_back(given[i]);
        else
            out.push_back(given.empty() ? Sizing{SizingAuto{}} : given.back());
        if (has_gutter) {
            // Gutters repeat by the same rule, except that an empty list gives zero-sized ones.
            if (i < gutters.size())
                out.push_back(gutters[i]);
            else
                out.push_back(gutters.empty() ? zero_gutter() : gutters.back());
        }
    }
    // Three content tracks become five: content at 0, 2 and 4, gutters at 1 and 3. The position
    // queries below rely on content being at even indices and on the last track being content.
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
    // One flag serves both axes: a gutter on either one interleaves both, so the position
    // arithmetic can treat columns and rows alike.
    grid.has_gutter = !tracks.column_gutter.empty() || !tracks.row_gutter.empty();
    // At least one column, which also keeps the division in the next line defined.
    const std::uint64_t c = std::max<std::uint64_t>(tracks.columns.size(), 1);
    // Rounds the row count up so that every entry has a place: 7 entries in 3 columns need (7 + 2)
    // / 3 = 3 rows. More given rows than that are kept; no entries and no given rows make no rows
    // at all.
    const std::uint64_t r = std::max<std::uint64_t>(tracks.rows.size(), (entries.size() + c - 1) / c);
    grid.cols = interleave(tracks.columns, tracks.column_gutter, c, grid.has_gutter);
    grid.rows = interleave(tracks.rows, tracks.row_gutter, r, grid.has_gutter);
    // The entries may be moved only now, since the row count above was taken from their number.
    grid.entries = std::move(entries);
    grid.vlines = std::move(vlines);
    grid.hlines = std::move(hlines);
    grid.headers = std::move(headers);
    grid.footer = std::move(footer);
    return grid;
}

std::uint64_t CellGrid::content_columns() const noexcept
{
    // Undoes the interleaving: 5 tracks hold 5 / 2 + 1 = 3 content columns.
    return has_gutter ? cols.size() / 2 + 1 : cols.size();
}

// Turns a track position into an index into `entries`, which are stored row by row and hold
// content positions only.
std::optional<std::uint64_t> CellGrid::slot_of(std::uint64_t x, std::uint64_t y) const noexcept
{
    if (x >= cols.size() || y >= rows.size())
        return std::nullopt;
    std::uint64_t slot = 0;
    if (has_gutter) {
        // An odd index on either axis is a gutter track, which has no entry of its own.
        if (x % 2 == 1 || y % 2 == 1)
            return std::nullopt;
        // Halving turns track indices into content indices. With 3 content columns, x = 4 and y =
        // 2 give 3 * 1 + 2 = slot 5.
        slot = content_columns() * (y / 2) + x / 2;
    } else {
        slot = x + y * cols.size();
    }
    // The tracks can offer more places than there are entries, for instance when more rows were
    // given than the entries fill.
    if (slot >= entries.size())
        return std::nullopt;
    return slot;
}

const CellEntry* CellGrid::entry_at(std::uint64_t x, std::uint64_t y) const noexcept
{
    auto slot = slot_of(x, y);
    // The pointer leads into the grid's own vector, so it holds only as long as the entries are
    // not changed or moved.
    return slot ? &entries[*slot] : nullptr;
}

const Cell* CellGrid::cell_at(std::uint64_t x, std::uint64_t y) const noexcept
{
    const CellEntry* entry = entry_at(x, y);
    // Null for a merged entry too, not only for a position without one; `parent_position` leads
    // from there to the cell that covers it.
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
        // The parent is stored as an index into the entries and is turned back into a track
        // position, the reverse of `slot_of`. Parent 5 with 3 content columns is column 2, row 1,
        // which with gutters is the track position (4, 2).
        return TrackPosition{merged->parent % c * factor, merged->parent / c * factor};
    }
    // An entry that is not merged is its own parent.
    return TrackPosition{x, y};
}

std::optional<TrackPosition> CellGrid::covering_parent_position(std::uint64_t x, std::uint64_t y) const noexcept
{
    if (!has_gutter)
        return parent_position(x, y);
    if (x >= cols.size() || y >= rows.size())
        return std::nullopt;
    // A gutter index moves on to the content track after it, and a content index stays: 1 becomes
    // 2, and 2 remains 2. That track exists, because the last one is never a gutter.
    const std::uint64_t mx = x + x % 2;
    const std::uint64_t my = y + y % 2;
    auto owner = parent_position(mx, my);
    // The gutter is covered only if the owner found beyond it starts at or before it. For x = 1
    // the lookup goes to track 2: a cell spanning from track 0 is returned, while a cell that
    // starts at 2 lies wholly after the gutter and gives nothing.
    if (!owner || owner->x > x || owner->y > y)
        return std::nullopt;
    return owner;
}

namespace {

namespace fnd = tessary::foundations;

template <typename T>
void hash_of(platform::memo::SipHasher& h, const T& value)
{
    fnd::FieldTraits<T>::hash(h, value);
}

template <typename T>
void debug_of(std::string& out, const T& value)
{
    fnd::FieldTraits<T>::debug(out, value);
}

// "[a, b]" with each item told by `one`.
template <typename T, typename One>
void debug_list(std::string& out, const std::vector<T>& items, One&& one)
{
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += i == 0 ? "" : ", ";
        one(out, items[i]);
    }
    out += ']';
}

void hash_line(platform::memo::SipHasher& h, const Line& l)
{
    h.write_u64(l.index);
    h.write_u64(l.start);
    // A flag goes before the optional end, so that no end and an end of 0 hash differently.
    h.write_u8(l.end ? 1 : 0);
    h.write_u64(l.end.value_or(0));
    hash_drawn(h, l.stroke);
    h.write_u8(static_cast<std::uint8_t>(l.position));
}

void debug_line(std::string& out, const Line& l)
{
    out += "Line { index: " + std::to_string(l.index) + ", start: " + std::to_string(l.start) + ", end: " +
           (l.end ? "Some(" + std::to_string(*l.end) + ")" : std::string("None")) + ", stroke: ";
    debug_drawn(out, l.stroke);
    out += l.position == LinePosition::Before ? ", position: Before }" : ", position: After }";
}

void hash_lines(platform::memo::SipHasher& h, const std::vector<std::vector<Line>>& lines)
{
    // Outer and inner counts are both hashed, so moving a line from one index's list to the next
    // changes the result.
    h.write_u64(lines.size());
    for (const auto& at : lines) {
        h.write_u64(at.size());
        for (const Line& l : at)
            hash_line(h, l);
    }
}

void debug_lines(std::string& out, const std::vector<std::vector<Line>>& lines)
{
    debug_list(out, lines, [](std::string& o, const std::vector<Line>& at) { debug_list(o, at, debug_line); });
}

std::string bool_text(bool b) { return b ? "true" : "false"; }

void debug_cell(std::string& out, const Cell& c)
{
    out += "Cell(Cell { body: " + fnd::element_debug_text(c.body) + ", fill: ";
    debug_of(out, c.fill);
    out += ", colspan: " + std::to_string(c.colspan) + ", rowspan: " + std::to_string(c.rowspan) + ", stroke: ";
    debug_drawn_sides(out, c.stroke);
    out += ", stroke_overridden: ";
    sides_debug(out, c.stroke_overridden, [](std::string& o, bool b) { o += bool_text(b); });
    out += ", breakable: " + bool_text(c.breakable) + " })";
}

} // namespace

// Feeds the whole grid in a fixed order, with a count or flag before each part of variable length.
// `debug_cell_grid` walks the same fields, so a field added to the grid concerns both functions.
void hash_cell_grid(platform::memo::SipHasher& h, const CellGrid& grid)
{
    h.write_u64(grid.entries.size());
    for (const CellEntry& e : grid.entries) {
        if (const auto* m = std::get_if<Merged>(&e)) {
            // Tells a merged entry (1) from a cell (0), so that a parent index can't be taken for
            // the start of a cell.
            h.write_u8(1);
            h.write_u64(m->parent);
            continue;
        }
        const Cell& c = std::get<Cell>(e);
        h.write_u8(0);
        fnd::content_hash(h, c.body);
        hash_of(h, c.fill);
        h.write_u64(c.colspan);
        h.write_u64(c.rowspan);
        for (const DrawnStroke* side : {&c.stroke.left, &c.stroke.top, &c.stroke.right, &c.stroke.bottom})
            hash_drawn(h, *side);
        for (bool b : {c.stroke_overridden.left, c.stroke_overridden.top, c.stroke_overridden.right,
                       c.stroke_overridden.bottom})
            h.write_u8(b ? 1 : 0);
        h.write_u8(c.breakable ? 1 : 0);
    }
    for (const std::vector<Sizing>* tracks : {&grid.cols, &grid.rows}) {
        // Each axis has its own count, so a track moved from the columns to the rows changes the
        // hash.
        h.write_u64(tracks->size());
        for (const Sizing& s : *tracks)
            hash_of(h, s);
    }
    hash_lines(h, grid.vlines);
    hash_lines(h, grid.hlines);
    h.write_u64(grid.headers.size());
    for (const auto& r : grid.headers) {
        h.write_u64(r.inner.start);
        h.write_u64(r.inner.end);
        h.write_u64(r.inner.level);
        h.write_u8(r.inner.short_lived ? 1 : 0);
        h.write_u8(r.repeated ? 1 : 0);
    }
    // The flag is written even without a footer, so its absence is part of the hash too.
    h.write_u8(grid.footer ? 1 : 0);
    if (grid.footer) {
        h.write_u64(grid.footer->inner.start);
        h.write_u64(grid.footer->inner.end);
        h.write_u64(grid.footer->inner.level);
        h.write_u8(grid.footer->repeated ? 1 : 0);
    }
    h.write_u8(grid.has_gutter ? 1 : 0);
}

// Writes the grid as one line of nested text; the lambdas tell `debug_list` how to print each kind
// of item.
void debug_cell_grid(std::string& out, const CellGrid& grid)
{
    out += "CellGrid { entries: ";
    debug_list(out, grid.entries, [](std::string& o, const CellEntry& e) {
        if (const auto* m = std::get_if<Merged>(&e))
            o += "Merged { parent: " + std::to_string(m->parent) + " }";
        else
            debug_cell(o, std::get<Cell>(e));
    });
    out += ", cols: ";
    debug_list(out, grid.cols, [](std::string& o, const Sizing& s) { debug_of(o, s); });
    out += ", rows: ";
    debug_list(out, grid.rows, [](std::string& o, const Sizing& s) { debug_of(o, s); });
    out += ", vlines: ";
    debug_lines(out, grid.vlines);
    out += ", hlines: ";
    debug_lines(out, grid.hlines);
    out += ", headers: ";
    debug_list(out, grid.headers, [](std::string& o, const Repeatable<Header>& r) {
        o += "Repeatable { inner: Header { start: " + std::to_string(r.inner.start) + ", end: " +
             std::to_string(r.inner.end) + ", level: " + std::to_string(r.inner.level) +
             ", short_lived: " + bool_text(r.inner.short_lived) + " }, repeated: " + bool_text(r.repeated) + " }";
    });
    out += ", footer: ";
    if (grid.footer)
        out += "Some(Repeatable { inner: Footer { start: " + std::to_string(grid.footer->inner.start) + ", end: " +
               std::to_string(grid.footer->inner.end) + ", level: " + std::to_string(grid.footer->inner.level) +
               " }, repeated: " + bool_text(grid.footer->repeated) + " })";
    else
        out += "None";
    out += ", has_gutter: " + bool_text(grid.has_gutter) + " }";
}

} // namespace tessary::layout
