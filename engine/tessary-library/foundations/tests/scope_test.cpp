// Scopes, bindings and the scope stack: order and rebinding, the hash, lookups in code and
// math with their hints, writes, captures and deprecation warnings.
#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/calls/library_deprecations.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/scope_stack.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tessary;
using namespace tessary::foundations;

// Exercises name binding from the bottom up: a single scope, a single binding, then a stack of
// scopes placed over a small library. Scope tests cover order, copies, stamped categories and the
// hash; binding tests cover write access, captures and deprecation warnings collected in a sink.
// The stack tests look names up from the innermost scope outwards and then in the library, with
// the code and math lookups differing in which library scope they see and which hints a failure
// carries. The small helpers turn scopes and errors into lists of strings, so that order and exact
// wording are compared together.
std::vector<std::string> names(const Scope& scope)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < scope.size(); ++i)
        out.push_back(scope.name_at(i).str());
    return out;
}

// Flattens an error into one list with the message first and its hints after it, so one comparison
// also catches a missing, extra or reordered hint.
std::vector<std::string> scope_texts(const diag::HintedString& error)
{
    std::vector<std::string> out;
    for (const auto& item : error.items())
        out.emplace_back(item.view());
    return out;
}

platform::memo::Hash128 hash_of(const Scope& scope)
{
    platform::memo::SipHasher h;
    scope_hash(h, scope);
    return h.finish128();
}

// Different n give different spans in the same file, which lets a test tell where a binding or
// warning came from. Both results are dereferenced unchecked, so n must lead to a valid span
// number.
syntax::Span span_at(std::uint64_t n)
{
    return *syntax::Span::from_number(*syntax::FileId::from_raw(1), n + 2);
}

TEST(Scope, RebindingKeepsThePlaceAndTheLastBindingWins)
{
    Scope scope;
    scope.bind(Str("a"), binding_new(Value(1), span_at(1)));
    scope.bind(Str("b"), binding_new(Value(2), span_at(2)));
    Binding& again = scope.bind(Str("a"), binding_new(Value(3), span_at(3)));
    EXPECT_EQ(names(scope), (std::vector<std::string>{"a", "b"}));
    // The reference returned by bind must be the stored binding itself, not a copy, since callers
    // may change the binding through it.
    EXPECT_EQ(&again, scope.get("a"));
    EXPECT_PRED2(ops_equal, scope.get("a")->value, Value(3));
    // Rebinding replaces the span along with the value; only the position in the order survives
    // from the first binding.
    EXPECT_EQ(scope.get("a")->span, span_at(3));
    EXPECT_EQ(scope.get("c"), nullptr);
    EXPECT_EQ(scope_debug(scope), "Scope {\"a\": 3, \"b\": 2}");
}

TEST(Scope, LargeScopesFindEveryNameAfterGrowthRebindingAndCopy)
{
    Scope scope;
    for (int i = 0; i < 300; ++i)
        scope.define(Str("n" + std::to_string(i)), Value(i));
    // Rebinds n0, n7, n14 and so on up to n294 after the scope has grown, which must neither add
    // entries nor move them.
    for (int i = 0; i < 300; i += 7)
        scope.define(Str("n" + std::to_string(i)), Value(-i));
    // The copy gets a name of its own afterwards, so the checks below show that lookups in either
    // scope do not depend on the other.
    Scope copy = scope;
    copy.define(Str("extra"), Value(1));
    for (const Scope* s : {&scope, &copy}) {
        ASSERT_EQ(s->size(), s == &scope ? 300u : 301u);
        for (int i = 0; i < 300; ++i) {
            const Binding* b = s->get("n" + std::to_string(i));
            ASSERT_NE(b, nullptr) << i;
            // For example, n14 was rebound to -14 while n15 still holds 15, and both keep the
            // index they were first given.
            EXPECT_PRED2(ops_equal, b->value, Value(i % 7 == 0 ? -i : i));
            EXPECT_EQ(s->name_at(i).str(), "n" + std::to_string(i));
        }
        EXPECT_EQ(s->get("n300"), nullptr);
    }
    EXPECT_EQ(scope.get("extra"), nullptr);
    ASSERT_NE(copy.get("extra"), nullptr);
}

TEST(Scope, DefinitionsStampTheCurrentCategory)
{
    Scope scope = Scope::flagged();
    EXPECT_TRUE(scope.library());
    EXPECT_FALSE(Scope().library());
    // The category applies to definitions made from here on. The three entries below get Layout,
    // and the reset to None before "plain" must not touch them.
    scope.set_category(Category::Layout);
    // No name is passed: the entry is called "str" after the type of the string value.
    scope.define_type(Value("x").type());
    scope.define_direction("ltr", layout::Direction::Ltr);
    scope.define_alignment("start", layout::Alignment::horizontal(layout::HAlignment::Start));
    scope.set_category(Category::None);
    scope.define(Str("plain"), Value(1));

    EXPECT_EQ(names(scope), (std::vector<std::string>{"str", "ltr", "start", "plain"}));
    EXPECT_EQ(scope.get("str")->category, Category::Layout);
    EXPECT_PRED2(ops_equal, scope.get("ltr")->value, direction_value(layout::Direction::Ltr));
    EXPECT_PRED2(ops_equal, scope.get("start")->value, alignment_value(layout::Alignment::horizontal(layout::HAlignment::Start)));
    EXPECT_EQ(scope.get("plain")->category, Category::None);
    for (std::size_t i = 0; i < scope.size(); ++i) {
        // Names defined without a span carry the detached one, and start out writable and without
        // a deprecation.
        EXPECT_EQ(scope.binding_at(i).span, syntax::Span::detached());
        EXPECT_EQ(scope.binding_at(i).access, BindingAccess::Writable);
        EXPECT_FALSE(scope.binding_at(i).deprecation);
    }
}

TEST(Scope, CategoryBytesFollowTheLibraryNumbering)
{
    // The numbers are pinned because inserting or reordering an enumerator would shift those after
    // it, and with them whatever depends on the byte. None sits apart at 255, so new categories
    // can be added without reaching it soon.
    EXPECT_EQ(static_cast<int>(Category::Foundations), 0);
    EXPECT_EQ(static_cast<int>(Category::DataLoading), 3);
    EXPECT_EQ(static_cast<int>(Category::Symbols), 6);
    EXPECT_EQ(static_cast<int>(Category::Html), 10);
    EXPECT_EQ(static_cast<int>(Category::None), 255);
}

TEST(Scope, HashFollowsEveryPartOfTheScope)
{
    // Builds a fresh scope for each use, so a row's change is the only difference from the plain
    // one.
    auto base = [] {
        Scope s;
        s.define(Str("a"), Value(1));
        return s;
    };
    const platform::memo::Hash128 plain = hash_of(base());
    // Two separately built scopes with the same content must hash alike; the hash may not depend
    // on addresses.
    EXPECT_EQ(hash_of(base()), plain);

    // Each row changes one part of the scope. The two deprecation rows separate the message from
    // the removal version, and the last row has to rebuild the scope because the library flag
    // comes from how the scope was made.
    struct Row {
        const char* change;
        std::function<void(Scope&)> apply;
    } rows[] = {
        {"value", [](Scope& s) { s.define(Str("a"), Value(2)); }},
        {"another entry", [](Scope& s) { s.define(Str("b"), Value(1)); }},
        {"span", [](Scope& s) { s.bind(Str("a"), binding_new(Value(1), span_at(5))); }},
        {"binding category", [](Scope& s) { s.get_mut("a")->category = Category::Math; }},
        {"access", [](Scope& s) { s.get_mut("a")->access = BindingAccess::CapturedByContext; }},
        {"deprecation", [](Scope& s) { binding_set_deprecation(*s.get_mut("a"), {"old", std::nullopt}); }},
        {"until", [](Scope& s) { binding_set_deprecation(*s.get_mut("a"), {"", "0.15.0"}); }},
        {"current category", [](Scope& s) { s.set_category(Category::Foundations); }},
        {"library flag", [](Scope& s) { s = Scope::flagged(), s.define(Str("a"), Value(1)); }},
    };
    std::vector<platform::memo::Hash128> seen{plain};
    for (const Row& row : rows) {
        Scope s = base();
        row.apply(s);
        platform::memo::Hash128 h = hash_of(s);
        // Comparing with all earlier hashes, not just the plain one, also catches two different
        // changes that end in the same hash, such as a category set on the binding and one set on
        // the scope.
        for (const auto& other : seen)
            EXPECT_NE(h, other) << row.change;
        seen.push_back(h);
    }

    // Two category bytes are told apart, not only present and absent.
    Scope math = base();
    math.set_category(Category::Math);
    Scope text = base();
    text.set_category(Category::Text);
    EXPECT_NE(hash_of(math), hash_of(text));
}

TEST(Binding, WriteCaptureAndDeprecationWarnings)
{
    Binding local = binding_new(Value(1), span_at(1));
    // A successful write yields a pointer to the value inside the binding, hence the double
    // dereference in the assignment below.
    auto written = binding_write(local);
    ASSERT_TRUE(written);
    **written = Value(2);
    EXPECT_PRED2(ops_equal, local.value, Value(2));

    struct Row {
        BindingAccess access;
        const char* error;
    } rows[] = {
        {BindingAccess::CapturedByFunction, "variables from outside the function are read-only and cannot be modified"},
        {BindingAccess::CapturedByContext,
         "variables from outside the context expression are read-only and cannot be modified"},
    };
    // The deprecation and category are set before the captures are made, because a capture copies
    // the state the binding has at that moment.
    binding_set_deprecation(local, pattern_deprecation);
    local.category = Category::Model;
    for (const Row& row : rows) {
        // The copy keeps value, span and category and changes only the access, which also fixes
        // the wording of the error a later write gives.
        Binding captured = binding_capture(local, row.access);
        EXPECT_PRED2(ops_equal, captured.value, Value(2));
        EXPECT_EQ(captured.span, span_at(1));
        EXPECT_EQ(captured.category, Category::Model);
        auto failed = binding_write(captured);
        ASSERT_FALSE(failed);
        EXPECT_EQ(scope_texts(failed.error()), std::vector<std::string>{row.error});

        // A captured copy of a deprecated binding still warns, at each place it is read.
        Sink sink;
        // Reading returns the binding it was given, by address, and reports the place of the read
        // rather than the place of the definition.
        EXPECT_EQ(&binding_read_with_warning(captured, sink, span_at(7)), &captured);
        (void)binding_read_with_warning(captured, sink, span_at(8));
        // Two reads at different places give two warnings; the first does not silence the second.
        ASSERT_EQ(sink.warnings().size(), 2u);
        EXPECT_EQ(sink.warnings()[1].span, span_at(8));
        EXPECT_EQ(sink.warnings()[0].message.view(), "the name `pattern` is deprecated, use `tiling` instead");
        ASSERT_EQ(sink.warnings()[0].hints.size(), 1u);
        EXPECT_EQ(sink.warnings()[0].hints[0].view(), "it will be removed in Tessary 0.15.0");
    }

    // Without a removal version there is no hint; without a record, no warning.
    Sink sink;
    Binding path = binding_new(Value(3), span_at(2));
    (void)binding_read_with_warning(path, sink, span_at(3));
    EXPECT_TRUE(sink.warnings().empty());
    binding_set_deprecation(path, Deprecation{"the old one", "1.0"});
    // The second record replaces the first as a whole. If the removal version "1.0" were left
    // over, the hint check below would fail.
    binding_set_deprecation(path, path_deprecation);
    (void)binding_read_with_warning(path, sink, span_at(3));
    ASSERT_EQ(sink.warnings().size(), 1u);
    EXPECT_EQ(sink.warnings()[0].message.view(), "the `path` function is deprecated, use `curve` instead");
    EXPECT_TRUE(sink.warnings()[0].hints.empty());
}

// A small library: the global scope binds `calc`, `rect` and `text`, the math scope `alpha`.
struct Library {
    // Each stack is given a pointer to this member, so a test declares its Library before the
    // stack and keeps it alive for as long as the stack is used.
    StandardLibrary library;
    Library() : library(make()) {}
    static StandardLibrary make()
    {
        Scope global = Scope::flagged();
        global.define(Str("calc"), Value("calc module"));
        global.define(Str("rect"), Value("rect element"));
        global.define(Str("text"), Value("text element"));
        Scope math = Scope::flagged();
        math.define(Str("alpha"), Value("α"));
        return standard_library_new(module_new("global", std::move(global)), module_new("math", std::move(math)));
    }
};

// What a lookup gives: the bound value's debug text, or the message and hints.
std::vector<std::string> scope_outcome(const diag::HintedResult<const Binding*>& result)
{
    // The result holds a pointer to the binding, so it is dereferenced once for the result and
    // once more for the binding.
    if (result)
        return {value_debug((*result)->value)};
    return scope_texts(result.error());
}

TEST(ScopeStack, LookupsInCodeAndMath)
{
    Library lib;
    ScopeStack stack(&lib.library);
    stack.top().define(Str("x"), Value(1));
    stack.enter();
    // A hyphen is a legal part of a name. Once "y-z" is bound it is found as one name, and no
    // subtraction hint appears.
    stack.top().define(Str("y-z"), Value(2));

    // The name std is bound in no scope here, yet it gives the library's global module itself, in
    // code and in math.
    const std::string std_module = value_debug(Value(lib.library.global));
    const std::string quotes = "or if you meant to display this as text, try placing it in quotes: `\"abc\"`";
    // A hyphenated name gets a subtraction hint in code but a spacing hint in math. Letters are
    // split by character and not by byte, as "éπ" shows, and a literal's name gets only the hash
    // hint in math.
    struct Row {
        const char* name;
        std::vector<std::string> code;
        std::vector<std::string> math;
    } rows[] = {
        {"x", {"1"}, {"1"}},
        {"y-z", {"2"}, {"2"}},
        {"calc", {"\"calc module\""}, {"unknown variable: calc",
                                        "`calc` is not available directly in math, try adding a hash before it: `#calc`"}},
        {"alpha", {"unknown variable: alpha"}, {"\"α\""}},
        {"std", {std_module}, {std_module}},
        {"a-b", {"unknown variable: a-b", "if you meant to use subtraction, try adding spaces around the minus sign: `a - b`"},
         {"unknown variable: a-b",
          "if you meant to display multiple letters as is, try adding spaces between each letter: `a - b`",
          "or if you meant to display this as text, try placing it in quotes: `\"a-b\"`"}},
        {"a-b-c",
         {"unknown variable: a-b-c", "if you meant to use subtraction, try adding spaces around the minus signs: `a - b - c`"},
         {"unknown variable: a-b-c",
          "if you meant to display multiple letters as is, try adding spaces between each letter: `a - b - c`",
          "or if you meant to display this as text, try placing it in quotes: `\"a-b-c\"`"}},
        {"abc", {"unknown variable: abc"},
         {"unknown variable: abc",
          "if you meant to display multiple letters as is, try adding spaces between each letter: `a b c`", quotes}},
        {"éπ", {"unknown variable: éπ"},
         {"unknown variable: éπ",
          "if you meant to display multiple letters as is, try adding spaces between each letter: `é π`",
          "or if you meant to display this as text, try placing it in quotes: `\"éπ\"`"}},
        {"true", {"unknown variable: true"},
         {"unknown variable: true", "if you meant to use a literal, try adding a hash before it: `#true`"}},
        {"none", {"unknown variable: none"},
         {"unknown variable: none", "if you meant to use a literal, try adding a hash before it: `#none`"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(scope_outcome(stack.get(row.name)), row.code) << row.name;
        EXPECT_EQ(scope_outcome(stack.get_in_math(row.name)), row.math) << row.name;
        // find answers with the very binding a read gives, and none where a read fails.
        for (bool in_math : {false, true}) {
            auto read = in_math ? stack.get_in_math(row.name) : stack.get(row.name);
            // This compares addresses, so find must reach the same stored binding and not merely
            // an equal value.
            EXPECT_EQ(stack.find(row.name, in_math), read ? *read : nullptr) << row.name << " in math " << in_math;
        }
    }

    // Without a library only the stack's own scopes are seen.
    ScopeStack bare;
    EXPECT_EQ(scope_outcome(bare.get("std")), std::vector<std::string>{"unknown variable: std"});
    // The three texts are the message, the hint to space the letters and the hint to use quotes.
    // With the library the same name gives two, since the hash hint replaces the other hints.
    EXPECT_EQ(scope_outcome(bare.get_in_math("calc")).size(), 3u);  // no "not available in math" hint
}

TEST(ScopeStack, InnerBindingsHideOuterOnesUntilExit)
{
    Library lib;
    ScopeStack stack(&lib.library);
    stack.top().define(Str("x"), Value(1));
    stack.enter();
    stack.top().define(Str("x"), Value(2));
    stack.top().define(Str("text"), Value(3));
    // Even std can be bound locally, and the local binding then wins over the library module in
    // math too.
    stack.top().define(Str("std"), Value(4));
    EXPECT_PRED2(ops_equal, (*stack.get("x"))->value, Value(2));
    EXPECT_PRED2(ops_equal, (*stack.get("text"))->value, Value(3));
    EXPECT_PRED2(ops_equal, (*stack.get_in_math("std"))->value, Value(4));
    // A name counts as shadowed only if the library has it and a scope of the stack binds it as
    // well; the next two checks each drop one of these conditions.
    EXPECT_TRUE(stack.is_shadowed("text"));
    EXPECT_FALSE(stack.is_shadowed("x"));    // not a library name
    EXPECT_FALSE(stack.is_shadowed("rect")); // not bound locally

    // An outer binding changed from inside keeps its value after the exit.
    stack.enter();
    **binding_write(**stack.get_mut("x")) = Value(5);
    // The first exit drops the empty innermost scope, the second the one where x had just become
    // 5. The write went to the nearest x, so the outermost x is still 1.
    stack.exit();
    stack.exit();
    EXPECT_PRED2(ops_equal, (*stack.get("x"))->value, Value(1));
    EXPECT_PRED2(ops_equal, (*stack.get("text"))->value, Value("text element"));
    EXPECT_FALSE(stack.is_shadowed("text"));
    // The depth counts entered scopes only; the scope a stack starts with is not included and
    // cannot be exited.
    EXPECT_EQ(stack.depth(), 0u);

    try {
        // One exit too many must throw. FAIL is reached only if it returns normally.
        stack.exit();
        FAIL() << "exit without a pushed scope";
    } catch (const utils::InternalFault& fault) {
        EXPECT_STREQ(fault.what(), "no pushed scope");
    }
}

TEST(ScopeStack, WritesReachOnlyTheStacksOwnScopes)
{
    Library lib;
    ScopeStack with(&lib.library);
    ScopeStack bare;
    for (ScopeStack* stack : {&with, &bare}) {
        // Both names are bound before a further scope is entered, so a write has to look past the
        // empty inner scope to find them.
        stack->top().define(Str("x"), Value(1));
        stack->top().bind(Str("captured"), binding_capture(binding_new(Value(1), span_at(1)),
                                                            BindingAccess::CapturedByFunction));
        stack->enter();
    }
    // A write can fail at two stages: finding the binding, as with calc, or asking it for write
    // access, as with captured. Nothing is assigned here, so "ok" means only that access was
    // granted and the rows cannot affect one another.
    auto write = [](ScopeStack& stack, std::string_view name) -> std::vector<std::string> {
        auto target = stack.get_mut(name);
        if (!target)
            return scope_texts(target.error());
        auto value = binding_write(**target);
        return value ? std::vector<std::string>{"ok"} : scope_texts(value.error());
    };
    // Without a library calc is simply unknown, while std is reported as a constant either way.
    // The captured binding is found in both stacks and refused because of its own access.
    struct Row {
        const char* name;
        std::vector<std::string> with_library;
        std::vector<std::string> without;
    } rows[] = {
        {"x", {"ok"}, {"ok"}},
        {"calc", {"cannot mutate a constant: calc"}, {"unknown variable: calc"}},
        {"std", {"cannot mutate a constant: std"}, {"cannot mutate a constant: std"}},
        {"x-y",
         {"unknown variable: x-y", "if you meant to use subtraction, try adding spaces around the minus sign: `x - y`"},
         {"unknown variable: x-y", "if you meant to use subtraction, try adding spaces around the minus sign: `x - y`"}},
        {"captured",
         {"variables from outside the function are read-only and cannot be modified"},
         {"variables from outside the function are read-only and cannot be modified"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(write(with, row.name), row.with_library) << row.name;
        EXPECT_EQ(write(bare, row.name), row.without) << row.name;
    }
}

} // namespace
