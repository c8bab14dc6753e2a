// footnote_show.cpp - what a footnote and its entry show: the note a chain of labels
// leads to, the mark's number and destination, and the entry's linked number and body.
#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/text_elements/script_elems.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/text/translations.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <vector>

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

namespace {

// Resolves a footnote, through its labels if it has any, to the note that holds the content, and
// builds the mark and the entry around that note's location. show_footnote follows the labels,
// then takes the number and derives the entry's location; show_footnote_entry starts from the note
// kept in the entry and links back to it. Both read one counter, over the footnote elements, at
// the note's location, so a mark that refers to a note by label gets the note's count. A note
// without a location ends either path in an error.
intro::CounterSubject footnote_counter()
{
    return intro::CounterSubject::selector(fnd::Selector::elem(FootnoteElem::table));
}

const FootnoteSource& body_of(const fnd::Content& footnote) { return fnd::content_fields<FootnoteElem>(footnote).body; }


} // namespace

// Walks from label to label until a body is content. If A names B and B names C, whose body is
// content, the result is C's location. Errors are plain text here; show_footnote attaches the
// span.
diag::StrResult<fnd::Location> footnote_note_location(const fnd::Content& footnote,
                                                      const intro::LayoutIndexHandle& index)
{
    // The footnotes passed so far, by location; a chain that meets one again is a loop.
    std::vector<std::optional<fnd::Location>> passed;
    fnd::Content current = footnote;
    while (true) {
        // A reference into current, so it must not be used once current is replaced at the end of
        // the turn.
        const FootnoteSource& body = body_of(current);
        if (std::holds_alternative<fnd::Content>(body.value)) {
            if (!current.location())
                return std::unexpected(utils::SharedText("footnote must have a location"));
            return *current.location();
        }
        // Recorded before the lookup, so a footnote that names its own label is already caught in
        // the first turn.
        passed.push_back(current.location());
        auto found = index.query_label(std::get<fnd::Label>(body.value));
        if (!found)
            return std::unexpected(utils::SharedText(found.error()));
        // The next turn reads the fields as a footnote's, so any other element has to be turned
        // away here.
        if (!found->is(FootnoteElem::table))
            return std::unexpected(utils::SharedText("referenced element should be a footnote"));
        for (const auto& seen : passed)
            if (seen == found->location())
                return std::unexpected(utils::SharedText("footnote cannot reference itself"));
        current = std::move(*found);
    }
}

// Hashes the note's location with a fixed 1, so the same note gives the same entry location
// without any stored state. The words and their order all shape the result.
fnd::Location footnote_entry_location(fnd::Location note)
{
    platform::memo::SipHasher h;
    h.write_u64(note.low);
    h.write_u64(note.high);
    h.write_u64(1);  // the entry: the first location derived from the note's
    const platform::memo::Hash128 hash = h.finish128();
    return fnd::Location{hash.low, hash.high};
}

diag::SourceResult<FootnoteMark> show_footnote(const fnd::Content& footnote, fnd::EngineContext& engine,
                                               const fnd::StyleChain& styles)
{
    const intro::LayoutIndexHandle index = intro::introspector_of(engine);
    fnd::Location note = TESSARY_TRY(diag::result_at(footnote_note_location(footnote, index), footnote.span()));
    // The numbering comes from the footnote being shown and its styles, while the count below is
    // taken at the resolved note.
    const Numbering& numbering = get_footnote_numbering(footnote, styles);
    fnd::Content number =
        TESSARY_TRY(intro::counter_display_content(footnote_counter(), engine, index, note, styles, numbering));
    return FootnoteMark{footnote_entry_location(note), std::move(number)};
}

diag::SourceResult<FootnoteEntryParts> show_footnote_entry(const fnd::Content& entry, fnd::EngineContext& engine,
                                                           const fnd::StyleChain& styles)
{
    const fnd::Content& note = fnd::content_fields<FootnoteEntryElem>(entry).note;
    // The note's own numbering, never the styles where the entry is laid out.
    const Numbering& numbering = get_footnote_numbering(note, fnd::StyleChain());
    if (!note.location()) {
        diag::SourceDiagnostic error = diag::diagnostic_error(entry.span(), "footnote entry must have a location");
        diag::diagnostic_hint(error, "try using a query or a show rule to customize the footnote instead");
        return std::unexpected(diag::diagnostics_of_one(std::move(error)));
    }
    const intro::LayoutIndexHandle index = intro::introspector_of(engine);
    // The styles of the entry still reach the number's display; just the choice of numbering is
    // kept apart from them.
    fnd::Content number = TESSARY_TRY(
        intro::counter_display_content(footnote_counter(), engine, index, *note.location(), styles, numbering));
    // Taken before the number is moved into the superscript.
    fnd::Str alt(content_plain_text(number));
    fnd::Content super = fnd::content_new<text::SuperElem>({.body = std::move(number)});
    if (super.span().is_detached())
        super.set_span(entry.span());
    fnd::Content prefix = content_direct_link(*note.location(), std::move(super), std::move(alt));
    const FootnoteSource& body = body_of(note);
    // A note whose body is a label gets an empty body; the chain is not followed here.
    fnd::Content shown = std::holds_alternative<fnd::Content>(body.value) ? std::get<fnd::Content>(body.value)
                                                                           : fnd::content_empty();
    return FootnoteEntryParts{std::move(prefix), std::move(shown)};
}

std::string_view footnote_local_name(const fnd::StyleChain& styles)
{
    return text::local_name_lookup("footnote", text::get_text_lang(styles), text::get_text_region(styles));
}

} // namespace tessary::model
