// linebreak_elem.cpp - the line break's table, constructor and set entry.
#include "tessary/text_elements/linebreak_elem.hpp"

#include "tessary/foundations/set_entry.hpp"
#include "tessary/utils/immortal.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

namespace {

bool justify_default() { return false; }

} // namespace

constexpr fnd::FieldTableEntry LinebreakElem::fields[] = {
    fnd::settable_field<LinebreakElem, &Fields::justify, "justify", &justify_default>(
        "Whether to justify the line before the break."),
};

namespace {

diag::SourceResult<fnd::Content> linebreak_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto justify = TESSARY_TRY(args.named<bool>("justify"));
    return fnd::content_new<LinebreakElem>({justify});
}

diag::SourceResult<fnd::Styles> linebreak_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<LinebreakElem, bool, "justify">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable linebreak_make_table()
{
    fnd::ElementTable t = fnd::element_table<LinebreakElem>("linebreak", "Line Break", "Inserts a line break.",
                                                            LinebreakElem::fields);
    t.element_construct = &linebreak_construct;
    t.element_set = &linebreak_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable LinebreakElem::table = linebreak_make_table();

fnd::Content shared_linebreak()
{
    static utils::Immortal<fnd::Content> shared(fnd::content_new<LinebreakElem>({std::nullopt}));
    return shared.get();
}

} // namespace tessary::text
