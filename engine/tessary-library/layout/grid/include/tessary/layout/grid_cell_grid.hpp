// grid_cell_grid.hpp - the cell grid a grid or a table resolves into: every slot's cell
// or the cell spanning it, the tracks with gutter tracks interleaved, the lines, the
// headers and the footer; and the position queries the grid layouter asks.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/grid_strokes.hpp"
#include "tessary/layout/grid_values.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace tessary::layout {

// A resolved cell; `body` is the completed cell element.
struct Cell {
    explicit Cell(foundations::Content b) : body(std::move(b)) {}
    foundations::Content body;
    std::optional<visualize::Paint> fill;
    std::uint64_t colspan = 1;
    std::uint64_t rowspan = 1;
    DrawnSides stroke;  // each side none (not drawn) or its shared fixed stroke
    Sides<bool> stroke_overridden{false, false, false, false};
    bool breakable = true;
};

// A cell that a layout builds itself rather than resolves from a grid (the rows of lists
// and enumerations): the body as given, no fill, spanning one column and one row, no
// stroke on any side and none overridden, breakable.
[[nodiscard]] inline Cell cell_new(foundations::Content body) { return Cell(std::move(body)); }

// A slot covered by the cell in slot `parent`.
struct Merged {
    std::uint64_t parent = 0;
};

using CellEntry = std::variant<Cell, Merged>;

enum class LinePosition : std::uint8_t { Before, After };

struct Line {
    std::uint64_t index = 0;
    std::uint64_t start = 0;
    std::optional<std::uint64_t> end;
    DrawnStroke stroke;  // none: the line is not drawn
    LinePosition position = LinePosition::Before;
};

struct Header {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint32_t level = 1;
    bool short_lived = false;
};

struct Footer {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint32_t level = 1;
};

template <typename T>
struct Repeatable {
    T inner;
    bool repeated = false;
};

struct TrackPosition {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    friend constexpr bool operator==(TrackPosition, TrackPosition) = default;
};

struct CellGrid {
    std::vector<CellEntry> entries;
    std::vector<Sizing> cols;
    std::vector<Sizing> rows;
    std::vector<std::vector<Line>> vlines;
    std::vector<std::vector<Line>> hlines;
    std::vector<Repeatable<Header>> headers;
    std::optional<Repeatable<Footer>> footer;
    bool has_gutter = false;

    // The number of content columns.
    [[nodiscard]] std::uint64_t content_columns() const noexcept;
    // The queries take track coordinates; positions outside the grid answer none.
    [[nodiscard]] const CellEntry* entry_at(std::uint64_t x, std::uint64_t y) const noexcept;
    [[nodiscard]] const Cell* cell_at(std::uint64_t x, std::uint64_t y) const noexcept;
    [[nodiscard]] std::optional<TrackPosition> parent_position(std::uint64_t x, std::uint64_t y) const noexcept;
    [[nodiscard]] std::optional<TrackPosition> covering_parent_position(std::uint64_t x, std::uint64_t y) const noexcept;

private:
    [[nodiscard]] std::optional<std::uint64_t> slot_of(std::uint64_t x, std::uint64_t y) const noexcept;
};

// The track lists as the grid gives them; views into lists that outlive the build.
struct CellGridTracks {
    std::span<const Sizing> columns;
    std::span<const Sizing> rows;
    std::span<const Sizing> column_gutter;
    std::span<const Sizing> row_gutter;
};

[[nodiscard]] CellGrid build_cell_grid(const CellGridTracks& tracks, std::vector<CellEntry> entries,
                                       std::vector<std::vector<Line>> vlines, std::vector<std::vector<Line>> hlines,
                                       std::vector<Repeatable<Header>> headers,
                                       std::optional<Repeatable<Footer>> footer);

// Every part of the grid, so that elements whose grids differ hash apart.
void hash_cell_grid(platform::memo::SipHasher& h, const CellGrid& grid);
// "CellGrid { entries: [..], cols: [..], .., has_gutter: false }".
void debug_cell_grid(std::string& out, const CellGrid& grid);

} // namespace tessary::layout

namespace tessary::foundations {

// The resolved grid a grid or table element keeps; internal, so never read as a value.
template <>
struct FieldTraits<std::shared_ptr<const layout::CellGrid>> {
    using Grid = std::shared_ptr<const layout::CellGrid>;
    static void hash(platform::memo::SipHasher& h, const Grid& g)
    {
        h.write_u8(g ? 1 : 0);
        if (g)
            layout::hash_cell_grid(h, *g);
    }
    static void debug(std::string& out, const Grid& g)
    {
        if (!g) {
            out += "None";
            return;
        }
        out += "Some(";
        layout::debug_cell_grid(out, *g);
        out += ')';
    }
};

} // namespace tessary::foundations
