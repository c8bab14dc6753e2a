// label.cpp - label values: construction and representation.
#include "tessary/foundations/values/label.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/syntax/lexer.hpp"

namespace tessary::foundations {

// Makes labels from strings and turns them back into text. The constructor behind
// `label_constructor` goes through label_new, which refuses an empty name and interns the rest, so
// a label carries an interned handle instead of its own text. label_name resolves that handle, and
// label_repr builds on it.
diag::StrResult<Label> label_new(std::string_view name)
{
    if (name.empty())
        return std::unexpected(Str("label name must not be empty"));
    return Label{utils::pico_intern(name)};
}

std::string label_name(Label label) { return utils::to_string(label.name); }

std::string label_repr(Label label)
{
    std::string name = label_name(label);
    // A name that the syntax does not accept as a label literal is shown as a constructor call
    // with the name quoted.
    if (syntax::is_valid_label_name(name))
        return "<" + name + ">";
    return "label(" + repr_str(name) + ")";
}

namespace {

diag::SourceResult<Value> label_construct(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Str name = TESSARY_TRY(args.expect<Str>("name"));
    // label_new knows no source position; its plain message gets the span of the call here.
    Label label = TESSARY_TRY(diag::result_at(label_new(name.view()), span));
    return Value(label);
}

CastSpec label_spec() { return describe_of<Label>(); }

constexpr ParamSpec label_construct_params[] = {
    {"name", "The name of the label.\n\nUnlike the literal syntax, this constructor accepts any non-empty string, "
     "including names with special characters.",
     &describe_of<Str>, nullptr, true, false, false, true, false}};

} // namespace

const FuncTable label_constructor{"label", "Construct", "Creates a label from a string.", {}, label_construct_params,
                                  &label_spec, &label_construct};

} // namespace tessary::foundations
