// routine_table.cpp - the one routine table of the process.
#include "tessary/as_lib/routine_table.hpp"

#include "tessary/eval/eval.hpp"
#include "tessary/html/html_module.hpp"
#include "tessary/html/html_rules.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/introspection/native_rules.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/rules/paged_rules.hpp"
#include "tessary/model/model_rules.hpp"
#include "tessary/pdf/pdf_rules.hpp"
#include "tessary/realize/realize.hpp"

#include <atomic>

namespace tessary::as_lib {

namespace {

// Fills the routine table in steps and keeps one copy for the process. build_routine_table starts
// from the evaluator's routines, gives them a new native rule set, lets the other modules register
// into it, and adds the realization, layout and HTML entry points. routine_table does this once
// and counts it in this atomic; direct calls to build_routine_table are not counted.
std::atomic<std::size_t> builds = 0;

} // namespace

foundations::Routines build_routine_table()
{
    // The evaluator's entry points (evaluate_source_text, call_closure, the text set rule).
    foundations::Routines table = eval::eval_routines();
    // This assignment replaces the rule set as a whole, so it must come before the register calls;
    // after them it would drop what they added.
    table.native_rules = foundations::native_rules_new();
    introspection::native_rules_register(table.native_rules);
    model::native_rules_register(table.native_rules);
    pdf::pdf_rules_register(table.native_rules);
    layout::rules::register_layout_rules(table.native_rules);
    html::register_html_rules(table.native_rules);
    realize::realize_install(table);
    layout::flow::install_flow_layout(table);
    table.build_html_module = &html::build_html_module;
    table.html_styled_span = &html::html_styled_span;
    return table;
}

const foundations::Routines& routine_table()
{
    static const foundations::Routines table = [] {
        // Relaxed order is enough, since no other data is published through the counter.
        builds.fetch_add(1, std::memory_order_relaxed);
        return build_routine_table();
    }();
    return table;
}

std::size_t routine_table_builds() noexcept { return builds.load(std::memory_order_relaxed); }

} // namespace tessary::as_lib
