// version.cpp - the version type: constructor, components, order and text.
#include "tessary/foundations/values/version.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/small_routines.hpp"

#include <fmt/format.h>

namespace tessary::foundations {

// Compares, reads, prints and constructs versions. Comparison runs to the longer length and reads
// missing components as zero, so 1.2 and 1.2.0 are equal, while 1.2.1 is greater than both.
// version_at shares that rule, but version_component rejects a component that was not given. On
// the scripting side, version_construct casts each argument to Components and flattens them, and
// version_scope offers `at`, a wrapper around the plain version_at.
std::strong_ordering operator<=>(const Version& a, const Version& b) noexcept
{
    std::size_t n = std::max(a.components().size(), b.components().size());
    for (std::size_t i = 0; i < n; ++i)
        if (auto order = a.get(i) <=> b.get(i); order != std::strong_ordering::equal)
            return order;
    return std::strong_ordering::equal;
}

// Negative indices count from the back, and only those that stay negative fail. With components 1,
// 2, 3 the index -1 resolves to 2 and gives 3, -4 resolves to -1 and is an error, and 5 gives 0.
diag::StrResult<std::int64_t> version_at(const Version& version, std::int64_t index)
{
    auto n = static_cast<std::int64_t>(version.components().size());
    std::int64_t resolved = index < 0 ? n + index : index;  // n is small: no overflow
    if (resolved < 0)
        return std::unexpected(Str(fmt::format("component index out of bounds (index: {}, len: {})", index, n)));
    return static_cast<std::int64_t>(version.get(static_cast<std::size_t>(resolved)));
}

diag::StrResult<std::int64_t> version_component(const Version& version, std::string_view name)
{
    // An unknown name maps to SIZE_MAX, so the one bounds check below covers both a wrong name and
    // a component that was not given. For 1.2, "minor" gives 2 while "patch" has index 2 of 2 and
    // fails.
    std::size_t i = name == "major" ? 0 : name == "minor" ? 1 : name == "patch" ? 2 : SIZE_MAX;
    if (i >= version.components().size())
        return std::unexpected(Str("unknown version component"));
    return static_cast<std::int64_t>(version.components()[i]);
}

// Without components the text is empty; a single one has no dot.
std::string version_text(const Version& version)
{
    return fmt::format("{}", fmt::join(version.components(), "."));
}

// Writes the components as a list after the type's name, in the form of a constructor call and not
// as dotted text.
std::string version_repr(const Version& version)
{
    std::vector<std::string> pieces;
    for (std::uint32_t c : version.components())
        pieces.push_back(std::to_string(c));
    return "version" + repr_paren_list(pieces, false);
}

namespace {

// One argument of the constructor: a component, or an array of components.
struct Components {
    VersionPart part;
};

} // namespace

// The specialisation stands outside the unnamed namespace because that does not enclose the Cast
// template, and it must come before version_construct, whose use of Components would instantiate
// Cast.
template <>
struct Cast<Components> {
    // Looks at the kind alone: an array of strings passes here and fails later in cast.
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int) || v.is(ValueKind::Array); }
    [[nodiscard]] static diag::HintedResult<Components> cast(Value v)
    {
        // v is moved from only on this returning path, so the array code below still finds it
        // whole.
        if (v.is(ValueKind::Int))
            return Components{TESSARY_TRY(Cast<std::uint32_t>::cast(std::move(v)))};
        // Each item must itself cast to a component, so arrays inside arrays are refused, and the
        // first bad item fails the whole argument.
        std::vector<std::uint32_t> items;
        for (const Value& item : v.as_array().items())
            items.push_back(TESSARY_TRY(cast_value<std::uint32_t>(item)));
        return Components{std::move(items)};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union({CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Array)});
    }
};

namespace {

// Arguments keep their order: version(1, (2, 3)) arrives as the parts 1 and (2, 3) and flattens to
// 1, 2, 3.
diag::SourceResult<Value> version_construct(EngineContext&, Arguments& args)
{
    std::vector<Components> parts = TESSARY_TRY(args.all<Components>());
    std::vector<VersionPart> flat;
    flat.reserve(parts.size());
    for (auto& part : parts)
        flat.push_back(std::move(part.part));
    return Value(Version(version_components_flatten(flat)));
}

diag::SourceResult<Value> version_at(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Version self = TESSARY_TRY(args.expect<Version>("self"));
    std::int64_t index = TESSARY_TRY(args.expect<std::int64_t>("index"));
    // This reaches the two-argument version_at above, not this function: the Version argument
    // brings its namespace into the lookup. result_at ties the plain error text to the span of the
    // call.
    std::int64_t component = TESSARY_TRY(diag::result_at(version_at(self, index), span));
    return Value(component);
}


constexpr ParamSpec version_construct_params[] = {{"components", "The components of the version (array arguments are flattened)",
                                           &describe_of<Components>, nullptr, true, false, true, true, false}};
constexpr ParamSpec version_at_params[] = {
    {"self", "", &describe_of<Version>, nullptr, true, false, false, true, false},
    {"index", "The index at which to retrieve the component. If negative, indexes\nfrom the back of the explicitly "
              "given components.",
     &describe_of<std::int64_t>, nullptr, true, false, false, true, false}};

const FuncTable version_at_fn{"at", "At",
                      "Retrieves a component of a version.\n\nThe returned integer is always non-negative. Returns `0` "
                      "if the version isn't specified to the necessary length.",
                      {}, version_at_params, &describe_of<std::int64_t>, &version_at};

} // namespace

const FuncTable version_constructor{
    "version", "Construct",
    "Creates a new version.\n\nIt can have any number of components (even zero).", {}, version_construct_params,
    &describe_of<Version>, &version_construct};

const Scope& version_scope()
{
    // Built on the first call and shared afterwards; the type record of Version holds this
    // function, not the scope.
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        s.define_func(version_at_fn);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations
