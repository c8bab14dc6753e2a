// type_type.cpp - the constructor of the type "type".
#include "tessary/foundations/values/type_type.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/value.hpp"

namespace tessary::foundations {

namespace {

// Answers the type record of its one argument and describes that constructor to the library. The
// arguments are read first and then closed with finish, so an error in either step returns before
// a type is made.
diag::SourceResult<Value> type_construct(EngineContext&, Arguments& args)
{
    Value value = TESSARY_TRY(args.expect<Value>("value"));
    TESSARY_TRY(args.finish());
    // The Type keeps a pointer to the record, not a copy. For plain kinds it aims into the static
    // array behind kind_type.
    return Value(Type{&value.type()});
}

CastSpec type_spec() { return CastSpec::of_kind(ValueKind::Type); }

constexpr ParamSpec type_construct_params[] = {
    {"value", "The value whose type's to determine.", &describe_of<Value>, nullptr, true, false, false, true, false}};

} // namespace

const FuncTable type_constructor{"type", "Construct", "Determines a value's type.", {}, type_construct_params, &type_spec,
                                 &type_construct};

} // namespace tessary::foundations
