// footnote_elems.hpp - footnote: a numbered mark in the text whose note is set at the
// bottom of the page, and footnote.entry, the note as the page shows it.
//
// A footnote's body is content (a new note, which steps the footnote counter) or the
// label of another footnote (a further mark with that note's number, stepping nothing).
// A chain of label footnotes is followed to the note with content; a chain that comes
// round to a footnote it passed fails. The entry shows the note's number, in the note's
// own numbering, linked back, then the note's body; the page layout places it under a
// separator, `clearance` below the text, `gap` apart from the next, indented by `indent`.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/introspection/numbering_setting.hpp"

#include <optional>
#include <variant>

namespace tessary::introspection {
class LayoutIndexHandle;
struct CounterChange;
}

namespace tessary::model {

// A footnote's body: the note's content, or the label of the footnote it repeats.
struct FootnoteSource {
    std::variant<foundations::Content, foundations::Label> value;
};

struct FootnoteElem {
    // The defaults of its settable fields.
    static Numbering footnote_elems_numbering_default();
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<Numbering> numbering;
        FootnoteSource body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::numbering, "numbering", &footnote_elems_numbering_default>(
                "How to number the footnotes."),
            foundations::field<&Fields::body, "body">(
                "The note's content, or the label of the footnote whose number this one repeats.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "FootnoteElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct FootnoteEntryElem {
    // The defaults of its settable fields.
    static foundations::Content footnote_elems_separator_default();
    static layout::Length clearance_default();
    static layout::Length gap_default();
    static layout::Length footnote_elems_indent_default();
    // The note must be a footnote; this reads it.
    static diag::SourceResult<foundations::Content> read_note(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content note;  // a footnote
        foundations::Settable<foundations::Content> separator;
        foundations::Settable<layout::Length> clearance;
        foundations::Settable<layout::Length> gap;
        foundations::Settable<layout::Length> indent;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::note, "note", &read_note>(
                "The footnote the entry shows.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::separator, "separator", &footnote_elems_separator_default>(
                "What separates the entries from the text above them."),
            foundations::settable<&Fields::clearance, "clearance", &clearance_default>(
                "The space between the text and the separator."),
            foundations::settable<&Fields::gap, "gap", &gap_default>("The space between the entries."),
            foundations::settable<&Fields::indent, "indent", &footnote_elems_indent_default>(
                "The indent of each entry.")};
    };
    static constexpr std::string_view debug_name = "FootnoteEntry";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// An empty element the HTML footnote rule leaves to say that the default rule was used.
struct FootnoteMarkerElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "FootnoteMarker";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] foundations::Content content_footnote(FootnoteSource body);
[[nodiscard]] foundations::Content content_footnote_entry(foundations::Content note);

// The footnote's numbering: its own, else the styles', else "1".
[[nodiscard]] const Numbering& get_footnote_numbering(const foundations::Content& footnote,
                                                      const foundations::StyleChain& styles);

// The indent of a footnote entry in force: its own, else the styles', else 1em.
[[nodiscard]] layout::Length get_footnote_entry_indent(const foundations::Content& entry,
                                                       const foundations::StyleChain& styles);

// One step of the footnote counter for a note with content; none for a label footnote.
[[nodiscard]] std::optional<introspection::CounterChange> footnote_counter_step(const foundations::Content& footnote);

// The separator line above the entries: 30% wide, 0.5pt thick; built once.
[[nodiscard]] const foundations::Content& default_footnote_separator();

// The location of the note a footnote stands for: its own for content, else that of the
// note its chain of labels leads to. Fails with the label query's message, "referenced
// element should be a footnote", or "footnote cannot reference itself" when the chain
// comes back to a footnote it passed (the footnote itself included).
[[nodiscard]] diag::StrResult<foundations::Location> footnote_note_location(
    const foundations::Content& footnote, const introspection::LayoutIndexHandle& index);

// Where a note's entry stands: derived from the note's location, so that its marks can
// link there before the entry is placed.
[[nodiscard]] foundations::Location footnote_entry_location(foundations::Location note);

// The mark of a footnote: where it leads and its number, in its numbering in force.
struct FootnoteMark {
    foundations::Location dest;
    foundations::Content number;
};
[[nodiscard]] diag::SourceResult<FootnoteMark> show_footnote(const foundations::Content& footnote,
                                                             foundations::EngineContext& engine,
                                                             const foundations::StyleChain& styles);

// An entry: its number raised and linked back to the note's mark, and the note's body.
struct FootnoteEntryParts {
    foundations::Content prefix;
    foundations::Content body;
};
[[nodiscard]] diag::SourceResult<FootnoteEntryParts> show_footnote_entry(const foundations::Content& entry,
                                                                         foundations::EngineContext& engine,
                                                                         const foundations::StyleChain& styles);

// The local word for footnotes in the text language and region of the styles.
[[nodiscard]] std::string_view footnote_local_name(const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::FootnoteSource> {
    [[nodiscard]] static Value to_value(const model::FootnoteSource& s);
    [[nodiscard]] static bool equal(const model::FootnoteSource& a, const model::FootnoteSource& b);
    static void hash(platform::memo::SipHasher& h, const model::FootnoteSource& s);
    static void debug(std::string& out, const model::FootnoteSource& s);
    [[nodiscard]] static CastSpec describe();
};

// A label as a reference; content (none, a symbol or a string included) as the note.
template <>
struct Cast<model::FootnoteSource> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<model::FootnoteSource> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::FootnoteSource>::describe(); }
};

} // namespace tessary::foundations
