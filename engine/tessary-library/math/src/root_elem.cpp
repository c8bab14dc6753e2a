// root_elem.cpp - the root's table, constructor and set entry.
#include "tessary/math/root_elem.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/fallback_field.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableEntry RootElem::fields[] = {
    fnd::fallback_field<RootElem, &Fields::index, "index", &fnd::fallback_none>(
        "Which root of the radicand to take.", static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
    fnd::stored_field<RootElem, &Fields::radicand>("radicand", "The expression to take the root of.",
                                                   fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

namespace {

// `root(x)` is a square root; `root(3, x)` takes the index first.
diag::SourceResult<fnd::Content> root_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto index = TESSARY_TRY(args.named<fnd::Content>("index"));
    auto first = TESSARY_TRY(args.expect<fnd::Content>("radicand"));
    auto second = TESSARY_TRY(args.eat<fnd::Content>());
    if (second)
        return content_root(std::move(first), std::move(*second));
    return content_root(std::move(index), std::move(first));
}

diag::SourceResult<fnd::Styles> root_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<RootElem, fnd::Content, "index">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable root_make_table()
{
    fnd::ElementTable t = fnd::element_table<RootElem>("root", "Root", "A general root.", RootElem::fields);
    t.element_construct = &root_construct;
    t.element_set = &root_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable RootElem::table = root_make_table();

fnd::Content content_root(std::optional<fnd::Content> index, fnd::Content radicand)
{
    return fnd::content_new<RootElem>({std::move(index), std::move(radicand)});
}

} // namespace tessary::math
