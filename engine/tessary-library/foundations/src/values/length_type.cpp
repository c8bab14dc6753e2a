// length_type.cpp - the length and angle methods, the order of lengths, their sign checks
// and dash resolution.
#include "tessary/foundations/values/length_type.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/scalar.hpp"

#include <atomic>
#include <cmath>
#include <string>

namespace tessary::foundations {

namespace {

// Defines the methods that scripts call on lengths and angles, and the length helpers that other
// C++ code calls directly. Each method is a function template or function wrapped in a FuncTable,
// and length_scope and angle_scope gather those tables on first use. A length has an absolute part
// and an em part, and most of the code here decides what to do when both matter: refuse, resolve
// against a text size, or leave the question open. Resolving em inside `to-absolute` goes through
// a function pointer that must be installed beforehand.
CastSpec length_float_spec() { return CastSpec::of_kind(ValueKind::Float); }
CastSpec length_spec() { return CastSpec::of_kind(ValueKind::Length); }
CastSpec angle_kind_spec() { return CastSpec::of_kind(ValueKind::Angle); }

// The absolute part in raw units per unit; lengths with an em part are refused, with the
// two ways out as hints.
template <const char* Unit, double Divisor>
diag::SourceResult<Value> length_in_unit(EngineContext&, Arguments& args)
{
    layout::Length self = TESSARY_TRY(args.expect<layout::Length>("self"));
    if (self.em.get() != 0.0) {
        std::string unit = Unit;
        diag::HintedString error(
            utils::SharedText("cannot convert a length with non-zero em units (`" + repr_length(self) + "`) to " + unit),
            {utils::SharedText("use `length.to-absolute()` to resolve its em component (requires context)"),
             utils::SharedText("or use `length.abs." + unit + "()` instead to ignore its em component")});
        return std::unexpected(diag::hinted_error_at(args.span(), std::move(error)));
    }
    // The divisors agree with each other: an inch is 9144 raw units, which is 72 points of 127 and
    // also 25.4 millimeters of 360. A length of 254 raw units thus gives 2.0 in points.
    return Value(self.abs.to_raw() / Divisor);
}

// Named arrays are needed here because a string literal cannot be passed as a pointer template
// argument.
constexpr char pt_name[] = "pt";
constexpr char mm_name[] = "mm";
constexpr char cm_name[] = "cm";
constexpr char inches_name[] = "inches";

constexpr ParamSpec length_self[] = {{"self", "", &length_spec, nullptr, true, false, false, true, false}};
constexpr ParamSpec angle_self[] = {{"self", "", &angle_kind_spec, nullptr, true, false, false, true, false}};

#define TESSARY_UNIT_DOCS(unit) \
    "Converts this length to " unit ". Fails with an error if this length has non-zero `em` units."

// The unit methods share one parameter list and a float result, so a new unit needs just its name,
// texts and an instantiation of length_in_unit with the right divisor.
constexpr FuncTable unit_fn(std::string_view name, std::string_view title, std::string_view docs,
                            diag::SourceResult<Value> (*call)(EngineContext&, Arguments&))
{
    return {name, title, docs, {}, length_self, &length_float_spec, call};
}

const FuncTable pt_fn = unit_fn("pt", "Points",
                                TESSARY_UNIT_DOCS("points") " `(5em + 2pt).abs.pt()` ignores the `em` component of "
                                                            "the length.",
                                &length_in_unit<pt_name, 127.0>);
const FuncTable mm_fn = unit_fn("mm", "Millimeters", TESSARY_UNIT_DOCS("millimeters"), &length_in_unit<mm_name, 360.0>);
const FuncTable cm_fn = unit_fn("cm", "Centimeters", TESSARY_UNIT_DOCS("centimeters"), &length_in_unit<cm_name, 3600.0>);
const FuncTable inches_fn = unit_fn("inches", "Inches", TESSARY_UNIT_DOCS("inches"), &length_in_unit<inches_name, 9144.0>);

#undef TESSARY_UNIT_DOCS

// Null until length_provide_em_resolution installs a function. It is atomic so that a call may
// read it while another thread replaces it.
std::atomic<EmResolution> em_resolution{nullptr};

// The styles are asked for even when the length has no em part: the method is
// contextual whatever its input, so a document does not work by luck of its values.
diag::SourceResult<Value> to_absolute(EngineContext& engine, Arguments& args)
{
    layout::Length self = TESSARY_TRY(args.expect<layout::Length>("self"));
    // Argument errors are reported before the context is asked for, so they come first when both
    // are wrong.
    TESSARY_TRY(args.finish());
    const StyleChain styles = TESSARY_TRY(diag::result_at(context_styles(context_of(engine)), args.span()));
    layout::AbsLength resolved;
    if (self.em.get() != 0.0) {
        // Read once into a local, so the null check and the call use the same pointer. The acquire
        // pairs with the exchange that installed it. A length without an em part never gets here
        // and works with no function installed.
        const EmResolution resolve = em_resolution.load(std::memory_order_acquire);
        if (resolve == nullptr)
            throw utils::InternalFault("length.to-absolute: the text library installed no em resolution");
        resolved = resolve(self.em, styles);
    }
    // AbsLength keeps a sum that is not a number as zero.
    return Value(layout::Length{self.abs + resolved, layout::Em()});
}

const FuncTable to_absolute_fn{"to-absolute", "To Absolute",
                               "Resolve this length to an absolute length.\n\nThe em part is resolved against the "
                               "text size in effect where the call runs, so the call needs context.",
                               {}, length_self, &length_spec, &to_absolute};

template <bool Degrees>
diag::SourceResult<Value> angle_in(EngineContext&, Arguments& args)
{
    layout::Angle self = TESSARY_TRY(args.expect<layout::Angle>("self"));
    // Angles are stored in radians, so that form is the field itself and degrees are the converted
    // one.
    return Value(Degrees ? self.to_degrees() : self.radians);
}

const FuncTable rad_fn{"rad", "Radians", "Converts this angle to radians.", {}, angle_self, &length_float_spec,
                       &angle_in<false>};
const FuncTable deg_fn{"deg", "Degrees", "Converts this angle to degrees.", {}, angle_self, &length_float_spec,
                       &angle_in<true>};

} // namespace

const Scope& length_scope()
{
    // Built on the first call, once even if several threads arrive together; later calls return
    // the same object, so references to it stay valid.
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        for (const FuncTable* f : {&pt_fn, &mm_fn, &cm_fn, &inches_fn, &to_absolute_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

const Scope& angle_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        s.define_func(rad_fn);
        s.define_func(deg_fn);
        return s;
    }();
    return scope;
}

// Returns the function that was installed before, so a caller can put it back later. Passing null
// uninstalls the current one.
EmResolution length_provide_em_resolution(EmResolution resolve) noexcept
{
    return em_resolution.exchange(resolve, std::memory_order_acq_rel);
}

// Orders two lengths only where no text size is needed. 2pt is less than 3pt by the first test and
// 1em less than 2em by the second, which also puts 0pt before 1em. 1em against 10pt passes neither
// and has no order.
std::optional<std::strong_ordering> length_partial_order(layout::Length a, layout::Length b) noexcept
{
    if (a.em.get() == 0.0 && b.em.get() == 0.0)
        return utils::Scalar(a.abs.to_raw()) <=> utils::Scalar(b.abs.to_raw());
    if (a.abs.to_raw() == 0.0 && b.abs.to_raw() == 0.0)
        return utils::Scalar(a.em.get()) <=> utils::Scalar(b.em.get());
    return std::nullopt;
}

// Each part is checked on its own, as the text size is not known here: 10pt - 1em is refused even
// though it may come out positive. The length is handed back unchanged on success.
diag::HintedResult<layout::Length> check_length_nonnegative(layout::Length length)
{
    if (length.abs.to_raw() < 0.0 || length.em.get() < 0.0)
        return std::unexpected(diag::HintedString("length must be positive or zero"));
    return length;
}

// The mirror of check_length_nonnegative; a length with both parts zero passes both checks.
diag::HintedResult<layout::Length> check_length_nonpositive(layout::Length length)
{
    if (length.abs.to_raw() > 0.0 || length.em.get() > 0.0)
        return std::unexpected(diag::HintedString("length must be negative or zero"));
    return length;
}

std::vector<DashLength<layout::AbsLength>> resolve_dash_items(const std::vector<DashLength<layout::Length>>& items,
                                                              layout::AbsLength text_size)
{
    std::vector<DashLength<layout::AbsLength>> out;
    out.reserve(items.size());
    for (const auto& item : items) {
        // An item that stands for the line width has no length to resolve, so it is passed on as
        // the same marker and keeps its place in the pattern.
        if (item.is_line_width()) {
            out.push_back(DashLength<layout::AbsLength>::line_width());
            continue;
        }
        double em = item.length->em.get();
        double added = 0.0;
        if (em != 0.0) {
            double product = em * text_size.to_raw();
            // With a text size of 1270 raw units, 0.5em adds 635. A product that overflows to
            // infinity or is not a number adds nothing, and the absolute part is kept.
            added = std::isfinite(product) ? product : 0.0;
        }
        // AbsLength keeps a sum that is not a number as zero.
        out.push_back({layout::AbsLength::raw(item.length->abs.to_raw() + added)});
    }
    return out;
}

} // namespace tessary::foundations
