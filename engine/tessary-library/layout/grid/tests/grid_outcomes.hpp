// grid_outcomes.hpp - a grid written in markup, resolved, and its cell grid told in one
// line; or the errors of the call or of the resolution.
#pragma once

#include "library_outcomes.hpp"

#include "tessary/eval/eval.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/model/table_elems.hpp"

#include <string>
#include <string_view>

namespace tessary::layout::testing {

namespace fnd = tessary::foundations;

inline std::string line_text(const std::vector<std::vector<Line>>& lines, char axis)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const Line& l : lines[i])
            out += std::string(" ") + axis + std::to_string(i) + ":" + std::to_string(l.start) + "-" +
                   (l.end ? std::to_string(*l.end) : "") + (l.position == LinePosition::Before ? "B" : "A") +
                   (l.stroke ? "" : "x");
    return out;
}

// "rows R:" then each entry (a cell's body repr with +colspan/+rowspan beyond 1, or ^parent
// for a merged slot), then headers "H[start,end)level" (s short-lived, r repeated), the
// footer "F[start,end)" (r repeated), and the lines "hY:start-endB".
inline std::string grid_text(const CellGrid& g)
{
    std::string out = "cols " + std::to_string(g.cols.size()) + " rows " + std::to_string(g.rows.size()) + ":";
    for (const CellEntry& e : g.entries) {
        if (const auto* m = std::get_if<Merged>(&e)) {
            out += " ^" + std::to_string(m->parent);
            continue;
        }
        const Cell& c = std::get<Cell>(e);
        const fnd::Content& inner = c.body.is(GridCell::table) ? fnd::content_fields<GridCell>(c.body).body
                                                               : fnd::content_fields<model::TableCell>(c.body).body;
        std::string body = fnd::value_repr(fnd::Value(inner));
        out += " " + (body == "[]" ? std::string("_") : body.substr(1, body.size() - 2));
        if (c.colspan > 1)
            out += "+c" + std::to_string(c.colspan);
        if (c.rowspan > 1)
            out += "+r" + std::to_string(c.rowspan);
    }
    for (const auto& h : g.headers)
        out += " H[" + std::to_string(h.inner.start) + "," + std::to_string(h.inner.end) + ")" +
               std::to_string(h.inner.level) + (h.inner.short_lived ? "s" : "") + (h.repeated ? "r" : "");
    if (g.footer)
        out += " F[" + std::to_string(g.footer->inner.start) + "," + std::to_string(g.footer->inner.end) + ")" +
               (g.footer->repeated ? "r" : "");
    out += line_text(g.hlines, 'h') + line_text(g.vlines, 'v');
    return out;
}

// The cell grid a completed grid or table keeps.
inline const CellGrid& resolved_grid(const fnd::Content& element)
{
    return element.is(GridElem::table) ? *fnd::content_fields<GridElem>(element).grid
                                       : *fnd::content_fields<model::TableElem>(element).grid;
}

struct Resolved {
    std::unique_ptr<eval::testing::EvalRun> run;
    std::optional<fnd::Content> grid;  // completed
    std::string text;                  // grid_text, or the errors
};

// Evaluates `#let g = <call>` after the set rule `rule` (if any), then completes g.
inline Resolved resolve_markup(std::string_view call, std::string_view rule = {})
{
    Resolved r;
    fnd::Styles styles;
    if (!rule.empty()) {
        auto set = eval::testing::run_files_with(library::testing::global_library(),
                                                 "#set " + std::string(rule) + "\nx");
        if (!set->module) {
            r.text = set->errors_text();
            return r;
        }
        styles = fnd::styled_styles(set->module->content());
    }
    r.run = eval::testing::run_files_with(library::testing::global_library(), "#let g = " + std::string(call));
    if (!r.run->module) {
        r.text = r.run->errors_text();
        return r;
    }
    fnd::Content grid = r.run->module->scope().get("g")->value.as_content();
    diag::RecursionTrack route;
    fnd::EngineContext engine{r.run->sink, route, &r.run->world, &eval::eval_routines()};
    engine.library = &library::testing::global_library();
    const fnd::StyleChain chain(styles);
    const auto* completion = fnd::element_capability<fnd::FieldCompletion>(grid.element());
    auto done = completion->complete(grid, engine, chain);
    if (!done) {
        r.run->errors = std::move(done).error();
        r.text = r.run->errors_text();
        return r;
    }
    r.text = grid_text(resolved_grid(grid));
    r.grid = std::move(grid);
    return r;
}

} // namespace tessary::layout::testing
