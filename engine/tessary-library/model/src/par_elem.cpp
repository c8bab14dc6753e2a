// par_elem.cpp - the paragraph's table, constructor and set entry.
#include "tessary/model/par_elem.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

// Describes the paragraph element to the element system: its two fields, how one is constructed
// from arguments, and what a set rule may change. The functions below are hooked into one table
// built at compile time, while content_par makes a paragraph directly from code.
bool justify_default() { return false; }

} // namespace

constexpr fnd::FieldTableEntry ParElem::fields[] = {
    fnd::settable_field<ParElem, &Fields::justify, "justify", &justify_default>(
        "Whether to justify the lines of the paragraph."),
    fnd::stored_field<ParElem, &Fields::body>("body", "The contents of the paragraph.",
                                              fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

// Stops the build if justify moves in the list without its constant following.
static_assert(fnd::field_id<ParElem, "justify"> == ParElem::justify_field);

namespace {

diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    // Stays empty when not given, which is distinct from an explicit false.
    auto justify = TESSARY_TRY(args.named<bool>("justify"));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<ParElem>({justify, std::move(body)});
}

// Only justify can be set; the body belongs to each single paragraph.
diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<ParElem, bool, "justify">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<ParElem>("par", "Paragraph", "A logical subdivison of textual content.",
                                                      ParElem::fields);
    t.element_construct = &construct;
    t.element_set = &set;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

// constinit forces compile-time initialization, so other static initializers can use the table.
constinit const fnd::ElementTable ParElem::table = make_table();

fnd::Content content_par(fnd::Content body) { return fnd::content_new<ParElem>({std::nullopt, std::move(body)}); }

} // namespace tessary::model
