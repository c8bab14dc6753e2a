// types.cpp - the type records of the plain kinds, in kind order.
#include "tessary/foundations/type_table.hpp"

#include "tessary/foundations/bytes_type.hpp"
#include "tessary/foundations/dict_type.hpp"
#include "tessary/foundations/float.hpp"
#include "tessary/foundations/func_type.hpp"
#include "tessary/foundations/int.hpp"
#include "tessary/foundations/scope.hpp"

#include <array>

namespace tessary::foundations {

namespace {

// Builds one type record per plain value kind and hands them out by kind. The names come from the
// kind list macro at compile time, then build_tables adds docs, constructors and scopes to the
// kinds that have them. kind_type indexes the finished array, which is built once and never
// changed afterwards.
constexpr std::array<TypeTable, plain_kind_count> make_tables()
{
    std::array<TypeTable, plain_kind_count> tables{{
#define TESSARY_KIND_TABLE(kind, name, long_name, title) TypeTable{name, long_name, title, {}, nullptr, nullptr},
        TESSARY_VALUE_KINDS(TESSARY_KIND_TABLE)
#undef TESSARY_KIND_TABLE
    }};
    return tables;
}

std::array<TypeTable, plain_kind_count> build_tables()
{
    auto tables = make_tables();
    // The kind's numeric value is the array index, so TESSARY_VALUE_KINDS must list the kinds in
    // enumerator order, or the docs and constructors would land on the wrong records.
    auto at = [&](ValueKind kind) -> TypeTable& { return tables[static_cast<std::size_t>(kind)]; };
    at(ValueKind::Int).docs = "A whole number.";
    at(ValueKind::Int).constructor = &int_constructor;
    // Only the function's address is stored. The scope itself is obtained when someone calls it,
    // so building the records does not build any scope.
    at(ValueKind::Int).scope = &int_scope;
    at(ValueKind::Float).docs = "A floating-point number.";
    at(ValueKind::Float).constructor = &float_constructor;
    at(ValueKind::Float).scope = &float_scope;
    at(ValueKind::Bytes).docs = "A sequence of bytes.";
    at(ValueKind::Bytes).constructor = &bytes_constructor;
    at(ValueKind::Bytes).scope = &bytes_scope;
    at(ValueKind::Dictionary).docs = "A map from string keys to values.";
    at(ValueKind::Dictionary).constructor = &dict_constructor;
    at(ValueKind::Dictionary).scope = &dict_scope;
    at(ValueKind::Function).docs = "A mapping from argument values to a return value.";
    // Functions get no constructor, so that pointer stays null, as it does for the kinds not named
    // here.
    at(ValueKind::Function).scope = &function_scope;
    at(ValueKind::Arguments).docs = "Captured arguments to a function.";
    at(ValueKind::Arguments).constructor = &arguments_constructor;
    at(ValueKind::Arguments).scope = &arguments_scope;
    return tables;
}

// Built at first use (not at static initialisation, whose order across files is unknown).
const std::array<TypeTable, plain_kind_count>& tables()
{
    static const auto built = build_tables();
    return built;
}

} // namespace

const TypeTable& kind_type(ValueKind kind) noexcept
{
    // Valid for plain kinds only, as the index is not checked; Value::type() answers for Dyn
    // before it gets here.
    return tables()[static_cast<std::size_t>(kind)];
}

const Scope& empty_scope()
{
    // One shared object that lives until the program ends, so callers may keep a pointer to it, as
    // value_scope does.
    static const Scope scope;
    return scope;
}

} // namespace tessary::foundations
