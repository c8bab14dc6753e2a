// code_outcome.hpp - one string per evaluated source, for tables of code cases.
#pragma once

#include "eval_run.hpp"
#include "markup_outcome.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/counter_update.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include <string>
#include <string_view>

namespace tessary::eval::testing {

// The repr of the binding `x` after a successful run, else the errors as
// "line:col: message" lines; warnings follow either, marked "warning ".
inline std::string outcome_of(const EvalRun& run)
{
    std::string out = run.module ? run.binding_repr("x") : run.errors_text();
    std::string warnings = run.warnings_text();
    if (!warnings.empty())
        out += (out.empty() || out.back() == '\n' ? "" : "\n") + std::string("warning ") + warnings;
    return out;
}

inline std::string outcome(std::string_view source) { return outcome_of(*run_source(source)); }

struct OutcomeCase {
    const char* source;
    const char* expected;
};

// Each source's outcome against its expected text.
inline void expect_outcomes(std::initializer_list<OutcomeCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.source), c.expected) << c.source;
}

// A library with elements that take set rules (the paragraph and block stand-ins of the
// markup tests among them), an update of a counter and bytes.
inline const foundations::StandardLibrary& rules_library()
{
    static const foundations::StandardLibrary library = [] {
        foundations::Scope global;
        global.define("text", foundations::Value(foundations::Func(foundations::TextElem::table)));
        global.define("target", foundations::Value(foundations::Func(foundations::TargetElem::table)));
        global.define("num", foundations::Value(std::int64_t{3}));
        global.define("par", foundations::Value(foundations::Func(ParStandIn::table)));
        global.define("block", foundations::Value(foundations::Func(BlockStandIn::table)));
        global.define("abs", foundations::calc_module().scope().get("abs")->value);
        global.define("data", foundations::Value(foundations::Bytes::copy_of(std::vector<std::uint8_t>{65, 66})));
        global.define("step", foundations::Value(introspection::counter_update_new(
                                  introspection::CounterSubject::page(), introspection::CounterChange::step(1),
                                  syntax::Span::detached())));
        return foundations::standard_library_new(foundations::module_new("global", std::move(global)),
                                                 foundations::module_new("math", foundations::Scope()));
    }();
    return library;
}

inline std::unique_ptr<EvalRun> run_rules(std::string_view text);

// The content of each source, or its errors, against the expected text.
inline void expect_rule_outcomes(std::initializer_list<OutcomeCase> cases)
{
    for (const auto& c : cases) {
        auto run = run_rules(c.source);
        EXPECT_EQ(run->module ? run->content_repr() : run->errors_text(), c.expected) << c.source;
    }
}

inline std::unique_ptr<EvalRun> run_rules(std::string_view text) { return run_files_with(rules_library(), text); }

} // namespace tessary::eval::testing
