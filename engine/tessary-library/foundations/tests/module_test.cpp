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

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;

Scope sample_scope()
{
    Scope scope;
    scope.define(Str("pi"), Value(3.5));
    scope.define(Str("name"), Value("calc"));
    scope.bind(Str("old"), Binding{Value(7), syntax::Span::detached(),
                                   Deprecation{"`old` is deprecated, use `pi` instead", "0.15.0"}});
    return scope;
}

struct Engine {
    Sink sink;
    diag::RecursionTrack route;
    EngineContext context{sink, route};
};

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

    auto missing_unnamed = module_field_silent(unnamed, "tau");
    ASSERT_FALSE(missing_unnamed);
    EXPECT_EQ(missing_unnamed.error(), "module does not contain `tau`");
    EXPECT_TRUE(engine.sink.warnings().empty());
}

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
        auto read = module_field(module, "old", engine.context, call_span);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->as_int(), 7);
    }
    ASSERT_EQ(engine.sink.warnings().size(), 1u);
    const auto& warning = engine.sink.warnings()[0];
    EXPECT_EQ(warning.message, "`old` is deprecated, use `pi` instead");
    EXPECT_EQ(warning.span, call_span);
    ASSERT_EQ(warning.hints.size(), 1u);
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
    EXPECT_EQ(&module.type(), &kind_type(ValueKind::Module));
    EXPECT_EQ(value_debug(module), "Module { name: \"calc\", scope: [pi, name, old] }");
    EXPECT_EQ(value_debug(Value(module_unnamed(Scope()))), "Module { name: None, scope: [] }");
}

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
    EXPECT_FALSE(ops_equal(Value(unnamed), Value(module_unnamed(sample_scope()))));
}

TEST(Module, FileIdIsSetCopyOnWrite)
{
    Module original = module_new("chapter", sample_scope());
    Module kept = original;
    auto id = *syntax::FileId::from_raw(4);

    Module with_id = module_with_file_id(original, id);
    EXPECT_EQ(with_id.file_id(), id);
    EXPECT_EQ(kept.file_id(), std::nullopt);  // the earlier copy is untouched
    EXPECT_FALSE(with_id.same_record(kept));
    EXPECT_EQ(with_id.scope().size(), 3u);

    // An unshared record is changed in place.
    Module alone = module_new("alone", Scope());
    const void* record = alone.record_address();
    Module changed = module_with_file_id(std::move(alone), id);
    EXPECT_EQ(changed.record_address(), record);
}

TEST(Module, DictionaryOfAModuleKeepsScopeOrder)
{
    auto result = call(dict_constructor, ArgList().pos(Value(module_new("calc", sample_scope()))));
    ASSERT_TRUE(result);
    EXPECT_EQ(value_repr(*result), "(pi: 3.5, name: \"calc\", old: 7)");

    auto empty = call(dict_constructor, ArgList().pos(Value(module_unnamed(Scope()))));
    EXPECT_EQ(outcome(empty), "ok: (:)");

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
    auto two = call(type_constructor, ArgList().pos(Value(1)).pos(Value(2)));
    ASSERT_FALSE(two);
    EXPECT_EQ(two.error()[0].message, "unexpected argument");
    EXPECT_EQ(two.error()[0].span, arg_span(1));
}

TEST(Type, RecordsOfTypeAndModule)
{
    const TypeTable& type = kind_type(ValueKind::Type);
    EXPECT_EQ(type.constructor, &type_constructor);
    EXPECT_TRUE(type.docs.starts_with("Describes a kind of value."));
    EXPECT_EQ(value_scope(Value(Type{&type}))->size(), 0u);
    // An element function answers the scope its element keeps.
    const ElementTable& sequence = SequenceElem::table;
    EXPECT_EQ(value_scope(Value(Func(sequence))), &sequence.element_store().scope(sequence));

    const TypeTable& module = kind_type(ValueKind::Module);
    EXPECT_EQ(module.constructor, nullptr);
    EXPECT_TRUE(module.docs.starts_with("A collection of variables and functions that are commonly related to"));
}

} // namespace

namespace tessary::foundations {
namespace {

TEST(ModuleContent, SharedEmptyUntilReplacedCopyOnWrite)
{
    Module a = module_new("calc", Scope());
    Module b = module_unnamed(Scope());
    EXPECT_TRUE(a.content().shares_record_with(content_empty()));
    EXPECT_TRUE(a.content().shares_record_with(b.content())) << "every new module shares one empty content";

    Module holder = a;
    Module filled = module_with_content(a, content_text(Str("chapter")));
    EXPECT_TRUE(content_equal(filled.content(), content_text(Str("chapter"))));
    EXPECT_TRUE(holder.content().shares_record_with(content_empty())) << "the other holder keeps its content";
    EXPECT_EQ(filled.name(), holder.name());

    // With a second holder the content is shared; alone, it is moved out.
    Module second = filled;
    Content shared = module_content(second);
    EXPECT_TRUE(shared.shares_record_with(filled.content()));
    Content moved = module_content(std::move(filled));
    EXPECT_TRUE(moved.shares_record_with(shared));
}

TEST(ModuleContent, PlacedInMarkupShowsItsContent)
{
    Module m = module_with_content(module_new("chapter", Scope()), content_text(Str("body")));
    Content shown = value_display_content(Value(m));
    EXPECT_TRUE(content_equal(shown, content_text(Str("body"))));
    EXPECT_TRUE(value_display_content(Value(module_new("empty", Scope()))).shares_record_with(content_empty()));
}

} // namespace
} // namespace tessary::foundations
