// equation_elem.cpp - the equation's table, completion, default styles, counting,
// reference and outline operations, and the getters of its fields.
//
// Notes:
// 1. The completion is the only writer of `supplement` and `locale` after construction:
//    references and outlines run on completed equations and read the stored supplement,
//    so a supplement function is called once, with the equation itself.
// 2. An equation is counted exactly when it is outlined: a numbered block. An inline
//    equation with a numbering is neither counted nor outlined.
#include "tessary/math/equation_elem.hpp"

#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/lang_text_fields.hpp"
#include "tessary/text/translations.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

// Gives the equation element its behaviour and the rest of the program access to its fields. The
// element table points to equation_capabilities, which hands out the operations for default
// styles, completion, counting, references and outlines. Completion runs with a style chain and
// stores what it resolved; the reference and outline operations get no style chain and read the
// stored fields through equation_own. Settings that flow down to nested math, such as size or
// variant, travel as style properties, with a getter and a matching property maker for each.
constexpr fnd::FieldTableOf<EquationElem::Fields> EquationElem::fields = fnd::field_table<EquationElem>();

namespace {

// Gives the fields as stored on the element, without looking at styles. A field that was never set
// is empty here, which is why the callers below test block and numbering.
const EquationElem::Fields& equation_own(const fnd::Content& equation)
{
    return fnd::content_fields<EquationElem>(equation);
}

// --- completion ---

// The supplement in force as content (note 1): the localised name for auto, the empty
// content for none, a function's result shown as content.
diag::SourceResult<fnd::Content> equation_resolve_supplement(const fnd::Content& equation, fnd::EngineContext& engine,
                                                             const fnd::StyleChain& styles)
{
    // The reference points into the element or the styles. It stays usable because the equation is
    // const here and is changed only after this function has returned.
    const fnd::Value& value = fnd::get_field_ref<EquationElem, "supplement">(equation, styles).value;
    if (value.is(fnd::ValueKind::Auto))
        return fnd::content_text(
            fnd::Str(text::local_name_lookup("equation", text::get_text_lang(styles), text::get_text_region(styles))));
    if (value.is(fnd::ValueKind::None))
        return fnd::content_empty();
    // The function gets the equation as its single positional argument, at a moment when the
    // resolved supplement has not been stored yet. An error raised by the call ends the
    // completion.
    if (value.is(fnd::ValueKind::Function)) {
        const fnd::Func& func = value.as_func();
        fnd::Arguments args(func.span());
        args.push_positional(fnd::Value(equation), func.span());
        fnd::Value shown = TESSARY_TRY(fnd::func_call(func, engine, std::move(args)));
        return fnd::value_display_content(std::move(shown));
    }
    // Auto, none and functions have been dealt with, so the value has to be content by now.
    return value.as_content();
}

// The supplement is resolved before anything is written, for two reasons: the resolution reads the
// very field that is then overwritten, and a failing supplement function leaves the equation
// untouched.
diag::SourceResult<void> equation_complete(fnd::Content& equation, fnd::EngineContext& engine,
                                           const fnd::StyleChain& styles)
{
    fnd::Content supplement = TESSARY_TRY(equation_resolve_supplement(equation, engine, styles));
    EquationElem::Fields& f = fnd::content_fields_mut<EquationElem>(equation);
    f.supplement = SupplementSetting{fnd::Value(std::move(supplement))};
    // Keeps the language and region in force where the equation stands, the same pair that an auto
    // supplement was looked up with.
    f.locale = EquationLocale{text::get_text_lang(styles), text::get_text_region(styles)};
    return {};
}

// --- default styles ---

fnd::Styles equation_default_styles(const fnd::Content& equation, const fnd::StyleChain& styles)
{
    // The first three properties are pushed for blocks only: centred, not breakable, and with an
    // empty line numbering. Size, weight and font are set for inline equations too.
    fnd::Styles out;
    // Resolved with the styles, so a set rule that turns equations into blocks counts as much as
    // an argument on the element.
    const bool block = fnd::get_field<EquationElem, "block">(equation, styles);
    if (block) {
        out.push(fnd::StyleProperty::make(layout::AlignElem::table, layout::AlignElem::alignment_field,
                                          layout::Alignment::horizontal(layout::HAlignment::Center)));
        // The field ids of breakable and of numbering below are looked up by name and
        // dereferenced, so these names have to exist in the tables of the other two elements.
        out.push(fnd::StyleProperty::make(layout::BlockElem::table,
                                          *layout::BlockElem::table.element_field_id("breakable"), false));
        out.push(fnd::StyleProperty::make(model::ParLineElem::table,
                                          *model::ParLineElem::table.element_field_id("numbering"), NumberingSetting{}));
    }
    out.push(equation_size_property(block ? MathSize::Display : MathSize::Text));
    fnd::set_field<fnd::TextElem, "weight", text::TextWeight>(out, text::TextWeight{450});
    // Served by the font index from Latin Modern Math where the named family is missing.
    fnd::set_field<fnd::TextElem, "font", text::FontList>(
        out, text::FontList{{text::font_family_new("New Computer Modern Math")}});
    return out;
}

// --- counting, references and outlines ---

std::optional<intro::CounterChange> equation_step(const fnd::Content& equation)
{
    // Counting asks the same function that the outline operations use, which keeps note 2 true if
    // the condition changes. An empty result leaves the counter alone.
    if (!equation_outlined(equation))
        return std::nullopt;
    return intro::CounterChange::step(1);
}

// An outline entry for an equation consists of its prefix alone, made from the supplement and the
// numbers.
fnd::Content equation_outline_body(const fnd::Content&) { return fnd::content_empty(); }

fnd::Content equation_outline_prefix(const fnd::Content& equation, const fnd::Content& numbers)
{
    return intro::outline_prefix(equation_ref_supplement(equation), numbers);
}

// An unknown language code falls back to English. A missing or unknown region gives an empty one,
// and the lookup then goes by language alone.
fnd::Str equation_local_name(std::string_view lang, std::optional<std::string_view> region)
{
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("equation", language, area));
}

// The result is untyped, so the caller reads it as the operations type that belongs to the id;
// each id must return the matching struct. The structs are static, so the pointers stay valid
// after the return. Ids not matched here are passed to reference_capabilities together with both
// remaining structs.
const void* equation_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::DefaultStylesOps styles{&equation_default_styles};
    static constexpr fnd::FieldCompletionOps completion{&equation_complete};
    static constexpr intro::CounterStepOps counting{&equation_step};
    // References and outlines share the supplement, counter and numbering functions, so a
    // reference and an outline entry for one equation agree.
    static const intro::ReferenceTargetOps reference{&equation_ref_supplement, &equation_ref_counter,
                                                     &equation_ref_numbering};
    static const intro::OutlineSourceOps outline{&equation_ref_supplement, &equation_ref_counter,
                                                 &equation_ref_numbering,  &equation_outlined,
                                                 &intro::outline_level_one, &equation_outline_prefix,
                                                 &equation_outline_body};
    if (id == fnd::DefaultStyles::id)
        return &styles;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    if (id == fnd::CounterStep::id)
        return &counting;
    return intro::reference_capabilities(id, reference, outline);
}

constexpr fnd::ElementTable equation_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<EquationElem>("equation", "Equation", "A mathematical equation.");
    t.element_capability = &equation_capabilities;
    t.element_local_name = &equation_local_name;
    return t;
}

// Works from the style chain alone: the math size and the script scales form a level, from which
// the factor and the ssty value are derived.
text::ScriptSizing equation_script_sizing(const fnd::StyleChain& styles)
{
    const ScriptLevel level{get_equation_size(styles), get_equation_script_scales(styles)};
    return text::ScriptSizing{script_level_factor(level), script_level_ssty(level)};
}

} // namespace

constinit const fnd::ElementTable EquationElem::table = equation_make_table();

// Sets only block and body. Numbering and the other settings are left to the styles, and
// supplement and locale to the completion.
fnd::Content content_equation(bool block, fnd::Content body)
{
    return fnd::content_new<EquationElem>(
        {.block = block, .body = std::move(body)});
}

fnd::Content equation_ref_supplement(const fnd::Content& equation)
{
    return intro::supplement_content(equation_own(equation).supplement);
}

// All equations share one counter, selected by element kind, so the given equation plays no part.
intro::CounterSubject equation_ref_counter(const fnd::Content&)
{
    return intro::CounterSubject::selector(fnd::Selector::elem(EquationElem::table));
}

// Null covers two cases: the field was never stored, or it was stored without a numbering.
// Otherwise the pointer leads into the equation's own fields and is good only while that equation
// lives and stays unchanged.
const intro::RefNumbering* equation_ref_numbering(const fnd::Content& equation)
{
    const auto& own = equation_own(equation).numbering;
    if (!own || !own->numbering)
        return nullptr;
    return &*own->numbering;
}

// A block flag that is not stored counts as inline. With block true and a numbering this is true;
// with either one missing it is false.
bool equation_outlined(const fnd::Content& equation)
{
    return equation_own(equation).block.value_or(false) && equation_ref_numbering(equation) != nullptr;
}

// --- getters ---

bool get_equation_block(const fnd::StyleChain& styles) { return fnd::get_style<EquationElem, "block", bool>(styles); }
// Like the other getters that take only a style chain, this gives the value in force at a place in
// the document, not the one stored on a particular equation.
NumberingSetting get_equation_numbering(const fnd::StyleChain& styles)
{
    return fnd::get_style<EquationElem, "numbering", NumberingSetting>(styles);
}
NumberAlign get_equation_number_align(const fnd::StyleChain& styles)
{
    return fnd::get_style<EquationElem, "number-align", NumberAlign>(styles);
}
SupplementSetting get_equation_supplement(const fnd::StyleChain& styles) { return get_equation_supplement_ref(styles); }
// Avoids the copy that the getter above makes; the reference must not be kept longer than the
// styles it came from.
const SupplementSetting& get_equation_supplement_ref(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<EquationElem, "supplement", SupplementSetting>(styles);
}
std::optional<fnd::Str> get_equation_alt(const fnd::StyleChain& styles)
{
    return fnd::get_style<EquationElem, "alt", std::optional<fnd::Str>>(styles);
}
// For the names with a leading #, the string and the value type must be the same here and in the
// property maker below.
MathSize get_equation_size(const fnd::StyleChain& styles)
{
    return fnd::get_style<EquationElem, "#size", MathSize>(styles);
}
std::optional<MathVariant> get_equation_variant(const fnd::StyleChain& styles)
{
    return fnd::get_style<EquationElem, "#variant", std::optional<MathVariant>>(styles);
}
bool get_equation_cramped(const fnd::StyleChain& styles) { return fnd::get_style<EquationElem, "#cramped", bool>(styles); }
bool get_equation_bold(const fnd::StyleChain& styles) { return fnd::get_style<EquationElem, "#bold", bool>(styles); }
std::optional<bool> get_equation_italic(const fnd::StyleChain& styles)
{
    return fnd::get_style<EquationElem, "#italic", std::optional<bool>>(styles);
}
ScriptScale get_equation_script_scales(const fnd::StyleChain& styles)
{
    return fnd::get_style<EquationElem, "#script-scale", ScriptScale>(styles);
}
std::optional<utils::MathClass> get_equation_class(const fnd::StyleChain& styles)
{
    return fnd::get_style<EquationElem, "#class", std::optional<utils::MathClass>>(styles);
}

// The field id is a template constant, so the name is resolved at compile time, unlike the lookups
// by string in equation_default_styles.
fnd::StyleProperty equation_size_property(MathSize size)
{
    return fnd::StyleProperty::make(EquationElem::table, fnd::field_id<EquationElem, "#size">, size);
}
// Wrapped in an optional because that is the type get_equation_variant reads. The italic and class
// properties are wrapped for the same reason.
fnd::StyleProperty equation_variant_property(MathVariant variant)
{
    return fnd::StyleProperty::make(EquationElem::table, fnd::field_id<EquationElem, "#variant">,
                                    std::optional<MathVariant>(variant));
}
fnd::StyleProperty equation_cramped_property(bool cramped)
{
    return fnd::StyleProperty::make(EquationElem::table, fnd::field_id<EquationElem, "#cramped">, cramped);
}
fnd::StyleProperty equation_bold_property(bool bold)
{
    return fnd::StyleProperty::make(EquationElem::table, fnd::field_id<EquationElem, "#bold">, bold);
}
// Reading knows three states: unset, italic and upright. This can make only the last two; false
// forces upright letters, as the differentials of the math module need.
fnd::StyleProperty equation_italic_property(bool italic)
{
    return fnd::StyleProperty::make(EquationElem::table, fnd::field_id<EquationElem, "#italic">,
                                    std::optional<bool>(italic));
}
fnd::StyleProperty equation_script_scale_property(ScriptScale scale)
{
    return fnd::StyleProperty::make(EquationElem::table, fnd::field_id<EquationElem, "#script-scale">, scale);
}

fnd::StyleProperty equation_class_property(utils::MathClass math_class)
{
    return fnd::StyleProperty::make(EquationElem::table, fnd::field_id<EquationElem, "#class">,
                                    std::optional<utils::MathClass>(math_class));
}

// Hands the text library a function pointer through which it can ask for script sizes. Until this
// has run, equation_script_sizing is not registered; math_module calls it.
void install_equation_script_sizing() noexcept { text::provide_script_sizing(&equation_script_sizing); }

} // namespace tessary::math

namespace tessary::foundations {

// Only the horizontal part is tested: centre is refused, and other alignments are kept whole,
// including any vertical part. The value must already hold an alignment, since the converted
// result is dereferenced without a test.
diag::HintedResult<math::NumberAlign> Cast<math::NumberAlign>::cast(Value v)
{
    const layout::Alignment alignment = *value_alignment(v);
    if (alignment.x() == layout::HAlignment::Center)
        return std::unexpected(
            diag::HintedString(utils::SharedText("expected `start`, `left`, `right`, or `end`, found " + alignment.repr())));
    return math::NumberAlign{alignment};
}

} // namespace tessary::foundations
