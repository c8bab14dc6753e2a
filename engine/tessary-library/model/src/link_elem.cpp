// link_elem.cpp - the URL check, the link's table and its constructor.
#include "tessary/model/link_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_text.hpp"
#include "tessary/foundations/hash.hpp"
#include "tessary/foundations/ops.hpp"
#include "tessary/foundations/value_debug.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

diag::StrResult<fnd::Str> link_url_check(fnd::Str text)
{
    if (text.view().size() > max_url_bytes)
        return std::unexpected(utils::SharedText("URL is too long"));
    if (text.view().empty())
        return std::unexpected(utils::SharedText("URL must not be empty"));
    return text;
}

constexpr fnd::FieldTableEntry LinkElem::fields[] = {
    fnd::stored_field<LinkElem, &Fields::dest>("dest", "The destination the link points to.",
                                               fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::stored_field<LinkElem, &Fields::body>("body", "The content that should become a link.",
                                               fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

namespace {

// The body may be left out only for a URL, which then shows itself.
diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    LinkDest dest = TESSARY_TRY(args.expect<LinkDest>("destination"));
    auto body = TESSARY_TRY(args.eat<fnd::Content>());
    if (!body) {
        if (!dest.value.is(fnd::ValueKind::Str))
            return std::unexpected(args.missing_argument("body"));
        body = link_body_from_url(dest.value.as_str());
    }
    return fnd::content_new<LinkElem>({std::move(dest), std::move(*body)});
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<LinkElem>("link", "Link", "Links to a URL or a location in the document.",
                                                       LinkElem::fields);
    t.element_construct = &construct;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable LinkElem::table = make_table();

fnd::Content link_body_from_url(const fnd::Str& url)
{
    std::string_view shown = url.view();
    for (std::string_view prefix : {std::string_view("mailto:"), std::string_view("tel:")})
        if (shown.starts_with(prefix)) {
            shown.remove_prefix(prefix.size());
            break;
        }
    return fnd::content_text(fnd::Str(shown));
}

fnd::Content link_from_url(fnd::Str url)
{
    fnd::Content body = link_body_from_url(url);
    return fnd::content_new<LinkElem>({LinkDest{fnd::Value(std::move(url))}, std::move(body)});
}

} // namespace tessary::model

namespace tessary::foundations {

using model::LinkDest;

bool FieldTraits<LinkDest>::equal(const LinkDest& a, const LinkDest& b) { return ops_equal(a.value, b.value); }
void FieldTraits<LinkDest>::hash(platform::memo::SipHasher& h, const LinkDest& d) { value_hash(h, d.value); }
void FieldTraits<LinkDest>::debug(std::string& out, const LinkDest& d)
{
    if (d.value.is(ValueKind::Str)) {
        out += "Url(" + value_debug(d.value) + ")";
        return;
    }
    out += value_debug(d.value);
}
CastSpec FieldTraits<LinkDest>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Label));
}

diag::HintedResult<LinkDest> Cast<LinkDest>::cast(Value v)
{
    if (v.is(ValueKind::Label))
        return LinkDest{std::move(v)};
    auto url = model::link_url_check(v.as_str());
    if (!url)
        return std::unexpected(diag::HintedString(url.error()));
    return LinkDest{Value(std::move(*url))};
}

} // namespace tessary::foundations
