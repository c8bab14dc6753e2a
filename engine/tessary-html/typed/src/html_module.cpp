// html_module.cpp - the module "html".
#include "tessary/html/html_module.hpp"

#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/html/elem.hpp"
#include "tessary/html/typed.hpp"

namespace tessary::html {

// Builds the scope of the module under the Html category: `elem` and `frame` go in first, then one
// function for each record of html_typed_funcs_build, whose static storage keeps the records in
// place after the call returns.
foundations::Module build_html_module()
{
    foundations::Scope scope = foundations::Scope::flagged();
    scope.set_category(foundations::Category::Html);
    scope.define(foundations::Str("elem"), foundations::Value(foundations::Func(HtmlElem::table)));
    scope.define(foundations::Str("frame"), foundations::Value(foundations::Func(FrameElem::table)));
    for (const foundations::FuncTable& func : html_typed_funcs_build())
        scope.define_func(func);
    return foundations::module_new("html", std::move(scope));
}

} // namespace tessary::html
