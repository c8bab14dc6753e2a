// typed.cpp - the typed HTML element functions: their records and what a call does.
#include "tessary/html/typed.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/html/attr_encode.hpp"
#include "tessary/html/elem.hpp"

#include <array>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace tessary::html {

namespace {

namespace fnd = tessary::foundations;
using assets::html::HtmlElementInfo;

// Turns the HTML element table into callable functions, one record for each element, and carries
// out their calls. Templates stamp out a plain function for each attribute and each element, since
// a bare function pointer cannot carry an index. html_typed_funcs_build makes the records once; a
// call then enters through typed_call_entry, which picks its element and hands over to
// typed_html_call. That takes the attributes out of the arguments, eats a body unless the tag is
// void, and packs both into an HtmlElem.
constexpr std::array<std::string_view, 13> typed_void_tags{"area", "base", "br",   "col",    "embed", "hr",  "img",
                                                           "input", "link", "meta", "source", "track", "wbr"};

constexpr std::string_view typed_keywords[] = {"typed-html"};

fnd::CastSpec typed_returns() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
fnd::CastSpec typed_body_input() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }

const fnd::Scope& typed_empty_scope()
{
    static const fnd::Scope scope;
    return scope;
}

// One input description a table attribute, so that each parameter has a plain function.
template <std::size_t A>
fnd::CastSpec typed_attr_input()
{
    return attr_type_cast_spec(assets::html::html_attrs()[A].type);
}

// Expands to {&typed_attr_input<0>, &typed_attr_input<1>, ...}, so place n holds the function for
// attribute n of html_attrs().
template <std::size_t... A>
constexpr std::array<fnd::CastSpec (*)(), sizeof...(A)> typed_attr_inputs(std::index_sequence<A...>)
{
    return {&typed_attr_input<A>...};
}

// The count must equal html_attrs().size(); typed_funcs_make compares the two before any place is
// looked up here.
constexpr auto typed_inputs = typed_attr_inputs(std::make_index_sequence<224>{});

// One call entry an element of the table.
template <std::size_t E>
diag::SourceResult<fnd::Value> typed_call_entry(fnd::EngineContext&, fnd::Arguments& args)
{
    return typed_html_call(assets::html::html_elements()[E], args);
}

template <std::size_t... E>
constexpr std::array<diag::SourceResult<fnd::Value> (*)(fnd::EngineContext&, fnd::Arguments&), sizeof...(E)>
typed_call_entries(std::index_sequence<E...>)
{
    return {&typed_call_entry<E>...};
}

constexpr auto typed_calls = typed_call_entries(std::make_index_sequence<112>{});

// The argument must be a reference into html_attrs() itself, not a copy: its place comes from
// pointer subtraction, so the fourth entry gives 3 and takes typed_inputs[3]. Entries of
// html_global_attrs() come through here too, so they must lie in that same array.
fnd::ParamSpec typed_attr_param(const assets::html::HtmlAttrInfo& attr)
{
    const auto all = assets::html::html_attrs();
    const auto place = static_cast<std::size_t>(&attr - all.data());
    fnd::ParamSpec p;
    p.name = attr.name;
    p.docs = attr.docs;
    p.input = typed_inputs[place];
    p.named = true;
    return p;
}

// The records and everything they point to, for the life of the process.
struct TypedFuncs {
    // A deque leaves its elements where they are when it grows at the end, so what a record refers
    // to stays put while later elements are added.
    std::deque<std::string> titles;
    std::deque<std::vector<fnd::ParamSpec>> params;
    std::vector<fnd::FuncTable> records;
};

TypedFuncs typed_funcs_make()
{
    static_assert(typed_calls.size() == 112);
    TypedFuncs out;
    const auto elements = assets::html::html_elements();
    // Checked before the loop, because a longer element table would index past typed_calls and a
    // longer attribute table past typed_inputs.
    if (elements.size() != typed_calls.size() || assets::html::html_attrs().size() != typed_inputs.size())
        throw utils::InternalFault("the HTML table does not have the size of its functions");
    out.records.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const HtmlElementInfo& element = elements[i];
        std::string title(element.name);
        // Changes only an ASCII lower-case letter: 'd' is 100, and 100 - 97 + 65 = 68 is 'D', so
        // "div" gets the title "Div".
        if (title[0] >= 'a' && title[0] <= 'z')
            title[0] = static_cast<char>(title[0] - 'a' + 'A');
        out.titles.push_back(std::move(title));
        std::vector<fnd::ParamSpec> params;
        for (std::uint8_t place : element.attrs)
            params.push_back(typed_attr_param(assets::html::html_attrs()[place]));
        for (const auto& global : assets::html::html_global_attrs())
            params.push_back(typed_attr_param(global));
        // Void elements get no body parameter, in step with typed_html_call, which eats no body
        // for the same tags.
        if (!html_tag_is_void(HtmlTagName::constant(element.name))) {
            fnd::ParamSpec body;
            body.name = "body";
            body.docs = "The contents of the HTML element.";
            body.input = &typed_body_input;
            body.positional = true;
            params.push_back(body);
        }
        out.params.push_back(std::move(params));
        fnd::FuncTable record;
        record.name = element.name;
        record.title = out.titles.back();
        record.docs = element.docs;
        record.keywords = typed_keywords;
        // Taken from the deque, since the local vector has been moved from by now.
        record.params = out.params.back();
        record.returns = &typed_returns;
        record.call = typed_calls[i];
        record.scope = &typed_empty_scope;
        out.records.push_back(record);
    }
    return out;
}

} // namespace

bool html_tag_is_void(HtmlTagName tag)
{
    for (std::string_view name : typed_void_tags)
        if (tag == HtmlTagName::constant(name))
            return true;
    return false;
}

// Moves the arguments named after attributes of the element into attrs, in call order, and leaves
// positional and other named ones in args. Errors are collected instead of ending the loop, so one
// call can report several bad values.
void collect_typed_attrs(fnd::Arguments& args, const HtmlElementInfo& element, HtmlAttrs& attrs,
                         diag::Diagnostics& errors)
{
    // Looks with read access first, so that items_mut() is reached only when there is something to
    // take out.
    bool any = false;
    for (const fnd::Arg& arg : args.items())
        any = any || (arg.name && assets::html::find_html_attr(element, arg.name->view()) != nullptr);
    if (!any)
        return;
    std::vector<fnd::Arg>& items = args.items_mut().make_mut();
    // The next free place for an argument that stays. With [id, body, x] and only id an attribute,
    // body moves to 0 and x to 1; kept ends at 2 and the erase below drops the last place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const assets::html::HtmlAttrInfo* attr =
            items[i].name ? assets::html::find_html_attr(element, items[i].name->view()) : nullptr;
        if (attr == nullptr) {
            // Until something has been taken out, both places are the same, and the item would be
            // moved onto itself.
            if (kept != i)
                items[kept] = std::move(items[i]);
            ++kept;
            continue;
        }
        AttrOutcome outcome = encode_attr_value(attr->type, std::move(items[i].value));
        if (!outcome) {
            diag::diagnostics_append(errors, diag::hinted_error_at(items[i].value_span, std::move(outcome).error()));
            continue;
        }
        // Encoding can succeed without giving a value; the argument is then used up, but no
        // attribute is written.
        if (*outcome)
            attrs.push(HtmlAttrName::constant(attr->name), std::move(**outcome));
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
}

diag::SourceResult<fnd::Value> typed_html_call(const HtmlElementInfo& element, fnd::Arguments& args)
{
    HtmlAttrs attrs;
    diag::Diagnostics errors;
    collect_typed_attrs(args, element, attrs, errors);
    if (!errors.empty())
        return std::unexpected(std::move(errors));
    const HtmlTagName tag = HtmlTagName::constant(element.name);
    std::optional<fnd::ContentOrNone> body;
    // For a void tag the body stays unset. For other tags it is set even when none was given, then
    // holding an empty ContentOrNone.
    if (!html_tag_is_void(tag)) {
        std::optional<fnd::Content> given = TESSARY_TRY(args.eat<fnd::Content>());
        body = given ? fnd::ContentOrNone{std::move(*given)} : fnd::ContentOrNone{};
    }
    std::optional<HtmlAttrs> stored;
    if (!attrs.empty())
        stored = std::move(attrs);
    return fnd::Value(fnd::content_new<HtmlElem>({.tag = tag,
                                                  .attrs = std::move(stored),
                                                  .body = std::move(body),
                                                  .parent = HtmlParent{}}));
}

std::span<const fnd::FuncTable> html_typed_funcs_build()
{
    // Concurrent first calls wait for one build; if it throws, the next call tries again.
    static const TypedFuncs funcs = typed_funcs_make();
    return funcs.records;
}

} // namespace tessary::html
