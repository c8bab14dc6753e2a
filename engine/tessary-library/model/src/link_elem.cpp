// link_elem.cpp - the URL check, the link's table and its constructor.
#include "tessary/model/link_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/position_dict.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/text/translations.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

// Takes link destinations from user values to something that can be followed and read aloud. The
// cast at the end brings a value into one stored form and runs this check, which limits the length
// in bytes and refuses empty text. resolve_link_dest then turns the stored value into a URL, a
// position or a location, looking up labels in the introspector, and link_alt_text puts that
// result into words. link_from_url and link_body_from_url do not run the check, so a URL given to
// them directly is taken as it is.
diag::StrResult<fnd::Str> link_url_check(fnd::Str text)
{
    if (text.view().size() > max_url_bytes)
        return std::unexpected(utils::SharedText("URL is too long"));
    if (text.view().empty())
        return std::unexpected(utils::SharedText("URL must not be empty"));
    return text;
}

constexpr fnd::FieldTableOf<LinkElem::Fields> LinkElem::fields = fnd::field_table<LinkElem>();

namespace {

// The body may be left out only for a URL, which then shows itself.
diag::SourceResult<fnd::Content> link_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    LinkDest dest = TESSARY_TRY(args.expect<LinkDest>("destination"));
    auto body = TESSARY_TRY(args.eat<fnd::Content>());
    if (!body) {
        // A symbol has become a string in the cast, so testing for a string covers both.
        if (!dest.value.is(fnd::ValueKind::Str))
            return std::unexpected(args.missing_argument("body"));
        body = link_body_from_url(dest.value.as_str());
    }
    return fnd::content_new<LinkElem>({.dest = std::move(dest), .body = std::move(*body)});
}

// The element brings its own constructor because the body can depend on the destination.
constexpr fnd::ElementTable link_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<LinkElem, fnd::Constructor::Own>(
        "link", "Link", "Links to a URL or a location in the document.");
    t.element_construct = &link_construct;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable LinkElem::table = link_make_table();

fnd::Content link_body_from_url(const fnd::Str& url)
{
    std::string_view shown = url.view();
    for (std::string_view prefix : {std::string_view("mailto:"), std::string_view("tel:")})
        if (shown.starts_with(prefix)) {
            shown.remove_prefix(prefix.size());
            // At most one prefix is removed: "tel:123" shows as "123", while "mailto:tel:123"
            // shows as "tel:123".
            break;
        }
    return fnd::content_text(fnd::Str(shown));
}

fnd::Content link_from_url(fnd::Str url)
{
    // The body is made first because the URL is moved away in the next statement.
    fnd::Content body = link_body_from_url(url);
    return fnd::content_new<LinkElem>({.dest = LinkDest{fnd::Value(std::move(url))}, .body = std::move(body)});
}

namespace {

std::string_view local_word(std::string_view key, const fnd::StyleChain& styles)
{
    return text::local_name_lookup(key, text::get_text_lang(styles), text::get_text_region(styles));
}

fnd::Str joined(std::string_view word, std::string_view rest)
{
    std::string out(word);
    out += ' ';
    out += rest;
    return fnd::Str(out);
}

} // namespace

// No entry in the styles and an entry that holds nullopt give the same answer: no current
// destination.
std::optional<LinkDestination> link_current_destination(const fnd::StyleChain& styles)
{
    const auto* found = fnd::style_chain_find<std::optional<LinkDestination>>(styles, LinkElem::table,
                                                                              LinkElem::current_destination_field);
    return found ? *found : std::nullopt;
}

// Writes the property that link_current_destination reads. The value must go in as an optional
// destination, the very type that lookup asks for.
fnd::Styles link_body_styles(LinkDestination dest)
{
    fnd::Styles styles;
    styles.push(fnd::StyleProperty::make(LinkElem::table, LinkElem::current_destination_field,
                                         std::optional<LinkDestination>(std::move(dest))));
    return styles;
}

// Tries the kinds in turn and treats what is left as a label, relying on the cast to have let
// nothing else in. Just that last case needs the introspector, and failures are reported at the
// link's span.
diag::SourceResult<LinkDestination> resolve_link_dest(const fnd::Content& link, fnd::EngineContext& engine)
{
    const fnd::Value& dest = fnd::content_fields<LinkElem>(link).dest.value;
    if (dest.is(fnd::ValueKind::Str))
        return LinkDestination{dest.as_str()};
    if (dest.is(fnd::ValueKind::Dictionary))
        return LinkDestination{TESSARY_TRY(diag::result_at(introspection::position_from_dict(dest), link.span()))};
    if (auto location = fnd::value_to_location(dest))
        return LinkDestination{*location};
    auto found = introspection::introspector_of(engine).query_label(dest.as_label());
    if (!found)
        return std::unexpected(diag::error_at(link.span(), found.error()));
    // A label can lead to an element that has no location, which leaves nothing to jump to.
    if (!found->location())
        return std::unexpected(diag::error_at(link.span(), "cannot link to an element without a location"));
    return LinkDestination{*found->location()};
}

// Words the page counter at the location, not the physical page: the page's own numbering is used,
// or plain digits if it has none.
diag::SourceResult<fnd::Str> link_page_text(fnd::EngineContext& engine, fnd::Location location,
                                            const fnd::StyleChain& styles)
{
    const introspection::LayoutIndexHandle index = introspection::introspector_of(engine);
    std::optional<introspection::RefNumbering> numbering = index.page_numbering(location);
    // The pattern is a constant and its parse result is used unchecked, so it must remain one that
    // parses.
    if (!numbering)
        numbering = Numbering(*parse_numbering_pattern("1"));
    fnd::Content page = TESSARY_TRY(introspection::counter_display_content(introspection::CounterSubject::page(),
                                                                           engine, index, location, styles,
                                                                           *numbering));
    return joined(local_word("page", styles), content_plain_text(page));
}

// Describes a destination in words of the styles' language. A numbered target could read "Section
// 2.1", one without numbering "Section, page 4", and an element that cannot be referenced just
// "page 4".
diag::SourceResult<fnd::Str> link_alt_text(const LinkDestination& dest, fnd::EngineContext& engine,
                                           const fnd::StyleChain& styles)
{
    if (const auto* url = std::get_if<fnd::Str>(&dest.value)) {
        const std::string_view text = url->view();
        // The 7 here and the 4 below are the lengths of the two prefixes and must change along
        // with them.
        if (text.starts_with("mailto:"))
            return joined(local_word("email", styles), text.substr(7));
        if (text.starts_with("tel:"))
            return joined(local_word("telephone", styles), text.substr(4));
        return *url;
    }
    // A position carries its page number directly, so neither the page counter nor the page's
    // numbering is consulted.
    if (const auto* position = std::get_if<introspection::Position>(&dest.value))
        return joined(local_word("page", styles), std::to_string(position->page));
    const fnd::Location location = std::get<fnd::Location>(dest.value);
    const introspection::LayoutIndexHandle index = introspection::introspector_of(engine);
    // The query may find nothing; that case joins the one of an element without reference
    // operations, and both fall back to the page.
    const std::optional<fnd::Content> element = index.query_first(fnd::Selector::location(location));
    const introspection::ReferenceTargetOps* ops =
        element ? introspection::reference_target_ops(element->element()) : nullptr;
    if (ops == nullptr)
        return link_page_text(engine, location, styles);
    const std::string supplement = content_plain_text(ops->supplement(*element));
    if (const introspection::RefNumbering* numbering = ops->numbering(*element)) {
        fnd::Content number = TESSARY_TRY(introspection::counter_display_content(
            ops->counter(*element), engine, index, location, styles, numbering_trimmed(*numbering)));
        return joined(supplement, content_plain_text(number));
    }
    const fnd::Str page = TESSARY_TRY(link_page_text(engine, location, styles));
    return joined(supplement + ",", page.view());
}

} // namespace tessary::model

namespace tessary::foundations {

using model::LinkDest;

bool FieldTraits<LinkDest>::equal(const LinkDest& a, const LinkDest& b) { return ops_equal(a.value, b.value); }
// Hashes the same underlying value that equality compares, so the two stay in step.
void FieldTraits<LinkDest>::hash(platform::memo::SipHasher& h, const LinkDest& d) { value_hash(h, d.value); }
void FieldTraits<LinkDest>::debug(std::string& out, const LinkDest& d)
{
    if (d.value.is(ValueKind::Str)) {
        out += "Url(" + value_debug(d.value) + ")";
        return;
    }
    out += value_debug(d.value);
}
// A location is named by its type, as it is recognised through value_to_location and not by a
// value kind.
CastSpec FieldTraits<LinkDest>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Dictionary),
                            CastSpec::of_type(location_type()), CastSpec::of_kind(ValueKind::Label)});
}

// Positions become a dictionary with the keys page, x and y in that order and lengths without an
// em part. The cast relies on this as the stored form.
Value FieldTraits<model::LinkDestination>::to_value(const model::LinkDestination& d)
{
    if (const auto* url = std::get_if<Str>(&d.value))
        return Value(*url);
    if (const auto* p = std::get_if<introspection::Position>(&d.value)) {
        Dictionary out;
        out.insert(Str("page"), Value(static_cast<std::int64_t>(p->page)));
        out.insert(Str("x"), Value(layout::Length{p->point.x, layout::Em()}));
        out.insert(Str("y"), Value(layout::Length{p->point.y, layout::Em()}));
        return Value(std::move(out));
    }
    return location_value(std::get<Location>(d.value));
}

void FieldTraits<model::LinkDestination>::hash(platform::memo::SipHasher& h, const model::LinkDestination& d)
{
    // The index goes in first, so destinations of different kinds differ in the hash input even
    // before their values.
    h.write_u8(static_cast<std::uint8_t>(d.value.index()));
    value_hash(h, to_value(d));
}

void FieldTraits<model::LinkDestination>::debug(std::string& out, const model::LinkDestination& d)
{
    // Indexed by the variant's alternative, so the names must keep its order and grow with it.
    static constexpr std::string_view kinds[] = {"Url", "Position", "Location"};
    out += kinds[d.value.index()];
    out += '(' + value_debug(to_value(d)) + ')';
}

// Must accept the same kinds that cast below handles, or a value would pass here and then fail
// there for its kind.
bool Cast<LinkDest>::is(const Value& v) noexcept
{
    return v.is(ValueKind::Str) || v.is(ValueKind::Symbol) || v.is(ValueKind::Dictionary) || v.is(ValueKind::Label) ||
           value_to_location(v).has_value();
}

diag::HintedResult<LinkDest> Cast<LinkDest>::cast(Value v)
{
    // Labels are kept unresolved; whether one leads anywhere is found out in resolve_link_dest.
    if (v.is(ValueKind::Label) || value_to_location(v))
        return LinkDest{std::move(v)};
    // A position is kept in its one form, whatever order or length units it was given in.
    if (v.is(ValueKind::Dictionary)) {
        // A dictionary that is no valid position fails here with its own error and does not reach
        // the general one at the end.
        introspection::Position position = TESSARY_TRY(introspection::position_from_dict(std::move(v)));
        return LinkDest{FieldTraits<model::LinkDestination>::to_value(model::LinkDestination{position})};
    }
    if (v.is(ValueKind::Str) || v.is(ValueKind::Symbol)) {
        auto url = model::link_url_check(Str(str_or_symbol_text(v)));
        if (!url)
            return std::unexpected(diag::HintedString(url.error()));
        return LinkDest{Value(std::move(*url))};
    }
    return std::unexpected(cast_info_error(describe(), v));
}

} // namespace tessary::foundations
