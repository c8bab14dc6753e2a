// attach_element.cpp - the fields of pdf.attach.
#include "tessary/pdf/attach_element.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/engine_context.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/foundations/world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <algorithm>

namespace tessary::pdf {

using foundations::ChoiceOrNone;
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
        return foundations::FieldTraits<ChoiceOrNone<AttachRelationship>>::to_value(*own);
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
    auto kind = foundations::cast_value<ChoiceOrNone<AttachRelationship>>(std::move(styled));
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
ChoiceOrNone<AttachRelationship> unused_default() { return {}; }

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
        "path",
        "The path of the file to be attached. Must always be specified, but is only read from if no data is "
        "provided in the following argument.",
        FieldFlag::Positional | FieldFlag::Required),
    stored_field<AttachElem, &AttachElem::Fields::data>(
        "data", "Raw file data, optionally. If omitted, the data is read from the specified path.",
        FieldFlag::Positional | FieldFlag::Required),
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

using foundations::Arguments;
using foundations::EngineContext;
using foundations::Styles;

diag::SourceResult<Content> attach_construct(EngineContext& engine, Arguments& args)
{
    auto [path, span] = TESSARY_TRY(args.expect_spanned<Str>("path"));
    // Resolved also when data is given: a call that belongs to no file fails either way.
    auto id = syntax::span_resolve_path(span, path.view());
    if (!id)
        return std::unexpected(diag::error_at(span, Str(id.error().message())));
    std::string derived(syntax::file_id_path(*id).rootless());
    std::ranges::replace(derived, '\\', '/');

    std::optional<Bytes> data = TESSARY_TRY(args.eat<Bytes>());
    if (!data) {
        if (engine.world == nullptr)
            return std::unexpected(diag::error_at(span, Str("cannot access file system from here")));
        auto bytes = foundations::world_file(engine, *id);
        if (!bytes)
            return std::unexpected(diag::error_at(span, diag::file_error_message(std::move(bytes).error())));
        data = std::move(*bytes);
    }
    auto relationship = TESSARY_TRY(args.named<ChoiceOrNone<AttachRelationship>>("relationship"));
    auto mime_type = TESSARY_TRY(args.named<MimeType>("mime-type"));
    auto description = TESSARY_TRY(args.named<MimeType>("description"));
    return foundations::content_new<AttachElem>({AttachPath{std::move(path), Str(derived)}, std::move(*data),
                                                 relationship, std::move(mime_type), std::move(description)});
}

diag::SourceResult<Styles> attach_set(EngineContext&, Arguments& args)
{
    Styles styles;
    TESSARY_TRY((foundations::set_named_field<AttachElem, ChoiceOrNone<AttachRelationship>, "relationship">(args,
                                                                                                          styles)));
    TESSARY_TRY((foundations::set_named_field<AttachElem, MimeType, "mime-type">(args, styles)));
    TESSARY_TRY((foundations::set_named_field<AttachElem, MimeType, "description">(args, styles)));
    return styles;
}

constexpr foundations::MarkerOps locatable_ops;

const void* attach_capability(foundations::CapabilityId id)
{
    return id == foundations::Locatable::id ? &locatable_ops : nullptr;
}

// Found by the name it had before.
constexpr std::string_view attach_keywords[] = {"embed"};

constexpr foundations::ElementTable attach_make_table()
{
    foundations::ElementTable t = foundations::element_table<AttachElem>(
        "attach", "Attach", "A file that will be attached to the output PDF.", AttachElem::fields);
    t.keywords = attach_keywords;
    t.element_capability = &attach_capability;
    t.element_construct = &attach_construct;
    t.element_set = &attach_set;
    return t;
}

} // namespace

constinit const foundations::ElementTable AttachElem::table = attach_make_table();

} // namespace tessary::pdf
