// attach_element.cpp - the table of pdf.attach: its path read with the file it names, and
// the entries of its settable fields.
#include "tessary/pdf/attach_element.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <algorithm>

namespace tessary::pdf {

using foundations::ChoiceOrNone;
using foundations::Content;
using foundations::FieldTableEntry;
using foundations::StyleChain;

// Builds the attach element's tables, reads its path argument and resolves its settable fields.
// Reading the path comes first: it resolves the project path and, when no data argument follows,
// loads the file and puts its bytes back among the arguments for the data field to take. The
// settable fields are looked up on the element, then in the styles, and end as none. Relationship
// replaces several of the generated table entries with functions from here, while the media type
// and description replace just the one that reads the styles.
bool is_attach_relationship(const Value& value) noexcept
{
    return foundations::Cast<AttachRelationship>::is(value);
}

namespace {

const AttachElem::Fields& attach_fields_of(const Content& c) { return foundations::content_fields<AttachElem>(c); }

// The value a set rule gives the field, or none: a relationship as its name, a media
// type or description as its string.
template <foundations::FieldName Name>
Value attach_styled_or_none(const StyleChain& styles)
{
    // A field that no rule sets and a field that a rule sets to none give the same result here, so
    // callers cannot tell the two apart.
    return foundations::style_chain_field_value(styles, AttachElem::table, foundations::field_id<AttachElem, Name>)
        .value_or(Value::none());
}

// The optional returned here holds a value even when no rule applies: that case is a none value,
// not an empty optional.
template <foundations::FieldName Name>
std::optional<Value> attach_style_value(const StyleChain& styles)
{
    return attach_styled_or_none<Name>(styles);
}

// --- relationship: no default, so an attachment no rule names reports none ---

std::optional<Value> relationship_default() { return Value::none(); }

// The test is whether the field was set, not what it holds, so an explicit none on the element
// still hides a relationship given by a set rule.
std::optional<Value> relationship_get_or_style(const Content& c, const StyleChain& styles)
{
    if (const auto& own = attach_fields_of(c).relationship)
        return foundations::FieldTraits<ChoiceOrNone<AttachRelationship>>::to_value(*own);
    return attach_styled_or_none<"relationship">(styles);
}

// Writes the styled relationship into the element, so that it can later be read without the
// styles. A field already set is left alone, including one set to none.
void relationship_store_resolved(Content& c, const StyleChain& styles)
{
    if (attach_fields_of(c).relationship)
        return;
    Value styled = attach_styled_or_none<"relationship">(styles);
    // Leaving here keeps the field unset when the styles give nothing, instead of turning it into
    // an explicit none.
    if (styled.is(foundations::ValueKind::None))
        return;
    // The styled value is a name such as "supplement", which the cast turns back into the
    // enumerator.
    auto kind = foundations::cast_value<ChoiceOrNone<AttachRelationship>>(std::move(styled));
    if (!kind)
        throw utils::InternalFault("a style property does not fit its field");
    foundations::content_fields_mut<AttachElem>(c).relationship = *kind;
}

// Stands in for the generated entries that read a default; each of them is replaced.
ChoiceOrNone<AttachRelationship> relationship_unused_default() { return {}; }

MimeType attach_no_text() { return MimeType{}; }

} // namespace

namespace attach_fields {

// Takes the path, resolves it, then decides whether the file must be read. Resolution comes before
// the data check, so a path that cannot be resolved is an error even when data is supplied.
diag::SourceResult<AttachPath> read_path(foundations::EngineContext& engine, foundations::Arguments& args)
{
    auto [path, span] = TESSARY_TRY(args.expect_spanned<Str>("path"));
    auto id = syntax::span_resolve_path(span, path.view());
    if (!id)
        return std::unexpected(diag::error_at(span, Str(id.error().message())));
    std::string derived(syntax::file_id_path(*id).rootless());
    // Backslashes become forward slashes in the derived path alone: "data\table.csv" gives
    // "data/table.csv", while the source text keeps its backslash.
    std::ranges::replace(derived, '\\', '/');

    // The path has already been taken from the arguments, so any remaining unnamed one counts as
    // data. For attach("a.csv", description: "x") only a named argument is left and the file is
    // read.
    const bool data_given =
        std::ranges::any_of(args.items(), [](const foundations::Arg& arg) { return !arg.name.has_value(); });
    if (!data_given) {
        // The world must be checked before the read below, and a missing one matters only on this
        // branch: a call with data works without it.
        if (engine.world == nullptr)
            return std::unexpected(diag::error_at(span, Str("cannot access file system from here")));
        auto bytes = foundations::world_file(engine, *id);
        if (!bytes)
            return std::unexpected(diag::error_at(span, diag::file_error_message(std::move(bytes).error())));
        // Placed at the front so that the data field, which is declared after path and read next,
        // finds it as its positional argument. It carries the path's span. Declaring data before
        // path would break this hand-over.
        foundations::args_insert(args, 0, span, Value(std::move(*bytes)));
    }
    return AttachPath{std::move(path), Str(derived)};
}

template <typename E, auto Member, foundations::FieldName Name>
constexpr FieldTableEntry RelationshipEntry::entry(std::string_view docs, std::uint64_t flags)
{
    // The generated entry needs a default function to be instantiated, so it gets the unused one.
    // The entries assigned below then replace those that would report that default.
    FieldTableEntry f = foundations::settable_field<E, Member, Name, &relationship_unused_default>(docs, flags);
    f.field_default = &relationship_default;
    f.field_get_or_style = &relationship_get_or_style;
    f.field_style_value = &attach_style_value<Name>;
    f.field_store_resolved = &relationship_store_resolved;
    return f;
}

template <typename E, auto Member, foundations::FieldName Name>
constexpr FieldTableEntry TextEntry::entry(std::string_view docs, std::uint64_t flags)
{
    // The generated default, lookup and store entries stay in use here, with an empty MimeType as
    // the default.
    FieldTableEntry f = foundations::settable_field<E, Member, Name, &attach_no_text>(docs, flags);
    f.field_style_value = &attach_style_value<Name>;
    return f;
}

} // namespace attach_fields

MimeType get_pdf_attach_mime_type(const Content& attach, const StyleChain& styles)
{
    if (const auto& own = attach_fields_of(attach).mime_type)
        return *own;
    Value styled = attach_styled_or_none<"mime-type">(styles);
    // A styled value that is not a string, which includes none, falls through to the empty result,
    // so this lookup has no failure path.
    if (styled.is(foundations::ValueKind::Str))
        return MimeType{styled.as_str()};
    return MimeType{};
}

constexpr foundations::FieldTableOf<AttachElem::Fields> AttachElem::fields = foundations::field_table<AttachElem>();

// The ids follow the order of Fields::members, from path as 0 to description as 4. The extern
// declarations in the header give these constants external linkage, which a constexpr variable
// would otherwise lack.
constexpr std::uint8_t attach_path_field = foundations::field_id<AttachElem, "path">;
constexpr std::uint8_t attach_data_field = foundations::field_id<AttachElem, "data">;
constexpr std::uint8_t attach_relationship_field = foundations::field_id<AttachElem, "relationship">;
constexpr std::uint8_t attach_mime_type_field = foundations::field_id<AttachElem, "mime-type">;
constexpr std::uint8_t attach_description_field = foundations::field_id<AttachElem, "description">;

namespace {

constexpr foundations::MarkerOps locatable_ops;

// A non-null pointer means the element has the capability. Locatable is the one answered here, and
// the PDF export depends on it to find attachments, since they leave no visible output.
const void* attach_capability(foundations::CapabilityId id)
{
    return id == foundations::Locatable::id ? &locatable_ops : nullptr;
}

// Found by the name it had before.
constexpr std::string_view attach_keywords[] = {"embed"};

constexpr foundations::ElementTable attach_make_table()
{
    foundations::ElementTable t = foundations::declared_element_table<AttachElem>(
        "attach", "Attach", "A file that will be attached to the output PDF.");
    t.keywords = attach_keywords;
    t.element_capability = &attach_capability;
    return t;
}

} // namespace

constinit const foundations::ElementTable AttachElem::table = attach_make_table();

} // namespace tessary::pdf
