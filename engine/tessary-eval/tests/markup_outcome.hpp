// markup_outcome.hpp - evaluating markup against a library that holds the markup elements.
//
// The library binds the elements that markup and math make, so that set and show rules
// can name them, two small stand-ins for the paragraph and block elements whose spacing a
// show rule warns about, and a math scope with one symbol.
#pragma once

#include "eval_run.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/elements/set_entry.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/ref_elem.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tessary::eval::testing {

// Stand-ins for `par` and `block`: `block` keeps the field order of the real element, so
// that `spacing`, `above` and `below` sit where a show rule on paragraphs looks for them.
struct ParStandIn {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "Par";
    static const foundations::ElementTable table;
};
inline const foundations::ElementTable ParStandIn::table =
    foundations::element_table<ParStandIn>("par", "Paragraph", "", {});

inline std::int64_t no_spacing() { return 0; }

struct BlockStandIn {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<std::int64_t> fill, spacing, above, below;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"fill", &Fields::fill}, foundations::FieldMember{"spacing", &Fields::spacing},
            foundations::FieldMember{"above", &Fields::above}, foundations::FieldMember{"below", &Fields::below}};
    };
    static constexpr std::string_view debug_name = "Block";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};
inline constexpr foundations::FieldTableEntry BlockStandIn::fields[] = {
    foundations::settable_field<BlockStandIn, &Fields::fill, "fill", &no_spacing>(""),
    foundations::settable_field<BlockStandIn, &Fields::spacing, "spacing", &no_spacing>(""),
    foundations::settable_field<BlockStandIn, &Fields::above, "above", &no_spacing>(""),
    foundations::settable_field<BlockStandIn, &Fields::below, "below", &no_spacing>(""),
};
// `spacing` is stored as `above` and `below`.
inline diag::SourceResult<foundations::Styles> block_set(foundations::EngineContext&, foundations::Arguments& args)
{
    foundations::Styles styles;
    if (auto spacing = TESSARY_TRY(args.named<std::int64_t>("spacing"))) {
        styles.push(foundations::StyleProperty::make(BlockStandIn::table, 2, *spacing));
        styles.push(foundations::StyleProperty::make(BlockStandIn::table, 3, *spacing));
    }
    TESSARY_TRY((foundations::set_named_field<BlockStandIn, std::int64_t, "above">(args, styles)));
    TESSARY_TRY((foundations::set_named_field<BlockStandIn, std::int64_t, "below">(args, styles)));
    TESSARY_TRY((foundations::set_named_field<BlockStandIn, std::int64_t, "fill">(args, styles)));
    return styles;
}
constexpr foundations::ElementTable block_stand_in_table()
{
    foundations::ElementTable t = foundations::element_table<BlockStandIn>("block", "Block", "", BlockStandIn::fields);
    t.element_set = &block_set;
    return t;
}
inline const foundations::ElementTable BlockStandIn::table = block_stand_in_table();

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
