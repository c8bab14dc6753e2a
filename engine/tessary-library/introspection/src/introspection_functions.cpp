// introspection_functions.cpp - query, locate, here, the location methods and the
// introspection group of the global scope.
#include "tessary/introspection/introspection_functions.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/introspection/counter.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/metadata.hpp"
#include "tessary/introspection/state.hpp"
#include "tessary/introspection/numbering.hpp"

#include "platform/memo/keyed_store.hpp"

#include <memory>
#include <vector>

namespace tessary::introspection {

namespace fnd = tessary::foundations;

namespace {

// A query's answer as an array, made once per answer. The index answers a selector with
// one list, shared by every call that asks it, and a running head asks the same query on
// every page; the array is kept by the list's address with a copy of the list, so that
// no other list can take that address while the array is kept.
struct QueryArray {
    // Held for its lifetime rather than its content: callers of query_array receive just the
    // array.
    QueryResult list;
    fnd::Array array;
};

// The store is allocated once, on first use, and never destroyed, so it cannot disappear during
// shutdown while other static objects still use it.
platform::memo::KeyedStore<QueryArray>& query_arrays()
{
    static auto& store = *new platform::memo::KeyedStore<QueryArray>();
    return store;
}

// Looks the list up by address and length, and converts its elements to values only on a miss. Two
// lists with equal content at different addresses get separate arrays.
fnd::Array query_array(const QueryResult& list)
{
    // An empty list has no storage whose address could identify it, so it bypasses the store.
    if (list.empty())
        return fnd::Array();
    const platform::memo::Hash128 key{reinterpret_cast<std::uintptr_t>(list.as_span().data()), list.size()};
    if (auto kept = query_arrays().find(key))
        return kept->array;
    std::vector<fnd::Value> items;
    items.reserve(list.size());
    for (const fnd::Content& c : list)
        items.emplace_back(c);
    // The entry is complete before it is stored, and it is const, so later calls share it without
    // changing it.
    auto made = std::make_shared<const QueryArray>(QueryArray{list, fnd::Array(utils::EcoVec<fnd::Value>(std::move(items)))});
    query_arrays().keep(key, made);
    // Returns from the entry just made instead of looking it up again, so the answer does not
    // depend on what the store does with it.
    return made->array;
}

// The arguments are read and finished before the context is checked, so a wrong argument is
// reported ahead of a missing context.
diag::SourceResult<fnd::Value> query_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    fnd::LocatableSelector target = TESSARY_TRY(args.expect<fnd::LocatableSelector>("target"));
    TESSARY_TRY(args.finish());
    // Only success or failure counts here; the value is dropped. The span places an error at the
    // call.
    TESSARY_TRY(diag::result_at(fnd::context_introspect(fnd::context_of(engine)), span));
    return fnd::Value(query_array(introspector_of(engine).query(target.selector)));
}

diag::SourceResult<fnd::Value> locate_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    fnd::LocatableSelector selector = TESSARY_TRY(args.expect<fnd::LocatableSelector>("selector"));
    TESSARY_TRY(args.finish());
    // locate_at does the matching and reports failures at the span, so the line below runs only
    // with a location in hand.
    fnd::Location at = TESSARY_TRY(locate_at(engine, introspector_of(engine), selector.selector, span));
    return fnd::location_value(at);
}

diag::SourceResult<fnd::Value> here_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    TESSARY_TRY(args.finish());
    // The location comes from the engine's context, and a failure to provide one is returned as an
    // error at the call.
    fnd::Location at = TESSARY_TRY(here_at(engine, span));
    return fnd::location_value(at);
}

// The `self` of the location methods.
struct LocationArg {
    // A type of its own lets the methods below read `self` through args.expect like any other
    // argument, with the conversion defined once in its Cast.
    fnd::Location location;
};

} // namespace

} // namespace tessary::introspection

namespace tessary::foundations {

// The specialization has to stand in the namespace of the Cast template and before the first
// expect<LocationArg>, which would otherwise instantiate the primary template. This is why the
// surrounding namespaces are closed and reopened here.
template <>
struct Cast<introspection::LocationArg> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return value_to_location(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<introspection::LocationArg> cast(Value v)
    {
        // Dereferences the optional directly, so cast relies on is() having returned true for the
        // same value.
        return introspection::LocationArg{*value_to_location(v)};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(location_type()); }
};

} // namespace tessary::foundations

namespace tessary::introspection {

namespace {

diag::SourceResult<fnd::Value> page_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    LocationArg self = TESSARY_TRY(args.expect<LocationArg>("self"));
    TESSARY_TRY(args.finish());
    // Script integers are signed 64-bit values, hence the cast; position_impl treats its page the
    // same way.
    return fnd::Value(static_cast<std::int64_t>(introspector_of(engine).page(self.location)));
}

diag::SourceResult<fnd::Value> position_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    LocationArg self = TESSARY_TRY(args.expect<LocationArg>("self"));
    TESSARY_TRY(args.finish());
    // One lookup supplies the page and both coordinates, so the three entries describe the same
    // point.
    const Position p = introspector_of(engine).position(self.location);
    fnd::Dictionary out;
    out.insert(fnd::Str("page"), fnd::Value(static_cast<std::int64_t>(p.page)));
    // The coordinate fills the first part of the length, and the em part is default-constructed.
    out.insert(fnd::Str("x"), fnd::Value(layout::Length{p.point.x, layout::Em()}));
    out.insert(fnd::Str("y"), fnd::Value(layout::Length{p.point.y, layout::Em()}));
    return fnd::Value(std::move(out));
}

diag::SourceResult<fnd::Value> page_numbering_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    LocationArg self = TESSARY_TRY(args.expect<LocationArg>("self"));
    TESSARY_TRY(args.finish());
    // An absent numbering becomes the none value and not an error, which is why
    // numbering_result_spec lists None beside Str and Function.
    const auto numbering = introspector_of(engine).page_numbering(self.location);
    if (!numbering)
        return fnd::Value();
    return model::numbering_to_value(*numbering);
}

// These small functions exist because the tables below store a function pointer for the return
// type, which lets the tables be set up without building a CastSpec.
fnd::CastSpec content_array_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Array); }
fnd::CastSpec location_spec() { return fnd::CastSpec::of_type(fnd::location_type()); }
fnd::CastSpec int_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Int); }
fnd::CastSpec dict_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Dictionary); }
fnd::CastSpec numbering_result_spec()
{
    return fnd::cast_info_union({fnd::CastSpec::of_kind(fnd::ValueKind::None), fnd::CastSpec::of_kind(fnd::ValueKind::Str),
                                 fnd::CastSpec::of_kind(fnd::ValueKind::Function)});
}

// The name must equal the string query_impl passes to args.expect; the same holds for "selector"
// in the next table and "self" in the one after it.
constexpr fnd::ParamSpec query_params[] = {
    {"target",
     "Can be\n- an element function like a `heading` or `figure`,\n- a `{<label>}`,\n- a more complex selector like "
     "`{heading.where(level: 1)}`,\n- or `{selector(heading).before(here())}`.\n\nOnly "
     "[locatable]($location/#locatable) element functions are supported.",
     &fnd::describe_of<fnd::LocatableSelector>, nullptr, true, false, false, true, false}};

constexpr fnd::ParamSpec locate_params[] = {
    {"selector",
     "A selector that should match exactly one element. This element will be located.\n\nEspecially useful in "
     "combination with `here` to locate the current context, or with the location of a queried element.",
     &fnd::describe_of<fnd::LocatableSelector>, nullptr, true, false, false, true, false}};

// Shared by the three location methods, so a change here changes the signature of each.
constexpr fnd::ParamSpec self_location[] = {{"self", "", &location_spec, nullptr, true, false, false, true, false}};

const fnd::FuncTable page_fn{"page", "Page",
                             "Returns the page number for this location.\n\nThis is the true page number, starting "
                             "from one, not the value of the page counter.",
                             {}, self_location, &int_spec, &page_impl};
const fnd::FuncTable position_fn{"position", "Position",
                                 "Returns a dictionary with the page number and the x, y position for this "
                                 "location. Pages are counted from one, coordinates from the top-left of the "
                                 "page.\n\nIf you only need the page number, `page()` is cheaper.",
                                 {}, self_location, &dict_spec, &position_impl};
const fnd::FuncTable page_numbering_fn{"page-numbering", "Page Numbering",
                                       "Returns the page numbering pattern of the page at this location.\n\nIt is "
                                       "none when the page's numbering is none.",
                                       {}, self_location, &numbering_result_spec, &page_numbering_impl};

} // namespace

const fnd::FuncTable query_function{
    "query", "Query",
    "Finds elements in the document.\n\nA query needs a context: it answers from the document as it was laid out "
    "in the previous iteration. A query that affects what it finds may take several iterations to settle; "
    "`metadata` elements are found by their label.",
    {}, query_params, &content_array_spec, &query_impl, nullptr, true};

const fnd::FuncTable locate_function{
    "locate", "Locate",
    "Determines the location of an element in the document.\n\nThe selector must match exactly one element; the "
    "location gives its physical page and position.",
    {}, locate_params, &location_spec, &locate_impl, nullptr, true};

// The parameter list is empty, in line with here_impl, which goes straight to args.finish().
const fnd::FuncTable here_function{
    "here", "Here",
    "Provides the current location in the document.\n\n`counter.get()` is the same as `counter.at(here())`; "
    "inside show rules of locatable elements, `here()` is the location of the shown element.",
    {}, {}, &location_spec, &here_impl, nullptr, true};

// Built on the first call and then shared. The lambda lets the scope be filled while the finished
// object stays const.
const fnd::Scope& location_methods()
{
    static const fnd::Scope scope = [] {
        fnd::Scope s = fnd::Scope::flagged();
        s.define_func(page_fn);
        s.define_func(position_fn);
        s.define_func(page_numbering_fn);
        return s;
    }();
    return scope;
}

// Registers the types and functions of this group in the given scope and attaches the methods to
// the location type.
void define_introspection(fnd::Scope& scope)
{
    // Hands over the function and not a scope, so the location type can ask for its methods
    // without depending on this file's headers.
    fnd::location_type_provide_scope(&location_methods);
    // The category applies to the definitions that follow, so this call must come before them.
    scope.set_category(fnd::Category::Introspection);
    scope.define_type(fnd::location_type());
    scope.define_type(counter_type());
    scope.define_type(state_type());
    // Metadata is an element, so its function is made from the element table, and its name is
    // taken from there too instead of being repeated.
    scope.define(fnd::Str(MetadataElem::table.name), fnd::Value(fnd::Func(MetadataElem::table)));
    scope.define_func(here_function);
    scope.define_func(query_function);
    scope.define_func(locate_function);
    // Resets the category so that whatever is defined in this scope afterwards is not filed under
    // introspection.
    scope.set_category(fnd::Category::None);
}

} // namespace tessary::introspection
