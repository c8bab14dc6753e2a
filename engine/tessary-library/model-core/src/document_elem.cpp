// document_elem.cpp - the document element: its table and the values of its fields.
#include "tessary/model_core/document_elem.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/model_core/content_walk.hpp"

namespace tessary::foundations {

Value FieldTraits<model::StrList>::to_value(const model::StrList& list)
{
    Array out;
    for (const Str& item : list.items)
        out.push(Value(item));
    return Value(std::move(out));
}

void FieldTraits<model::StrList>::hash(platform::memo::SipHasher& h, const model::StrList& list)
{
    h.write_u64(list.items.size());
    for (const Str& item : list.items)
        h.write_str(item.view());
}

void FieldTraits<model::StrList>::debug(std::string& out, const model::StrList& list)
{
    out += '[';
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += repr_str(list.items[i].view());
    }
    out += ']';
}

diag::HintedResult<model::StrList> Cast<model::StrList>::cast(Value v)
{
    if (!v.is(ValueKind::Array))
        return model::StrList{{TESSARY_TRY(Cast<Str>::cast(std::move(v)))}};
    model::StrList list;
    for (const Value& item : v.as_array().items())
        list.items.push_back(TESSARY_TRY(cast_value<Str>(item)));
    return list;
}

Value FieldTraits<model::DocumentDate>::to_value(const model::DocumentDate& d)
{
    if (d.is_auto)
        return Value::auto_();
    return d.date ? Value(*d.date) : Value::none();
}

void FieldTraits<model::DocumentDate>::hash(platform::memo::SipHasher& h, const model::DocumentDate& d)
{
    value_hash(h, to_value(d));
}

void FieldTraits<model::DocumentDate>::debug(std::string& out, const model::DocumentDate& d)
{
    if (d.is_auto)
        out += "Auto";
    else
        out += d.date ? "Custom(" + datetime_debug_text(*d.date) + ")" : std::string("None");
}

} // namespace tessary::foundations

namespace tessary::model {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<DocumentElem::Fields> DocumentElem::fields = fnd::field_table<DocumentElem>();

static_assert(fnd::field_id<DocumentElem, "title"> == DocumentElem::title_field);
static_assert(fnd::field_id<DocumentElem, "author"> == DocumentElem::author_field);
static_assert(fnd::field_id<DocumentElem, "description"> == DocumentElem::description_field);
static_assert(fnd::field_id<DocumentElem, "keywords"> == DocumentElem::keywords_field);
static_assert(fnd::field_id<DocumentElem, "date"> == DocumentElem::date_field);

namespace {

diag::SourceResult<fnd::Content> document_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    return std::unexpected(diag::error_at(args.span(), "can only be used in set rules"));
}

constexpr fnd::ElementTable document_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<DocumentElem, fnd::Constructor::Own>(
        "document", "Document", "The root element of a document and its metadata.");
    t.element_construct = &document_construct;
    return t;
}

} // namespace

constinit const fnd::ElementTable DocumentElem::table = document_make_table();

namespace {

// The plain text of a content, or none.
std::optional<fnd::Str> plain(const fnd::ContentOrNone& value)
{
    if (!value.content)
        return std::nullopt;
    return fnd::Str(content_plain_text(*value.content));
}

} // namespace

void populate_document_metadata(DocumentMetadata& metadata, const fnd::Styles& styles)
{
    const fnd::StyleChain chain(styles);
    const auto& t = DocumentElem::table;
    if (const auto* title = fnd::style_chain_find<fnd::ContentOrNone>(chain, t, DocumentElem::title_field))
        metadata.title = plain(*title);
    if (const auto* author = fnd::style_chain_find<StrList>(chain, t, DocumentElem::author_field))
        metadata.author = author->items;
    if (const auto* description = fnd::style_chain_find<fnd::ContentOrNone>(chain, t, DocumentElem::description_field))
        metadata.description = plain(*description);
    if (const auto* keywords = fnd::style_chain_find<StrList>(chain, t, DocumentElem::keywords_field))
        metadata.keywords = keywords->items;
    if (const auto* date = fnd::style_chain_find<DocumentDate>(chain, t, DocumentElem::date_field))
        metadata.date = *date;
}

const fnd::ContentOrNone& get_document_title(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<DocumentElem, "title", fnd::ContentOrNone>(styles);
}

} // namespace tessary::model
