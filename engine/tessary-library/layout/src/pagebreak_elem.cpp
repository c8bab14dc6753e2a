// pagebreak_elem.cpp - the tables of the page break and the flush marker, and the two
// shared page breaks.
#include "tessary/layout/pagebreak_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/named_choice.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/utils/immortal.hpp"

#include "record_equal.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

bool pagebreak_weak_default() { return false; }
PageBreakTarget to_default() { return {}; }

} // namespace

constexpr fnd::FieldTableEntry PagebreakElem::fields[] = {
    fnd::settable_field<PagebreakElem, &Fields::weak, "weak", &pagebreak_weak_default>(
        "If true, the page break is skipped if the current page is already empty."),
    fnd::settable_field<PagebreakElem, &Fields::to, "to", &to_default>(
        "If given, ensures that the next page will be an even or odd page, with an empty page in between if "
        "necessary."),
};

static_assert(fnd::field_id<PagebreakElem, "weak"> == PagebreakElem::weak_field);
static_assert(fnd::field_id<PagebreakElem, "to"> == PagebreakElem::to_field);

namespace {

diag::SourceResult<fnd::Content> pagebreak_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto weak = TESSARY_TRY(args.named<bool>("weak"));
    auto to = TESSARY_TRY(args.named<PageBreakTarget>("to"));
    return fnd::content_new<PagebreakElem>({weak, to, std::nullopt});
}

diag::SourceResult<fnd::Styles> pagebreak_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<PagebreakElem, bool, "weak">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<PagebreakElem, PageBreakTarget, "to">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable pagebreak_make_table()
{
    fnd::ElementTable t = fnd::element_table<PagebreakElem>("pagebreak", "Page Break", "A manual page break.",
                                                            PagebreakElem::fields);
    t.element_construct = &pagebreak_construct;
    t.element_set = &pagebreak_set;
    t.element_eq = &record_members_equal<PagebreakElem>;  // the boundary flag counts too
    return t;
}

diag::SourceResult<fnd::Content> construct_flush(fnd::EngineContext&, fnd::Arguments&) { return content_flush(); }

constexpr fnd::ElementTable make_flush_table()
{
    fnd::ElementTable t = fnd::element_table<FlushElem>(
        "flush", "Flush", "Asks the layout to place pending floating elements before continuing.", {});
    t.element_construct = &construct_flush;
    return t;
}

} // namespace

constinit const fnd::ElementTable PagebreakElem::table = pagebreak_make_table();
constinit const fnd::ElementTable FlushElem::table = make_flush_table();

fnd::Content shared_weak_pagebreak()
{
    static utils::Immortal<fnd::Content> shared(fnd::content_new<PagebreakElem>({true, std::nullopt, std::nullopt}));
    return shared.get();
}

fnd::Content shared_boundary_pagebreak()
{
    static utils::Immortal<fnd::Content> shared(fnd::content_new<PagebreakElem>({true, std::nullopt, true}));
    return shared.get();
}

bool pagebreak_is_boundary(const fnd::Content& pagebreak) noexcept
{
    return fnd::content_fields<PagebreakElem>(pagebreak).boundary.value_or(false);
}

fnd::Content content_flush() { return fnd::content_new<FlushElem>({}); }

} // namespace tessary::layout
