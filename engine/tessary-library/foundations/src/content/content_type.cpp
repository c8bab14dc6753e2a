// content_type.cpp - the methods of content.
#include "tessary/foundations/content/content_type.hpp"
#include "tessary/foundations/values/location_value.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/elements/element.hpp"

namespace tessary::foundations {

namespace {

// Defines the callable methods of content and gathers them in one scope. Each method takes self
// and its other parameters from the arguments, calls finish, and only then does its work, mostly
// through the field helpers. The spec functions describe parameter and result types, the tables
// join them to the methods, and content_scope registers the tables once.
diag::SourceResult<Value> func(EngineContext&, Arguments& args)
{
    Content self = TESSARY_TRY(args.expect<Content>("self"));
    TESSARY_TRY(args.finish());
    return Value(Func(self.element()));
}

diag::SourceResult<Value> has(EngineContext&, Arguments& args)
{
    Content self = TESSARY_TRY(args.expect<Content>("self"));
    Str field = TESSARY_TRY(args.expect<Str>("field"));
    TESSARY_TRY(args.finish());
    // An unknown field is an ordinary false here, not an error.
    return Value(content_has_field(self, field.view()));
}

diag::SourceResult<Value> content_at(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Content self = TESSARY_TRY(args.expect<Content>("self"));
    Str field = TESSARY_TRY(args.expect<Str>("field"));
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    TESSARY_TRY(args.finish());
    // The method's own name hides the field helper from ordinary lookup, but the Content argument
    // lets argument-dependent lookup find it, and its three parameters select it. The helper's
    // error carries only text, so the span of the call is attached here.
    return diag::result_at(content_at(self, field.view(), std::move(fallback)), span);
}

diag::SourceResult<Value> fields(EngineContext&, Arguments& args)
{
    Content self = TESSARY_TRY(args.expect<Content>("self"));
    TESSARY_TRY(args.finish());
    return Value(content_fields_collect(self));
}

diag::SourceResult<Value> location(EngineContext&, Arguments& args)
{
    Content self = TESSARY_TRY(args.expect<Content>("self"));
    TESSARY_TRY(args.finish());
    // Content without a location gives none instead of failing, which is why the result spec is a
    // union of the location type and none.
    if (auto loc = self.location())
        return location_value(*loc);
    return Value::none();
}

// The tables hold these functions by address, so a spec is built only when asked for and the
// parameter lists can stay constexpr.
CastSpec content_spec() { return describe_of<Content>(); }
CastSpec content_str_spec() { return describe_of<Str>(); }
CastSpec content_any_spec() { return describe_of<Value>(); }
CastSpec content_bool_spec() { return describe_of<bool>(); }
CastSpec content_func_spec() { return describe_of<Func>(); }
CastSpec content_dict_spec() { return describe_of<Dictionary>(); }
CastSpec location_or_none_spec()
{
    return cast_info_union(CastSpec::of_type(location_type()), CastSpec::of_kind(ValueKind::None));
}

constexpr ParamSpec content_self_param{"self", "", &content_spec, nullptr, true, false, false, true, false};
constexpr ParamSpec content_self_only[] = {content_self_param};
// These lists must agree with what the methods read: field is taken with expect, default with
// named. A parameter changed in one place has to be changed in the other.
constexpr ParamSpec has_params[] = {
    content_self_param, {"field", "The field to look for.", &content_str_spec, nullptr, true, false, false, true, false}};
constexpr ParamSpec content_at_params[] = {
    content_self_param,
    {"field", "The field to access.", &content_str_spec, nullptr, true, false, false, true, false},
    {"default", "A default value to return if the field does not exist.", &content_any_spec, nullptr, false, true, false,
     false, false}};

const FuncTable func_fn{"func", "Func", "The content's element function.", {}, content_self_only, &content_func_spec, &func};
const FuncTable has_fn{"has", "Has", "Whether the content has the specified field.", {}, has_params, &content_bool_spec,
                       &has};
const FuncTable content_at_fn{"at", "At", "Access the specified field on the content.", {}, content_at_params, &content_any_spec, &content_at};
const FuncTable fields_fn{"fields", "Fields", "Returns the fields of this content.", {}, content_self_only, &content_dict_spec,
                          &fields};
const FuncTable location_fn{"location", "Location", "The location of the content.", {}, content_self_only,
                            &location_or_none_spec, &location};

} // namespace

const Scope& content_scope()
{
    // Built on the first call and shared by later ones; initialization of a local static is
    // thread-safe.
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        // A new method needs its table in this list as well, or the scope will not contain it.
        for (const FuncTable* f : {&func_fn, &has_fn, &content_at_fn, &fields_fn, &location_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations
