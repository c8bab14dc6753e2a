// attach_element.hpp - pdf.attach: a file carried inside the output PDF.
//
// Its fields are the file's path and data, how the file relates to the document
// (relationship), its media type (mime-type) and a description; the last three are
// settable, so set rules can give them for every attachment at once.
//
// Construction resolves the path against the file of the call in every case, and reads
// the file through the world only when no data follows the path. The path field keeps
// both the text as written (what scripts read back) and the file's project path, which
// names the file inside the PDF.
#pragma once

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/casts/choice_or_none.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace tessary::foundations {
struct EngineContext;
} // namespace tessary::foundations

namespace tessary::pdf {

using foundations::Bytes;
using foundations::Str;
using foundations::Value;

enum class AttachRelationship : std::uint8_t { Source, Data, Alternative, Supplement };

} // namespace tessary::pdf

namespace tessary::foundations {

template <>
struct ChoiceTable<pdf::AttachRelationship> {
    static constexpr std::array<Choice<pdf::AttachRelationship>, 4> choices{{
        {"source", "The PDF document was created from the source file.", pdf::AttachRelationship::Source},
        {"data", "The file was used to derive a visual presentation in the PDF.", pdf::AttachRelationship::Data},
        {"alternative", "An alternative representation of the document.", pdf::AttachRelationship::Alternative},
        {"supplement", "Additional resources for the document.", pdf::AttachRelationship::Supplement},
    }};
};

template <>
struct FieldTraits<pdf::AttachRelationship> {
    [[nodiscard]] static Value to_value(pdf::AttachRelationship r)
    {
        return Value(Str(ChoiceTable<pdf::AttachRelationship>::choices[static_cast<std::size_t>(r)].name));
    }
    [[nodiscard]] static bool equal(pdf::AttachRelationship a, pdf::AttachRelationship b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, pdf::AttachRelationship r)
    {
        h.write_u8(static_cast<std::uint8_t>(r));
    }
    static void debug(std::string& out, pdf::AttachRelationship r)
    {
        static constexpr std::array<std::string_view, 4> names{"Source", "Data", "Alternative", "Supplement"};
        out += names[static_cast<std::size_t>(r)];
    }
    [[nodiscard]] static CastSpec describe() { return Cast<pdf::AttachRelationship>::describe(); }
};

} // namespace tessary::foundations

namespace tessary::pdf {

// Whether a value names a relationship: one of the four strings, exactly as written.
[[nodiscard]] bool is_attach_relationship(const Value& value) noexcept;

// The path as written, and the project path it names (no leading separator, forward
// slashes): "data/table.csv".
struct AttachPath {
    Str source;
    Str derived;

    friend bool operator==(const AttachPath&, const AttachPath&) = default;
};

// What the media type and description fields hold once set: none, or a string.
struct MimeType {
    std::optional<Str> text;

    friend bool operator==(const MimeType&, const MimeType&) = default;
};

namespace attach_fields {

// The path, resolved against the file of the call in every case (a call that belongs to
// no file fails either way). When no data follows it, the file is read through the world
// and given as the data argument.
[[nodiscard]] diag::SourceResult<AttachPath> read_path(foundations::EngineContext& engine, foundations::Arguments& args);

// The entries of relationship (none until given or styled), and of the media type and the
// description (a style value of none where no rule gives one).
struct RelationshipEntry {
    using MakesFieldEntry = void;
    template <typename E, auto Member, foundations::FieldName Name>
    [[nodiscard]] static constexpr foundations::FieldTableEntry entry(std::string_view docs, std::uint64_t flags);
};
struct TextEntry {
    using MakesFieldEntry = void;
    template <typename E, auto Member, foundations::FieldName Name>
    [[nodiscard]] static constexpr foundations::FieldTableEntry entry(std::string_view docs, std::uint64_t flags);
};

} // namespace attach_fields

struct AttachElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        AttachPath path;
        Bytes data;
        // Unset, set to none, or a relationship.
        foundations::Settable<foundations::ChoiceOrNone<AttachRelationship>> relationship;
        foundations::Settable<MimeType> mime_type;
        foundations::Settable<MimeType> description;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::path, "path", &attach_fields::read_path>(
                "The path of the file to be attached. Must always be specified, but is only read from if no data is "
                "provided in the following argument.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::data, "data">(
                "Raw file data, optionally. If omitted, the data is read from the specified path.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::relationship, "relationship", attach_fields::RelationshipEntry{}>(
                "The relationship of the attached file to the document."),
            foundations::settable<&Fields::mime_type, "mime-type", attach_fields::TextEntry{}>(
                "The MIME type of the attached file."),
            foundations::settable<&Fields::description, "description", attach_fields::TextEntry{}>(
                "A description for the attached file."),
        };
    };
    static constexpr std::string_view debug_name = "AttachElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The field ids, from the table.
extern const std::uint8_t attach_path_field;
extern const std::uint8_t attach_data_field;
extern const std::uint8_t attach_relationship_field;
extern const std::uint8_t attach_mime_type_field;
extern const std::uint8_t attach_description_field;

// The field's value from the element, else the style chain, else its default none.
[[nodiscard]] MimeType get_pdf_attach_mime_type(const foundations::Content& attach,
                                                const foundations::StyleChain& styles);

} // namespace tessary::pdf

namespace tessary::foundations {

// Reads back as the path as written; equal only when both texts are.
template <>
struct FieldTraits<pdf::AttachPath> {
    [[nodiscard]] static Value to_value(const pdf::AttachPath& p) { return Value(p.source); }
    [[nodiscard]] static bool equal(const pdf::AttachPath& a, const pdf::AttachPath& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const pdf::AttachPath& p)
    {
        h.write_str(p.source.view());
        h.write_str(p.derived.view());
    }
    static void debug(std::string& out, const pdf::AttachPath& p)
    {
        out += "Derived { source: " + repr_str(p.source.view()) + ", derived: " + repr_str(p.derived.view()) + " }";
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

template <>
struct Cast<pdf::MimeType> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::None) || Cast<Str>::is(v); }
    [[nodiscard]] static diag::HintedResult<pdf::MimeType> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return pdf::MimeType{};
        return pdf::MimeType{TESSARY_TRY(Cast<Str>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::None));
    }
};

template <>
struct FieldTraits<pdf::MimeType> {
    [[nodiscard]] static Value to_value(const pdf::MimeType& m) { return m.text ? Value(*m.text) : Value::none(); }
    [[nodiscard]] static bool equal(const pdf::MimeType& a, const pdf::MimeType& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const pdf::MimeType& m)
    {
        h.write_u8(m.text ? 1 : 0);
        if (m.text)
            h.write_str(m.text->view());
    }
    static void debug(std::string& out, const pdf::MimeType& m)
    {
        out += m.text ? "Some(" + repr_str(m.text->view()) + ")" : "None";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<pdf::MimeType>::describe(); }
};

} // namespace tessary::foundations
