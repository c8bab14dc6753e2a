// link_marker_elems.cpp - the tables of direct-link and link-marker.
#include "tessary/model/link_marker_elems.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/introspection/counter_update.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<DirectLinkElem::Fields> DirectLinkElem::fields = fnd::field_table<DirectLinkElem>();

constexpr fnd::FieldTableOf<LinkMarkerElem::Fields> LinkMarkerElem::fields = fnd::field_table<LinkMarkerElem>();

namespace {

constexpr fnd::ElementTable make_direct_link_table()
{
    fnd::ElementTable t = fnd::declared_element_table<DirectLinkElem, fnd::Constructor::Own>(
        "direct-link", "Direct Link", "A link straight to a location.");
    t.element_construct = &introspection::construct_forbidden;
    // Neither located nor tagged: it stands inside content that is (a footnote entry's
    // number, say) and is drawn as a plain link.
    t.element_capability = &fnd::element_entries::no_capability;
    return t;
}

constexpr fnd::ElementTable make_link_marker_table()
{
    fnd::ElementTable t = fnd::declared_element_table<LinkMarkerElem, fnd::Constructor::Own>(
        "link-marker", "Link Marker", "A link's body with its alternative text.");
    t.element_construct = &introspection::construct_forbidden;
    // Tagged, so that the exported structure holds the link around its body.
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable DirectLinkElem::table = make_direct_link_table();
constinit const fnd::ElementTable LinkMarkerElem::table = make_link_marker_table();

fnd::Content content_direct_link(fnd::Location loc, fnd::Content body, std::optional<fnd::Str> alt)
{
    const syntax::Span span = body.span();
    fnd::Content link = fnd::content_new<DirectLinkElem>({.loc = loc, .body = std::move(body), .alt = std::move(alt)});
    return link.spanned(span);
}

fnd::Content content_link_marker(fnd::Content body, std::optional<fnd::Str> alt)
{
    const syntax::Span span = body.span();
    fnd::Content marker = fnd::content_new<LinkMarkerElem>({.body = std::move(body), .alt = std::move(alt)});
    return marker.spanned(span);
}

} // namespace tessary::model
