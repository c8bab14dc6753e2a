// ref_elem.cpp - the reference's table, constructor and set entry.
#include "tessary/model/ref_elem.hpp"

#include "tessary/foundations/set_entry.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

SupplementSetting supplement_default() { return SupplementSetting{}; }

} // namespace

constexpr fnd::FieldTableEntry RefElem::fields[] = {
    fnd::stored_field<RefElem, &Fields::target>("target", "The target label that should be referenced.",
                                                fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::settable_field<RefElem, &Fields::supplement, "supplement", &supplement_default>(
        "A supplement for the reference."),
};

namespace {

diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto target = TESSARY_TRY(args.expect<fnd::Label>("target"));
    auto supplement = TESSARY_TRY(args.named<SupplementSetting>("supplement"));
    return fnd::content_new<RefElem>({target, std::move(supplement)});
}

diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<RefElem, SupplementSetting, "supplement">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<RefElem>(
        "ref", "Reference", "A reference to a label or bibliography.", RefElem::fields);
    t.element_construct = &construct;
    t.element_set = &set;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable RefElem::table = make_table();

fnd::Content content_ref(fnd::Label target, std::optional<fnd::Content> supplement)
{
    std::optional<SupplementSetting> given;
    if (supplement)
        given = SupplementSetting{fnd::Value(std::move(*supplement))};
    return fnd::content_new<RefElem>({target, std::move(given)});
}

} // namespace tessary::model
