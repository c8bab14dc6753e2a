// figure.cpp - the figure's table, casts, constructor and set entry, its completion and
// the operations counters, references and outlines call through its capabilities.
#include "tessary/model/figure.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_function.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model_core/synthesized_field.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <atomic>

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

// Gives a kind the form a field filter can compare: an element becomes a function value, a name
// becomes a string value. figure_kind_counter builds its selector from this result, so changing
// the form changes which figures count together.
fnd::Value figure_kind_value(const FigureKind& kind)
{
    // The element is tried first; the std::get below expects a string and throws if the kind holds
    // none.
    if (const fnd::ElementTable* element = kind.element())
        return fnd::Value(fnd::Func(*element));
    return fnd::Value(std::get<fnd::Str>(kind.value));
}

namespace {

using FigureFields = FigureElem::Fields;

// Shared by the whole process and null until register_figure_image_element runs. The table is not
// owned, so it must outlive its use here.
std::atomic<const fnd::ElementTable*> image_element{nullptr};

} // namespace

constexpr fnd::FieldTableOf<FigureElem::Fields> FigureElem::fields = fnd::field_table<FigureElem>();

namespace {

// The caption cast: plain content becomes the body of a new caption; a caption stays
// as it is, with its own position and separator.
intro::CaptionSetting as_caption(intro::CaptionSetting given)
{
    // A setting without content skips the wrapping and is returned as it came. The wrapped content
    // goes back into the same setting, so whatever else the setting holds is kept.
    if (given.caption && !given.caption->is(FigureCaptionElem::table))
        given.caption = content_caption(std::move(*given.caption));
    return given;
}

} // namespace

// Reads the named caption argument. An absent argument gives nullopt and not an empty setting, so
// the caller can tell "not given" from a caption that was given without content.
diag::SourceResult<std::optional<intro::CaptionSetting>> FigureElem::read_caption(fnd::Arguments& args)
{
    auto caption = TESSARY_TRY(args.named<intro::CaptionSetting>("caption"));
    if (!caption)
        return std::nullopt;
    // Wrapping here means later code can test for the caption element; outline_body, for one,
    // yields nothing for other content.
    return as_caption(std::move(*caption));
}

namespace {

// Makes the caption element reachable by the name "caption" in the figure's own scope;
// figure_make_table installs it.
fnd::Scope figure_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    scope.define(fnd::Str("caption"), fnd::Value(fnd::Func(FigureCaptionElem::table)));
    return scope;
}

// Reads the fields stored on the figure itself and does not consult a style chain. The resolved
// kind, supplement, counter, caption and locale are therefore visible here once figure_complete
// has written them.
const FigureFields& figure_own(const fnd::Content& figure) { return fnd::content_fields<FigureElem>(figure); }

// --- the operations that read only the figure's own fields ---

fnd::Content figure_supplement(const fnd::Content& figure) { return intro::supplement_content(figure_own(figure).supplement); }

// Before completion there is no stored counter, and the figure counts with figures of every kind.
// Completion stores the narrower counter of its own kind.
intro::CounterSubject figure_counter(const fnd::Content& figure)
{
    const auto& stored = figure_own(figure).counter;
    if (!stored || !stored->counter)
        return intro::CounterSubject::selector(fnd::Selector::elem(FigureElem::table));
    return *stored->counter;
}

// Three outcomes: an unset field gives the shared default, a field set to no numbering gives null,
// and otherwise the pointer leads into the figure's own field. Null means "not numbered" to
// figure_step and figure_outlined. The pointer is borrowed, so it must not be used after the
// figure's fields change or go away.
const intro::RefNumbering* figure_numbering(const fnd::Content& figure)
{
    const auto& stored = figure_own(figure).numbering;
    if (!stored)
        return &intro::figure_numbering_default();
    return stored->numbering ? &*stored->numbering : nullptr;
}

// Not when `outlined` is false; else when it has a caption or is numbered.
bool figure_outlined(const fnd::Content& figure)
{
    const auto& f = figure_own(figure);
    if (!f.outlined.value_or(true))
        return false;
    if (f.caption && f.caption->caption)
        return true;
    // Reached when there is no caption content. A figure with neither caption nor numbering field
    // set still counts as outlined, because the default numbering is not null.
    return figure_numbering(figure) != nullptr;
}

fnd::Content figure_prefix(const fnd::Content& figure, const fnd::Content& numbers)
{
    return intro::outline_prefix(figure_supplement(figure), numbers);
}

// The caption's body; nothing for a figure without caption.
fnd::Content outline_body(const fnd::Content& figure)
{
    const auto& caption = figure_own(figure).caption;
    // The setting may be missing, may hold no content, or may hold content that is not a caption
    // element. The last test must come before content_fields, which reads the content as a
    // caption.
    if (!caption || !caption->caption || !caption->caption->is(FigureCaptionElem::table))
        return fnd::content_empty();
    return fnd::content_fields<FigureCaptionElem>(*caption->caption).body;
}

// An unnumbered figure gives no change at all, so it leaves no gap: with a numbered, an unnumbered
// and another numbered figure of one kind, the second numbered one directly follows the first.
std::optional<intro::CounterChange> figure_step(const fnd::Content& figure)
{
    if (figure_numbering(figure) == nullptr)
        return std::nullopt;
    return intro::CounterChange::step(1);
}

// Blocks inside a figure stay whole, and its content is centred.
fnd::Styles figure_default_styles(const fnd::Content&, const fnd::StyleChain&)
{
    fnd::Styles out;
    // The field id is looked up by name and dereferenced at once, so BlockElem has to keep a field
    // called "breakable".
    out.push(fnd::StyleProperty::make(layout::BlockElem::table,
                                      *layout::BlockElem::table.element_field_id("breakable"), false));
    out.push(fnd::StyleProperty::make(layout::AlignElem::table, layout::AlignElem::alignment_field,
                                      layout::Alignment::horizontal(layout::HAlignment::Center)));
    return out;
}

// --- completion ---

// The kind in force; auto becomes the element of the first table, raw text or image in
// the body, or the image element.
FigureKind resolve_kind(const fnd::Content& figure, const fnd::StyleChain& styles)
{
    const fnd::Smart<FigureKind>& kind = fnd::get_field_ref<FigureElem, "kind">(figure, styles);
    // A kind that was given explicitly wins, and the body is then not searched.
    if (!kind.is_auto())
        return kind.custom();
    // The search goes by capability and not by a list of elements, so an element takes part by
    // offering FigureContent. With several matches the first one decides.
    if (auto found = content_query_first(figure_own(figure).body, fnd::Selector::can(fnd::FigureContent::id)))
        return FigureKind{&found->element()};
    // This throws when no image element has been registered, so registration has to come before
    // the completion of a figure with no match in its body.
    return FigureKind{&figure_image_element()};
}

// The supplement as content, or none for a figure without one.
diag::SourceResult<std::optional<fnd::Content>> figure_resolve_supplement(const fnd::Content& figure, const FigureKind& kind,
                                                                   bool numbered, fnd::EngineContext& engine,
                                                                   const fnd::StyleChain& styles)
{
    // The setting can be none, auto, a function or content, and each case is handled in turn. None
    // returns an empty optional, which figure_complete stores as none; this differs from the empty
    // content returned further down.
    const fnd::Value& value = fnd::get_field_ref<FigureElem, "supplement">(figure, styles).value;
    if (value.is(fnd::ValueKind::None))
        return std::optional<fnd::Content>();
    if (value.is(fnd::ValueKind::Auto)) {
        const fnd::ElementTable* element = kind.element();
        // Only a kind that is an element with a local name can supply a word in the text's
        // language. A kind given as a string always falls through to the checks below.
        if (element != nullptr && element->element_local_name != nullptr) {
            const text::Lang lang = text::get_text_lang(styles);
            const std::optional<text::Region> region = text::get_text_region(styles);
            // The view borrows the characters of region, which must stay alive until the local
            // name has been fetched.
            const std::optional<std::string_view> area =
                region ? std::optional<std::string_view>(region->as_str()) : std::nullopt;
            return std::optional<fnd::Content>(fnd::content_text(element->element_local_name(lang.as_str(), area)));
        }
        // Without a word to derive, a numbered figure is an error, while an unnumbered one gets
        // empty content.
        if (numbered)
            return std::unexpected(diag::error_at(figure.span(), "please specify the figure's supplement"));
        return std::optional<fnd::Content>(fnd::content_empty());
    }
    if (value.is(fnd::ValueKind::Function)) {
        // The function is given the first element of the figure's kind, else the body.
        const fnd::Content& body = figure_own(figure).body;
        // Stays empty for a kind given as a string, and also when the body has no element of the
        // kind. For a table figure whose body is a paragraph followed by a table, the function
        // receives the table.
        std::optional<fnd::Content> target;
        if (const fnd::ElementTable* element = kind.element())
            target = content_query_first(body, fnd::Selector::elem(*element));
        const fnd::Func& func = value.as_func();
        fnd::Arguments args(func.span());
        args.push_positional(fnd::Value(target ? *target : body), func.span());
        fnd::Value shown = TESSARY_TRY(fnd::func_call(func, engine, std::move(args)));
        // The function may return a value that is not content; it is converted to its displayed
        // form here. A failing call has already returned its error above.
        return std::optional<fnd::Content>(fnd::value_display_content(std::move(shown)));
    }
    // Every remaining value is taken as content, so the field's cast must not let further value
    // kinds through.
    return std::optional<fnd::Content>(value.as_content());
}

// Resolves the figure's settings against the styles and writes the results back, so that the
// operations above can work without a style chain. The kind comes first because both the
// supplement and the counter depend on it. The supplement is the one step that can fail, and it
// runs before anything is written, so an error leaves the figure as it was.
diag::SourceResult<void> figure_complete(fnd::Content& figure, fnd::EngineContext& engine, const fnd::StyleChain& styles)
{
    const NumberingSetting numbering_in_force = fnd::get_field_ref<FigureElem, "numbering">(figure, styles);
    const FigureKind kind = resolve_kind(figure, styles);
    std::optional<fnd::Content> supplement_in_force = TESSARY_TRY(
        figure_resolve_supplement(figure, kind, numbering_in_force.numbering.has_value(), engine, styles));
    const intro::CounterSubject kind_counter = figure_kind_counter(kind);

    // Taken by value because it is changed below and then moved back into the figure.
    intro::CaptionSetting caption = fnd::get_field_ref<FigureElem, "caption">(figure, styles);
    if (caption.caption && caption.caption->is(FigureCaptionElem::table)) {
        fnd::Content& held = *caption.caption;
        complete_caption_separator(held, styles);
        auto& c = fnd::content_fields_mut<FigureCaptionElem>(held);
        // The caption receives its own copy of the figure's resolved data, so it can be shown
        // without the figure at hand.
        c.kind = kind;
        // Copied here and moved from further down; swapping the two steps would hand the caption
        // an emptied supplement.
        c.supplement = supplement_in_force;
        c.numbering = numbering_in_force;
        c.counter = intro::CounterSetting{kind_counter};
        // Records the location the figure has at this moment, so the figure must have been given
        // one beforehand for the caption to know it.
        c.figure_location = figure.location();
    }

    FigureFields& f = fnd::content_fields_mut<FigureElem>(figure);
    f.kind = fnd::Smart<FigureKind>(kind);
    // From here on the field holds content or none, no longer auto or a function, which is what
    // figure_supplement reads.
    f.supplement = SupplementSetting{supplement_in_force ? fnd::Value(std::move(*supplement_in_force))
                                                         : fnd::Value::none()};
    // The same counter as in the caption, so that references, outlines and the caption agree on
    // the number.
    f.counter = intro::CounterSetting{kind_counter};
    f.caption = std::move(caption);
    f.locale = FigureLocale{text::get_text_lang(styles), text::get_text_region(styles)};
    return {};
}

// Maps a capability id to the table of functions behind it. The result is untyped, so each id must
// be paired with the type its callers expect, and the tables are static so the pointers stay
// valid. Ids not matched here go on to reference_capabilities.
const void* figure_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::DefaultStylesOps styles{&figure_default_styles};
    static constexpr fnd::FieldCompletionOps completion{&figure_complete};
    static constexpr intro::CounterStepOps counting{&figure_step};
    static const intro::ReferenceTargetOps reference{&figure_supplement, &figure_counter, &figure_numbering};
    static const intro::OutlineSourceOps outline{&figure_supplement, &figure_counter, &figure_numbering, &figure_outlined,
                                                 &intro::outline_level_one, &figure_prefix, &outline_body};
    if (id == fnd::Locatable::id)
        return &marker;
    if (id == fnd::DefaultStyles::id)
        return &styles;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    if (id == fnd::CounterStep::id)
        return &counting;
    return intro::reference_capabilities(id, reference, outline);
}

// Must remain a constant expression, since the constinit table below is initialised from it.
constexpr fnd::ElementTable figure_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<FigureElem>("figure", "Figure", "A figure with an optional caption.");
    t.element_scope = &figure_scope;
    t.element_capability = &figure_capabilities;
    return t;
}

} // namespace

// Constant initialisation makes the table usable from other files' static initialisers, whatever
// order those run in.
constinit const fnd::ElementTable FigureElem::table = figure_make_table();

// Keeps only the address; a later call replaces the earlier one. The release store pairs with the
// acquire load in figure_image_element, so a thread that sees the pointer also sees the table's
// finished contents.
void register_figure_image_element(const fnd::ElementTable& image) noexcept
{
    image_element.store(&image, std::memory_order_release);
}

const fnd::ElementTable& figure_image_element()
{
    const fnd::ElementTable* image = image_element.load(std::memory_order_acquire);
    // A missing registration is a mistake in program setup and not in the document, hence an
    // internal fault and not a source error.
    if (image == nullptr)
        throw utils::InternalFault("no image element is registered for figures");
    return *image;
}

// Sets the body alone; the other fields are left for styles, defaults and figure_complete to fill.
fnd::Content content_figure(fnd::Content body)
{
    return fnd::content_new<FigureElem>({.body = std::move(body)});
}

// Selects figures whose kind equals the given one. With the kind "chart", a figure counts along
// with other "chart" figures and apart from those holding tables. An auto kind has to be resolved
// first, as figure_complete does.
intro::CounterSubject figure_kind_counter(const FigureKind& kind)
{
    fnd::FieldFilters filter;
    filter.push_back(fnd::FieldFilter{fnd::field_id<FigureElem, "kind">, figure_kind_value(kind)});
    return intro::CounterSubject::selector(fnd::Selector::elem(FigureElem::table, std::move(filter)));
}

// A caption element decides its own separator; without one the separator follows from the text
// language in the styles.
fnd::Content figure_caption_separator(const fnd::Content& figure, const fnd::StyleChain& styles)
{
    const intro::CaptionSetting& caption = fnd::get_field_ref<FigureElem, "caption">(figure, styles);
    if (caption.caption && caption.caption->is(FigureCaptionElem::table))
        return caption_separator_in_force(*caption.caption, styles);
    return caption_separator_for_lang(styles);
}

// --- getters ---

std::optional<fnd::Str> get_figure_alt(const fnd::StyleChain& styles)
{
    // This getter and those below read the style chain alone, so a value set directly on one
    // figure does not show here.
    return fnd::get_style<FigureElem, "alt", std::optional<fnd::Str>>(styles);
}
intro::CaptionSetting get_figure_caption(const fnd::StyleChain& styles)
{
    return fnd::get_style<FigureElem, "caption", intro::CaptionSetting>(styles);
}
fnd::Smart<FigureKind> get_figure_kind(const fnd::StyleChain& styles)
{
    return fnd::get_style<FigureElem, "kind", fnd::Smart<FigureKind>>(styles);
}
SupplementSetting get_figure_supplement(const fnd::StyleChain& styles) { return get_figure_supplement_ref(styles); }
// Avoids the copy made by get_figure_supplement; the reference must not outlive the styles it was
// read from.
const SupplementSetting& get_figure_supplement_ref(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<FigureElem, "supplement", SupplementSetting>(styles);
}
NumberingSetting get_figure_numbering(const fnd::StyleChain& styles)
{
    return fnd::get_style<FigureElem, "numbering", NumberingSetting>(styles);
}
bool get_figure_outlined(const fnd::StyleChain& styles) { return fnd::get_style<FigureElem, "outlined", bool>(styles); }

} // namespace tessary::model

namespace tessary::foundations {

void FieldTraits<model::FigureKind>::hash(platform::memo::SipHasher& h, const model::FigureKind& k)
{
    if (const ElementTable* element = k.element()) {
        // The leading byte, 0 for elements and 1 for names, keeps an element apart from a string
        // with the same text. The name and title are hashed instead of the table's address, which
        // can differ between runs.
        h.write_u8(0);
        h.write_str(element->name);
        h.write_str(element->title);
        return;
    }
    h.write_u8(1);
    h.write_str(std::get<Str>(k.value).view());
}

void FieldTraits<model::FigureKind>::debug(std::string& out, const model::FigureKind& k)
{
    if (const ElementTable* element = k.element()) {
        out += "Elem(" + std::string(element->name) + ")";
        return;
    }
    out += "Name(" + repr_str(std::get<Str>(k.value).view()) + ")";
}

// Auto is not listed because it is not a kind; the cast adds it for its error message only.
CastSpec FieldTraits<model::FigureKind>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Function), CastSpec::of_kind(ValueKind::Str));
}

diag::HintedResult<model::FigureKind> Cast<model::FigureKind>::cast(Value v)
{
    if (v.is(ValueKind::Str))
        return model::FigureKind{v.as_str()};
    // Types and symbols are let through as well, and element_from_value decides whether they stand
    // for an element; its error is passed on.
    if (v.is(ValueKind::Function) || v.is(ValueKind::Type) || v.is(ValueKind::Symbol)) {
        const ElementTable* element = TESSARY_TRY(element_from_value(v));
        return model::FigureKind{element};
    }
    // The field itself also accepts auto, so the message names it although this cast does not
    // handle it.
    return std::unexpected(cast_info_error(cast_info_union(describe(), CastSpec::of_kind(ValueKind::Auto)), v));
}

} // namespace tessary::foundations
