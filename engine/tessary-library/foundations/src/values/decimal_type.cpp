// decimal_type.cpp - the decimal constructor, with its warning for float literals.
#include "tessary/foundations/values/decimal_type.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/syntax/parented_node.hpp"

namespace tessary::foundations {

// Turns decimals, integers, booleans, floats and strings into decimal values for the `decimal`
// constructor. The cast only sorts its argument into one of the ToDecimal forms; parsing text and
// converting floats wait until decimal_construct, which knows the argument's span and can attach
// it to an error. A float argument also takes a detour through the syntax tree, so that a float
// written as a literal draws a warning while a computed one does not.
bool Cast<ToDecimal>::is(const Value& v) noexcept
{
    return v.is(ValueKind::Decimal) || v.is(ValueKind::Int) || v.is(ValueKind::Bool) || v.is(ValueKind::Float) ||
           v.is(ValueKind::Str);
}

diag::HintedResult<ToDecimal> Cast<ToDecimal>::cast(Value v)
{
    ToDecimal out;
    switch (v.kind()) {
    case ValueKind::Decimal:
        out.form = ToDecimal::Form::Decimal;
        out.decimal = v.as_decimal();
        break;
    // Integers and booleans set no form, so they rely on the one a new ToDecimal starts with;
    // `true` becomes the integer 1.
    case ValueKind::Int: out.integer = v.as_int(); break;
    case ValueKind::Bool: out.integer = v.as_bool() ? 1 : 0; break;
    case ValueKind::Float:
        out.form = ToDecimal::Form::Float;
        out.number = v.as_float();
        break;
    // Every kind not named above is read as a string here, so the value must have passed is()
    // first.
    default:
        out.form = ToDecimal::Form::Text;
        out.text = v.as_str();
        break;
    }
    return out;
}

CastSpec Cast<ToDecimal>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Decimal), CastSpec::of_kind(ValueKind::Int),
                            CastSpec::of_kind(ValueKind::Bool), CastSpec::of_kind(ValueKind::Float),
                            CastSpec::of_kind(ValueKind::Str)});
}

diag::StrResult<Decimal> decimal_from_text(std::string_view text)
{
    std::string plain(text);
    constexpr std::string_view minus_sign = "\u2212";
    // The typographic minus becomes the hyphen that the parser is given, so "−1.5" is parsed as
    // "-1.5". The hyphen is one byte long, so continuing at `at + 1` resumes just behind it.
    for (std::size_t at = plain.find(minus_sign); at != std::string::npos; at = plain.find(minus_sign, at + 1))
        plain.replace(at, minus_sign.size(), "-");
    auto parsed = Decimal::parse(plain);
    // The message quotes the text as the caller wrote it, not the rewritten copy.
    if (!parsed)
        return std::unexpected(Str("invalid decimal: " + std::string(text)));
    return *parsed;
}

diag::StrResult<Decimal> decimal_from_float(double value)
{
    auto converted = Decimal::from_double(value);
    if (!converted)
        return std::unexpected(Str("float is not a valid decimal: " + format_float(value, std::nullopt, true, "")));
    return *converted;
}

namespace {

// A float written as a literal loses digits before the decimal ever sees it: warn, and
// suggest the string form of the same literal.
void warn_if_float_literal(EngineContext& engine, syntax::Span span)
{
    if (span.is_detached())
        return;
    auto id = span.file_id();
    if (!id)
        return;
    auto source = world_source(engine, *id);
    if (!source)
        return;
    // The span may lead to some other expression, such as a variable that holds a float; only a
    // Float node has literal text to suggest.
    auto node = syntax::source_find_node(source->root(), span);
    if (!node || node->kind() != syntax::SyntaxKind::Float)
        return;
    auto warning = diag::diagnostic_warning(span, "creating a decimal using imprecise float literal");
    // The hint quotes the literal's source text, so the digits as typed survive: 1.5 leads to
    // `decimal("1.5")`.
    diag::diagnostic_hint(warning, "use a string in the decimal constructor to avoid loss of precision: `decimal(" +
                                       repr_str(node->node().text()) + ")`");
    engine.sink.warn(std::move(warning));
}

diag::SourceResult<Value> decimal_construct(EngineContext& engine, Arguments& args)
{
    auto [input, value_span] = TESSARY_TRY(args.expect_spanned<ToDecimal>("value"));
    switch (input.form) {
    case ToDecimal::Form::Decimal: return Value(input.decimal);
    case ToDecimal::Form::Int: return Value(Decimal::from_int(input.integer));
    case ToDecimal::Form::Text: {
        // The text helper knows nothing of source positions; result_at adds the span before the
        // error leaves this function.
        Decimal d = TESSARY_TRY(diag::result_at(decimal_from_text(input.text.view()), value_span));
        return Value(d);
    }
    case ToDecimal::Form::Float: {
        warn_if_float_literal(engine, value_span);  // also when the conversion then fails
        Decimal d = TESSARY_TRY(diag::result_at(decimal_from_float(input.number), value_span));
        return Value(d);
    }
    }
    return Value();
}

CastSpec decimal_spec() { return CastSpec::of_kind(ValueKind::Decimal); }

constexpr ParamSpec decimal_construct_params[] = {{"value", "The value that should be converted to a decimal.",
                                           &describe_of<ToDecimal>, nullptr, true, false, false, true, false}};

} // namespace

const FuncTable decimal_constructor{"decimal", "Construct", "Converts a value to a `decimal`.", {}, decimal_construct_params,
                                    &decimal_spec, &decimal_construct};

} // namespace tessary::foundations
