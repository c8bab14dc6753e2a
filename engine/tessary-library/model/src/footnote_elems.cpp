// footnote_elems.cpp - the tables, constructors and set entries of footnote,
// footnote.entry and footnote-marker, and the footnote's counter step.
#include "tessary/model/footnote_elems.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/visualize/line_elem.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

namespace {

// Builds a length with no absolute part, so it scales with the font size: 0.5 em is 5pt in 10pt
// text.
layout::Length footnote_elems_em(double amount) { return layout::Length{layout::AbsLength(), layout::Em(amount)}; }



} // namespace

constexpr fnd::FieldTableOf<FootnoteElem::Fields> FootnoteElem::fields = fnd::field_table<FootnoteElem>();

// Parses the pattern anew on each call. The pattern is fixed in the source, so a parse failure is
// an internal fault and not an error for the document's author.
Numbering FootnoteElem::footnote_elems_numbering_default() {
    auto pattern = parse_numbering_pattern("1");
    if (!pattern)
        throw utils::InternalFault("the footnote's default pattern does not parse");
    return Numbering(std::move(*pattern));
}


constexpr fnd::FieldTableOf<FootnoteEntryElem::Fields> FootnoteEntryElem::fields = fnd::field_table<FootnoteEntryElem>();
constexpr fnd::FieldTableOf<FootnoteMarkerElem::Fields> FootnoteMarkerElem::fields = fnd::field_table<FootnoteMarkerElem>();

// Returns its own content value, made from the single shared separator line.
fnd::Content FootnoteEntryElem::footnote_elems_separator_default() { return default_footnote_separator(); }
// This and the two lengths below are in em, so the spacing around the notes follows the text size.
layout::Length FootnoteEntryElem::clearance_default() { return footnote_elems_em(1.0); }
layout::Length FootnoteEntryElem::gap_default() { return footnote_elems_em(0.5); }
layout::Length FootnoteEntryElem::footnote_elems_indent_default() { return footnote_elems_em(1.0); }


namespace {

// The note must be a footnote.
struct FootnoteNote {
    fnd::Content note;
};

} // namespace
} // namespace tessary::model

namespace tessary::foundations {

// The specialisation has to stand before read_note, whose args.expect call uses it. That is why
// the model namespace is closed and reopened around it.
template <>
struct Cast<model::FootnoteNote> {
    // Looser than cast: any content passes here, while cast goes on to refuse content that is not
    // a footnote.
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Content); }
    [[nodiscard]] static diag::HintedResult<model::FootnoteNote> cast(Value v)
    {
        if (v.is(ValueKind::Content) && v.as_content().is(model::FootnoteElem::table))
            return model::FootnoteNote{v.as_content()};
        // Content of the wrong element gets a message naming what was found: passing a figure
        // gives "expected footnote, found figure". Values that are not content get the general
        // cast error below.
        if (v.is(ValueKind::Content))
            return std::unexpected(diag::HintedString(
                Str("expected footnote, found " + std::string(v.as_content().element().name))));
        return std::unexpected(cast_info_error(CastSpec::of_kind(ValueKind::Content), v));
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

} // namespace tessary::foundations

namespace tessary::model {

// Reads the required note through FootnoteNote so that its element is checked, then drops the
// wrapper. The entry thus stores plain content that is known to be a footnote.
diag::SourceResult<fnd::Content> FootnoteEntryElem::read_note(fnd::Arguments& args)
{
    FootnoteNote note = TESSARY_TRY(args.expect<FootnoteNote>("note"));
    return std::move(note.note);
}

namespace {

// Makes the entry element reachable by the name "entry" in the footnote's scope.
fnd::Scope footnote_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    scope.define(fnd::Str("entry"), fnd::Value(fnd::Func(FootnoteEntryElem::table)));
    return scope;
}

// Returns the function table for a capability, or null for one the footnote does not have. The
// tables are static, so the pointers stay valid after the call.
const void* footnote_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr intro::CounterStepOps counting{&footnote_counter_step};
    // Both capabilities are mere markers without functions, so one table serves for the two.
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::CounterStep::id)
        return &counting;
    return nullptr;
}

// Smaller text, set closer.
fnd::Styles entry_default_styles(const fnd::Content&, const fnd::StyleChain&)
{
    fnd::Styles out;
    // The field is addressed by its index, so 0 must remain the position of leading among the
    // paragraph's fields.
    out.push(fnd::StyleProperty::make(ParElem::table, 0, footnote_elems_em(0.5)));  // leading
    // An em size is relative to the surrounding text: with 10pt text around it, a note is set at
    // 8.5pt.
    fnd::set_field<fnd::TextElem, "size", text::TextSize>(out, text::TextSize{footnote_elems_em(0.85)});
    return out;
}

const void* footnote_elems_entry_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::DefaultStylesOps styles{&entry_default_styles};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::DefaultStyles::id)
        return &styles;
    return nullptr;
}

constexpr fnd::ElementTable make_footnote_table()
{
    fnd::ElementTable t = fnd::declared_element_table<FootnoteElem>(
        "footnote", "Footnote", "A footnote: a numbered mark here, its note at the bottom of the page.");
    t.element_scope = &footnote_scope;
    t.element_capability = &footnote_capabilities;
    return t;
}

constexpr fnd::ElementTable footnote_elems_make_entry_table()
{
    fnd::ElementTable t = fnd::declared_element_table<FootnoteEntryElem>(
        "entry", "Footnote Entry", "A footnote's note as it is listed at the bottom of the page.");
    // The entry offers no names of its own, unlike the footnote, whose scope holds the entry.
    t.element_scope = &fnd::element_entries::empty_scope;
    t.element_capability = &footnote_elems_entry_capabilities;
    return t;
}

constexpr fnd::ElementTable footnote_elems_make_marker_table()
{
    fnd::ElementTable t = fnd::declared_element_table<FootnoteMarkerElem>(
        "footnote-marker", "Footnote Marker", "Marks that the default footnote rule was used.");
    // The marker has no behaviour beyond being locatable.
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

// The three tables are constant-initialised, so the functions that build them must stay constexpr.
// In return, no static initialiser elsewhere can meet an unfinished table.
constinit const fnd::ElementTable FootnoteElem::table = make_footnote_table();
constinit const fnd::ElementTable FootnoteEntryElem::table = footnote_elems_make_entry_table();
constinit const fnd::ElementTable FootnoteMarkerElem::table = footnote_elems_make_marker_table();

// The body is either content for a new note or a label that refers to another footnote;
// footnote_counter_step treats the two differently.
fnd::Content content_footnote(FootnoteSource body)
{
    return fnd::content_new<FootnoteElem>({.body = std::move(body)});
}

// Stores the note without the check that read_note makes, so the caller has to pass a footnote.
fnd::Content content_footnote_entry(fnd::Content note)
{
    return fnd::content_new<FootnoteEntryElem>({.note = std::move(note)});
}

// Returns a reference, so neither the footnote nor the styles may go away while it is in use.
const Numbering& get_footnote_numbering(const fnd::Content& footnote, const fnd::StyleChain& styles)
{
    return fnd::get_field_ref<FootnoteElem, "numbering">(footnote, styles);
}

layout::Length get_footnote_entry_indent(const fnd::Content& entry, const fnd::StyleChain& styles)
{
    return fnd::get_field<FootnoteEntryElem, "indent">(entry, styles);
}

std::optional<intro::CounterChange> footnote_counter_step(const fnd::Content& footnote)
{
    // A label refers to a note that exists already and takes no number of its own. For a note, a
    // reference to it and a second note, the counter steps at the first and the third, so the
    // notes get consecutive numbers.
    if (std::holds_alternative<fnd::Label>(fnd::content_fields<FootnoteElem>(footnote).body.value))
        return std::nullopt;
    return intro::CounterChange::step(1);
}

// The line is built on the first call and shared afterwards; C++ guarantees that this happens
// once, even with several threads calling.
const fnd::Content& default_footnote_separator()
{
    static const fnd::Content line = [] {
        visualize::StrokeValue stroke;
        stroke.thickness = layout::Length::from_pt(0.5);
        // The length is 0.3 of the available width plus nothing fixed, which is 120pt in a 400pt
        // column.
        return visualize::content_line(layout::Rel{layout::Ratio{0.3}, layout::Length()}, std::move(stroke));
    }();
    return line;
}

} // namespace tessary::model

namespace tessary::foundations {

using model::FootnoteSource;

// Unwraps the source to a plain label or content value; hash builds on this form too.
Value FieldTraits<FootnoteSource>::to_value(const FootnoteSource& s)
{
    if (const auto* label = std::get_if<Label>(&s.value))
        return Value(*label);
    return Value(std::get<Content>(s.value));
}

bool FieldTraits<FootnoteSource>::equal(const FootnoteSource& a, const FootnoteSource& b)
{
    // Comparing the alternatives first means the std::get calls below cannot meet the wrong one. A
    // label and a content are therefore unequal, whatever they hold.
    if (a.value.index() != b.value.index())
        return false;
    if (const auto* label = std::get_if<Label>(&a.value))
        return *label == std::get<Label>(b.value);
    return content_equal(std::get<Content>(a.value), std::get<Content>(b.value));
}

void FieldTraits<FootnoteSource>::hash(platform::memo::SipHasher& h, const FootnoteSource& s)
{
    // The index keeps labels and content apart in the hash; it follows the order of the variant's
    // alternatives, so reordering them changes the hashes.
    h.write_u8(static_cast<std::uint8_t>(s.value.index()));
    value_hash(h, to_value(s));
}

// Writes a label as Reference(...) with its name, and content as Content(...) with its debug text.
void FieldTraits<FootnoteSource>::debug(std::string& out, const FootnoteSource& s)
{
    if (const auto* label = std::get_if<Label>(&s.value)) {
        out += "Reference(" + label_name(*label) + ")";
        return;
    }
    out += "Content(" + element_debug_text(std::get<Content>(s.value)) + ")";
}

CastSpec FieldTraits<FootnoteSource>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Content), CastSpec::of_kind(ValueKind::Label));
}

// Also true for values that are not content themselves but that the content cast accepts.
bool Cast<FootnoteSource>::is(const Value& v) noexcept { return v.is(ValueKind::Label) || Cast<Content>::is(v); }

diag::HintedResult<FootnoteSource> Cast<FootnoteSource>::cast(Value v)
{
    // Labels are tested before the content cast, so a label stays a reference whatever that cast
    // would accept.
    if (v.is(ValueKind::Label))
        return FootnoteSource{v.as_label()};
    // The value is moved only in this branch, which always returns, so the error below can still
    // describe it. A failure in the content cast is passed on unchanged.
    if (Cast<Content>::is(v))
        return FootnoteSource{TESSARY_TRY(Cast<Content>::cast(std::move(v)))};
    return std::unexpected(cast_info_error(describe(), v));
}

} // namespace tessary::foundations
