// markup_outcome.hpp - evaluating markup against a library that holds the markup elements.
//
// The library binds the elements that markup and math make, so that set and show rules
// can name them, the stand-ins for the paragraph and block elements whose spacing a show
// rule warns about, and a math scope with two symbols, one of them deprecated.
#pragma once

#include "code_outcome.hpp"
#include "eval_run.hpp"

#include "tessary/foundations/element_record.hpp"
#include "tessary/foundations/element_text.hpp"
#include "tessary/foundations/func.hpp"
#include "tessary/foundations/symbol.hpp"
#include "tessary/model/emphasis_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/ref_elem.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tessary::eval::testing {

inline const foundations::StandardLibrary& markup_library()
{
    static const foundations::StandardLibrary library = [] {
        using foundations::Func;
        using foundations::Value;
        foundations::Scope global;
        global.define("text", Value(Func(foundations::TextElem::table)));
        global.define("strong", Value(Func(model::StrongElem::table)));
        global.define("heading", Value(Func(model::HeadingElem::table)));
        global.define("ref", Value(Func(model::RefElem::table)));
        global.define("par", Value(Func(ParStandIn::table)));
        global.define("block", Value(Func(BlockStandIn::table)));
        foundations::Scope math;
        math.define("alpha", Value(foundations::Symbol::single("α")));
        foundations::binding_set_deprecation(math.define("olde", Value(foundations::Symbol::single("ö"))),
                                             {"`olde` is deprecated", "0.99.0"});
        return foundations::standard_library_new(foundations::module_new("global", std::move(global)),
                                                 foundations::module_new("math", std::move(math)));
    }();
    return library;
}

inline std::unique_ptr<EvalRun> run_markup(std::string_view text) { return run_files_with(markup_library(), text); }

// The content's repr after a successful run, else the errors; warnings follow either,
// marked "warning ".
inline std::string markup_outcome(std::string_view text)
{
    auto run = run_markup(text);
    std::string out = run->module ? run->content_repr() : run->errors_text();
    std::string warnings = run->warnings_text();
    if (!warnings.empty())
        out += (out.empty() || out.back() == '\n' ? "" : "\n") + std::string("warning ") + warnings;
    return out;
}

} // namespace tessary::eval::testing
