// attach_element.cpp - the fields of pdf.attach.
#include "tessary/pdf/attach_element.hpp"

#include "tessary/foundations/args_access.hpp"

namespace tessary::pdf {

using foundations::Content;
using foundations::FieldTableEntry;
using foundations::StyleChain;

bool is_attach_relationship(const Value& value) noexcept
{
    return foundations::Cast<AttachRelationship>::is(value);
}

namespace {

const AttachElem::Fields& fields_of(const Content& c) { return foundations::content_fields<AttachElem>(c); }

// The value a set rule gives the field, or none: a relationship as its name, a media
// type or description as its string.
Value styled_or_none(const StyleChain& styles, std::uint8_t field)
{
    return foundations::style_chain_field_value(styles, AttachElem::table, field).value_or(Value::none());
}

// --- relationship: no default, so an attachment no rule names reports none ---

std::optional<Value> relationship_default() { return Value::none(); }

std::optional<Value> relationship_get_or_style(const Content& c, const StyleChain& styles)
{
    if (const auto& own = fields_of(c).relationship)
        return foundations::FieldTraits<AttachRelationship>::to_value(*own);
    return styled_or_none(styles, attach_relationship_field);
}

std::optional<Value> relationship_style_value(const StyleChain& styles)
{
    return styled_or_none(styles, attach_relationship_field);
}

void relationship_store_resolved(Content& c, const StyleChain& styles)
{
    if (fields_of(c).relationship)
        return;
    Value styled = styled_or_none(styles, attach_relationship_field);
    if (styled.is(foundations::ValueKind::None))
        return;
    auto kind = foundations::cast_value<AttachRelationship>(std::move(styled));
    if (!kind)
        throw utils::InternalFault("a style property does not fit its field");
    foundations::content_fields_mut<AttachElem>(c).relationship = *kind;
}

// --- mime-type and description: none or a string, none by default ---

MimeType no_string() { return MimeType{}; }

template <foundations::FieldName Name>
std::optional<Value> string_style_value(const StyleChain& styles)
{
    return styled_or_none(styles, foundations::field_id<AttachElem, Name>);
}

using foundations::FieldFlag;
using foundations::settable_field;
using foundations::stored_field;

// Stands in for the generated entries that read a default; each of them is replaced.
AttachRelationship unused_default() { return AttachRelationship::Source; }

constexpr FieldTableEntry relationship_entry()
{
    FieldTableEntry f = settable_field<AttachElem, &AttachElem::Fields::relationship, "relationship",
                                       &unused_default>("The relationship of the attached file to the document.");
    f.field_default = &relationship_default;
    f.field_get_or_style = &relationship_get_or_style;
    f.field_style_value = &relationship_style_value;
    f.field_store_resolved = &relationship_store_resolved;
    return f;
}

constexpr FieldTableEntry string_entry_styled(FieldTableEntry f, std::optional<Value> (*style_value)(const StyleChain&))
{
    f.field_style_value = style_value;
    return f;
}

} // namespace

MimeType get_pdf_attach_mime_type(const Content& attach, const StyleChain& styles)
{
    if (const auto& own = fields_of(attach).mime_type)
        return *own;
    Value styled = styled_or_none(styles, attach_mime_type_field);
    if (styled.is(foundations::ValueKind::Str))
        return MimeType{styled.as_str()};
    return MimeType{};
}

constexpr FieldTableEntry AttachElem::fields[] = {
    stored_field<AttachElem, &AttachElem::Fields::path>(
        "path", "The path of the file to be attached.", FieldFlag::Positional | FieldFlag::Required),
    stored_field<AttachElem, &AttachElem::Fields::data>(
        "data", "The data of the file to be attached.", FieldFlag::Positional | FieldFlag::Required),
    relationship_entry(),
    string_entry_styled(settable_field<AttachElem, &AttachElem::Fields::mime_type, "mime-type", &no_string>(
                            "The MIME type of the attached file."),
                        &string_style_value<"mime-type">),
    string_entry_styled(settable_field<AttachElem, &AttachElem::Fields::description, "description", &no_string>(
                            "A description for the attached file."),
                        &string_style_value<"description">),
};

constexpr std::uint8_t attach_path_field = foundations::field_id<AttachElem, "path">;
constexpr std::uint8_t attach_data_field = foundations::field_id<AttachElem, "data">;
constexpr std::uint8_t attach_relationship_field = foundations::field_id<AttachElem, "relationship">;
constexpr std::uint8_t attach_mime_type_field = foundations::field_id<AttachElem, "mime-type">;
constexpr std::uint8_t attach_description_field = foundations::field_id<AttachElem, "description">;

namespace {

constexpr foundations::MarkerOps locatable_ops;

const void* attach_capability(foundations::CapabilityId id)
{
    return id == foundations::Locatable::id ? &locatable_ops : nullptr;
}

constexpr foundations::ElementTable make_table()
{
    foundations::ElementTable t = foundations::element_table<AttachElem>(
        "attach", "Attach", "A file that will be attached to the output PDF.", AttachElem::fields);
    t.element_capability = &attach_capability;
    return t;
}

} // namespace

constinit const foundations::ElementTable AttachElem::table = make_table();

} // namespace tessary::pdf
