// Module values: field access, representation, equality, the dictionary of a module, and
// the type of any value.
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/values/dict_type.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/values/type_type.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/foundations/values/value_scope.hpp"

#include "call_helper.hpp"
#include "value_builders.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Three bindings in a fixed order: pi, name, old. Several tests compare the size 3 or the order of
// names, so a change here must be carried over to them.
Scope sample_scope()
{
    Scope scope;
    scope.define(Str("pi"), Value(3.5));
    scope.define(Str("name"), Value("calc"));
    // `bind` is used instead of `define` because the binding carries a deprecation: a message and
    // a version.
    scope.bind(Str("old"), Binding{Value(7), syntax::Span::detached(),
                                   Deprecation{"`old` is deprecated, use `pi` instead", "0.15.0"}});
    return scope;
}

// The context is built from the sink and the route, and members are created in the order they are
// declared, so it has to come last. Warnings raised through the context are then read from `sink`.
struct Engine {
    Sink sink;
    diag::RecursionTrack route;
    EngineContext context{sink, route};
};

// An error names the module only if it has a name, and a successful read of an ordinary binding
// leaves no warning.
TEST(Module, FieldAccessFindsBindingsAndNamesWhatIsMissing)
{
    Module named = module_new("calc", sample_scope());
    Module unnamed = module_unnamed(sample_scope());
    Engine engine;

    auto pi = module_field(named, "pi", engine.context, call_span);
    ASSERT_TRUE(pi);
    EXPECT_EQ(value_repr(*pi), "3.5");
    EXPECT_TRUE(engine.sink.warnings().empty());

    auto missing_named = module_field(named, "tau", engine.context, call_span);
    ASSERT_FALSE(missing_named);
    EXPECT_EQ(missing_named.error(), "module `calc` does not contain `tau`");

    // The silent lookup takes no engine and therefore has nowhere to report a warning.
    auto missing_unnamed = module_field_silent(unnamed, "tau");
    ASSERT_FALSE(missing_unnamed);
    EXPECT_EQ(missing_unnamed.error(), "module does not contain `tau`");
    EXPECT_TRUE(engine.sink.warnings().empty());
}

// Both lookups return the deprecated value; they differ only in whether the use is reported.
TEST(Module, DeprecatedBindingWarnsOnlyThroughTheWarningLookup)
{
    Module module = module_new("calc", sample_scope());
    Engine engine;

    auto silent = module_field_silent(module, "old");
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->as_int(), 7);
    EXPECT_TRUE(engine.sink.warnings().empty());

    // Read twice at one place (a loop): the sink keeps one warning.
    for (int i = 0; i < 2; ++i) {
        // The same span each time makes the second warning a duplicate of the first.
        auto read = module_field(module, "old", engine.context, call_span);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->as_int(), 7);
    }
    // The size is asserted first, as the next line takes a reference to the first entry.
    ASSERT_EQ(engine.sink.warnings().size(), 1u);
    const auto& warning = engine.sink.warnings()[0];
    EXPECT_EQ(warning.message, "`old` is deprecated, use `pi` instead");
    EXPECT_EQ(warning.span, call_span);
    ASSERT_EQ(warning.hints.size(), 1u);
    // The version of the deprecation is in the hint, not in the message.
    EXPECT_NE(warning.hints[0].view().find("0.15.0"), std::string_view::npos);
}

TEST(Module, ReprAndScope)
{
    EXPECT_EQ(value_repr(Value(module_new("global", Scope()))), "<module global>");
    EXPECT_EQ(value_repr(Value(module_unnamed(Scope()))), "<module>");

    Value module(module_new("calc", sample_scope()));
    const Scope* scope = value_scope(module);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->size(), 3u);
    // Addresses are compared: the module's type is the very table kept for its kind.
    EXPECT_EQ(&module.type(), &kind_type(ValueKind::Module));
    EXPECT_EQ(value_debug(module), "Module { name: \"calc\", scope: [pi, name, old] }");
    EXPECT_EQ(value_debug(Value(module_unnamed(Scope()))), "Module { name: None, scope: [] }");
}

// Equality looks at which record a module refers to, not at what is in it, so no scope has to be
// compared.
TEST(Module, EqualityIsSharedRecordAndName)
{
    Module a = module_new("calc", sample_scope());
    Module copy = a;
    Module twin = module_new("calc", sample_scope());  // same name and bindings, own record
    Module unnamed = module_unnamed(sample_scope());

    EXPECT_TRUE(ops_equal(Value(a), Value(copy)));
    EXPECT_EQ(value_hash128(Value(a)), value_hash128(Value(copy)));
    EXPECT_FALSE(ops_equal(Value(a), Value(twin)));
    EXPECT_FALSE(ops_equal(Value(a), Value(unnamed)));
    // Two unnamed modules with equal bindings still differ, because each was made with its own
    // record.
    EXPECT_FALSE(ops_equal(Value(unnamed), Value(module_unnamed(sample_scope()))));
}

// Setting the file id copies the record if someone else holds it, so other holders never see the
// change.
TEST(Module, FileIdIsSetCopyOnWrite)
{
    Module original = module_new("chapter", sample_scope());
    // The second holder makes the record shared, which is what forces the copy in the next step.
    Module kept = original;
    auto id = *syntax::FileId::from_raw(4);

    Module with_id = module_with_file_id(original, id);
    EXPECT_EQ(with_id.file_id(), id);
    EXPECT_EQ(kept.file_id(), std::nullopt);  // the earlier copy is untouched
    EXPECT_FALSE(with_id.same_record(kept));
    EXPECT_EQ(with_id.scope().size(), 3u);

    // An unshared record is changed in place.
    Module alone = module_new("alone", Scope());
    // Only the address is kept, for comparison; it adds no holder to the record, which therefore
    // stays unshared.
    const void* record = alone.record_address();
    // The move matters: passing `alone` by copy would leave two holders, and the record would be
    // copied instead of changed in place.
    Module changed = module_with_file_id(std::move(alone), id);
    EXPECT_EQ(changed.record_address(), record);
}

// A module built on use: the builds counted, for the module made from `sample_scope`.
std::atomic<int> sample_builds{0};

// The callback that builds the scope: the three sample bindings plus `source`, so four in all. The
// pointer must lead to an `std::int64_t`, since the cast cannot check it.
Scope counted_sample(const void* source)
{
    // Atomic, because the first read may happen on any of several threads.
    ++sample_builds;
    Scope scope = sample_scope();
    scope.define(Str("source"), Value(*static_cast<const std::int64_t*>(source)));
    return scope;
}

TEST(Module, BuiltOnUseMakesItsScopeOnceAtTheFirstRead)
{
    // Static, because only its address is given to the module and it is not read until the scope
    // is built.
    static constexpr std::int64_t source = 41;
    // The counter is shared by the tests in this program, so each one starts by resetting it.
    sample_builds = 0;
    Module module = module_built_on_use("calc", &counted_sample, &source);
    // Copied before anything is built, so the test can show that both copies see the result of one
    // build.
    Module copy = module;
    EXPECT_EQ(sample_builds, 0) << "made, copied, named and compared without its scope";
    // Name, equality, hash and representation must all work without the scope; the counter is
    // checked again after them to prove it.
    EXPECT_EQ(module.name()->view(), "calc");
    EXPECT_TRUE(ops_equal(Value(module), Value(copy)));
    EXPECT_EQ(value_hash128(Value(module)), value_hash128(Value(copy)));
    EXPECT_EQ(value_repr(Value(module)), "<module calc>");
    EXPECT_EQ(sample_builds, 0);

    // Readers on several threads at once: one builds, every one finds the whole scope.
    std::vector<std::size_t> sizes(8);
    {
        // The block ends the life of the threads: a `std::jthread` joins when destroyed, so all
        // sizes are written before they are checked.
        std::vector<std::jthread> readers;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            readers.emplace_back([&, i] { sizes[i] = copy.scope().size(); });
    }
    for (const std::size_t size : sizes)
        EXPECT_EQ(size, 4u);
    EXPECT_EQ(sample_builds, 1);

    auto read = module_field_silent(module, "source");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->as_int(), 41);
    EXPECT_EQ(&module.scope(), &copy.scope()) << "one record, one scope";
    // The added binding comes last, after the three of the sample.
    EXPECT_EQ(value_debug(Value(module)), "Module { name: \"calc\", scope: [pi, name, old, source] }");
    EXPECT_EQ(sample_builds, 1);
}

// Both changes copy a shared record. The scope has to be built before that, or the original and
// the copy would each build one of their own.
TEST(Module, BuiltOnUseCopiedForAFileIdOrContentKeepsItsScope)
{
    static constexpr std::int64_t source = 5;
    const auto id = *syntax::FileId::from_raw(9);
    // The lambdas capture nothing, so they convert to plain function pointers and both changes fit
    // one table.
    struct Case {
        const char* name;
        Module (*change)(Module, syntax::FileId);
    } cases[] = {
        {"file id", [](Module m, syntax::FileId at) { return module_with_file_id(std::move(m), at); }},
        {"content", [](Module m, syntax::FileId) { return module_with_content(std::move(m), content_text(Str("x"))); }},
    };
    for (const Case& c : cases) {
        sample_builds = 0;
        Module original = module_built_on_use("calc", &counted_sample, &source);
        Module kept = original;  // shared: the change copies the record
        // Passed by copy, so the record has several holders during the change.
        Module changed = c.change(original, id);
        EXPECT_FALSE(changed.same_record(kept)) << c.name;
        EXPECT_EQ(changed.scope().size(), 4u) << c.name;
        EXPECT_EQ(kept.scope().size(), 4u) << c.name;
        // Counted after both scopes were read, so a second build in either module would show up
        // here.
        EXPECT_EQ(sample_builds, 1) << c.name << ": built once, before the copy";
    }
}

// The dictionary has the bindings in the order they were defined, and the deprecated one is
// included with its plain value.
TEST(Module, DictionaryOfAModuleKeepsScopeOrder)
{
    auto result = call(dict_constructor, ArgList().pos(Value(module_new("calc", sample_scope()))));
    ASSERT_TRUE(result);
    EXPECT_EQ(value_repr(*result), "(pi: 3.5, name: \"calc\", old: 7)");

    auto empty = call(dict_constructor, ArgList().pos(Value(module_unnamed(Scope()))));
    EXPECT_EQ(outcome(empty), "ok: (:)");

    // Only a module is accepted: a dictionary is not passed through as it is, and the type
    // `module` is itself a value of kind type.
    struct Case {
        Value input;
        std::string expected;
    } cases[] = {
        {Value(dict_of({{"a", Value(1)}})), "error: expected module, found dictionary"},
        {Value(3), "error: expected module, found integer"},
        {Value(Type{&kind_type(ValueKind::Module)}), "error: expected module, found type"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(dict_constructor, ArgList().pos(c.input))), c.expected) << value_repr(c.input);
    EXPECT_EQ(outcome(call(dict_constructor, ArgList())), "error: missing argument: value");
}

// Kinds with a type name give that name, while none and auto are shown as `type(none)` and
// `type(auto)`. The type of a type is `type`, including for `type` itself.
TEST(Type, ConstructorGivesTheTypeOfEveryValue)
{
    Regex regex = *Regex::compile("a+");
    struct Case {
        Value input;
        std::string expected;
    } cases[] = {
        {Value(12), "int"},
        {Value(14.7), "float"},
        {Value("text"), "str"},
        {Value(), "type(none)"},
        {Value::auto_(), "type(auto)"},
        {Value(Type{&kind_type(ValueKind::Int)}), "type"},
        {Value(Type{&kind_type(ValueKind::Type)}), "type"},
        {Value(module_new("calc", Scope())), "module"},
        {Value(Label{utils::pico_intern("intro")}), "label"},
        {regex_value(regex), "regex"},
    };
    for (const auto& c : cases) {
        auto result = call(type_constructor, ArgList().pos(c.input));
        ASSERT_TRUE(result) << value_repr(c.input);
        EXPECT_EQ(value_repr(*result), c.expected) << value_repr(c.input);
    }
}

TEST(Type, ConstructorArgumentErrors)
{
    EXPECT_EQ(outcome(call(type_constructor, ArgList())), "error: missing argument: value");
    // The surplus argument is reported at its own place, the second argument, and not at the call.
    auto two = call(type_constructor, ArgList().pos(Value(1)).pos(Value(2)));
    ASSERT_FALSE(two);
    EXPECT_EQ(two.error()[0].message, "unexpected argument");
    EXPECT_EQ(two.error()[0].span, arg_span(1));
}

// `type` can be called and `module` cannot: its record has a null constructor, which code that
// calls types has to allow for.
TEST(Type, RecordsOfTypeAndModule)
{
    const TypeTable& type = kind_type(ValueKind::Type);
    EXPECT_EQ(type.constructor, &type_constructor);
    EXPECT_TRUE(type.docs.starts_with("Describes a kind of value."));
    EXPECT_EQ(value_scope(Value(Type{&type}))->size(), 0u);
    // An element function answers the scope its element keeps.
    const ElementTable& sequence = SequenceElem::table;
    // The addresses are compared, so the scope must be the stored one and not an equal copy.
    EXPECT_EQ(value_scope(Value(Func(sequence))), &sequence.element_store().scope(sequence));

    const TypeTable& module = kind_type(ValueKind::Module);
    EXPECT_EQ(module.constructor, nullptr);
    EXPECT_TRUE(module.docs.starts_with("A collection of variables and functions that are commonly related to"));
}

} // namespace

namespace tessary::foundations {
namespace {

// New modules all refer to one empty content, so a module without content needs no record for it.
TEST(ModuleContent, SharedEmptyUntilReplacedCopyOnWrite)
{
    Module a = module_new("calc", Scope());
    Module b = module_unnamed(Scope());
    EXPECT_TRUE(a.content().shares_record_with(content_empty()));
    EXPECT_TRUE(a.content().shares_record_with(b.content())) << "every new module shares one empty content";

    // A second holder of the record, so that setting the content has to work on a copy.
    Module holder = a;
    Module filled = module_with_content(a, content_text(Str("chapter")));
    EXPECT_TRUE(content_equal(filled.content(), content_text(Str("chapter"))));
    EXPECT_TRUE(holder.content().shares_record_with(content_empty())) << "the other holder keeps its content";
    // The copy takes over the rest of the record, here the name.
    EXPECT_EQ(filled.name(), holder.name());

    // With a second holder the content is shared; alone, it is moved out.
    Module second = filled;
    Content shared = module_content(second);
    EXPECT_TRUE(shared.shares_record_with(filled.content()));
    // Reading by copy or by move gives the same content record in the end. `filled` is given up
    // here and not used again.
    Content moved = module_content(std::move(filled));
    EXPECT_TRUE(moved.shares_record_with(shared));
}

// Displaying a module gives its content itself, not the `<module chapter>` text of its
// representation.
TEST(ModuleContent, PlacedInMarkupShowsItsContent)
{
    Module m = module_with_content(module_new("chapter", Scope()), content_text(Str("body")));
    Content shown = value_display_content(Value(m));
    EXPECT_TRUE(content_equal(shown, content_text(Str("body"))));
    // A module without content shows as the shared empty content, so it adds nothing where it is
    // placed.
    EXPECT_TRUE(value_display_content(Value(module_new("empty", Scope()))).shares_record_with(content_empty()));
}

} // namespace
} // namespace tessary::foundations
