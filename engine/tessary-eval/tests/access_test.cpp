// Field access, in-place methods of arrays and dictionaries, and places.
#include "call_cases.hpp"

#include "tessary/math/lr_elem.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/type_table.hpp"

using namespace tessary::eval::testing;

namespace {

// `xs` holds ("a", "b"); `d` holds (k: 1) and `named` makes more dictionaries.
constexpr std::string_view prelude =
    "#let xs = \"a,b\".split(\",\")\n#let named = (..a) => a.named()\n#let d = named(k: 1)\n";

// The prelude ends in a newline, so the appended text starts at column 1 of a fresh line and the
// columns expected in a table can be counted from the case alone. A line added to the prelude
// shifts the line number of each error expected by both tests that use it.
std::string with_prelude(std::string_view text) { return std::string(prelude) + std::string(text); }

} // namespace

// Both the value a method returns and the change it leaves behind are checked: a row that ends in
// `xs` or `d` reads the variable back after the call. For `insert`, the length itself is a legal
// index and a negative one counts from the end, so with two items -1 becomes 2 - 1 = 1 and "z"
// lands between "a" and "b", 2 appends, and 3 is out of bounds.
TEST(Access, InPlaceMethodsChangeTheStoredValue)
{
    // Not a ResultCase, because `code` is only the tail of a file: `expect_results` would run it
    // without the prelude, and `xs`, `d` and `named` would be unknown.
    struct Case {
        std::string_view code;  // after the prelude; its `r` is checked
        std::string_view expected;
    };
    // The prelude has three lines; errors in a case are on line 4.
    const Case cases[] = {
        {"#let r = { xs.push(\"c\"); xs }", "(\"a\", \"b\", \"c\")"},
        {"#let r = xs.push(\"c\")", "none"},
        {"#let r = { let p = xs.pop(); xs.push(p); xs.push(p); xs }", "(\"a\", \"b\", \"b\")"},
        {"#let r = { xs.pop(); xs.pop(); xs.pop() }", "4:32: array is empty\n"},
        // Inserting at the length appends.
        {"#let r = { xs.insert(2, \"z\"); xs }", "(\"a\", \"b\", \"z\")"},
        {"#let r = { xs.insert(0, \"z\"); xs }", "(\"z\", \"a\", \"b\")"},
        {"#let r = { xs.insert(-1, \"z\"); xs }", "(\"a\", \"z\", \"b\")"},
        // The arguments are evaluated before the target is reached.
        {"#let r = { xs.push(xs.len()); xs }", "(\"a\", \"b\", 2)"},
        {"#let r = xs.insert(3, \"z\")", "4:10: array index out of bounds (index: 3, len: 2)\n"},
        // The index is read, and fails, before the value.
        {"#let r = xs.insert(\"a\", 1)", "4:20: expected integer, found string\n"},
        {"#let r = { let v = xs.remove(5, default: \"d\"); xs.push(v); xs }", "(\"a\", \"b\", \"d\")"},
        {"#let r = xs.remove(5)",
         "4:10: array index out of bounds (index: 5, len: 2) and no default value was specified\n"},
        // What the method did stays when a leftover argument fails afterwards.
        {"#let r = xs.push(\"c\", \"d\")\n", "4:23: unexpected argument\n"},
        {"#let r = { d.insert(\"j\", 2); d }", "(k: 1, j: 2)"},
        {"#let r = { d.insert(\"k\", 5); d }", "(k: 5)"},
        {"#let r = d.remove(\"k\")", "1"},
        {"#let r = d.remove(\"z\", default: none)", "none"},
        {"#let r = d.remove(\"z\")", "4:10: dictionary does not contain key \"z\" and no default value was specified\n"},
        {"#let r = d.push(1)", "4:10: type dictionary has no method `push`\n"},
        // A temporary cannot change; a string in a variable has no such method.
        {"#let r = \"a\".split(\",\").push(1)", "4:10: cannot mutate a temporary value\n"},
        {"#let s = \"ab\"\n#let r = s.push(1)", "5:12: type string has no method `push`\n"},
        // Another holder of the same array keeps its contents.
        {"#let ys = xs\n#let r = { xs.push(\"c\"); ys }", "(\"a\", \"b\")"},
    };
    // Each row is evaluated as a file of its own, so what one row pushes or removes is not seen by
    // the next.
    for (const auto& c : cases) {
        auto run = run_source(with_prelude(c.code));
        // `result_of` gives either the repr of `r` or the error text, so a row that should give a
        // value but fails shows its errors in the mismatch.
        EXPECT_EQ(result_of(*run), c.expected) << c.code;
    }
}

// A failed read is reported at the field name, not at the value before the dot: in `1.foo` the
// number stands at column 10 and the error at column 12. A missing dictionary key is reported in
// the same way and without a hint, unlike the same miss while reaching a place to change, which
// points at the start of the target and suggests `insert`.
TEST(Access, FieldsOfValues)
{
    const ResultCase cases[] = {
        {"#let r = [a].text", "\"a\""},
        {"#let r = [a].label", "1:14: text does not have field \"label\"\n"},
        {"#let r = calc.max.nope", "1:19: function `max` does not contain field `nope`\n"},
        {"#let r = ((x) => x).foo", "1:21: cannot access fields on user-defined functions\n"},
        {"#let r = calc.nope", "1:15: module `calc` does not contain `nope`\n"},
        {"#let f = (..a) => a.named()\n#let r = f(k: 1).k", "1"},
        {"#let f = (..a) => a.named()\n#let r = f(k: 1).z", "2:18: dictionary does not contain key \"z\"\n"},
        {"#let r = 1.foo", "1:12: cannot access fields on type integer\n"},
        {"#let r = \"s\".foo", "1:14: cannot access fields on type string\n"},
        {"#let r = \"a\".split(\",\").foo", "1:25: cannot access fields on type array\n"},
    };
    expect_results(cases);
}

// A call written `d.g(1)` looks for a method `g` and does not fall back to an entry of that name,
// even when the entry could be called. The entry only selects the hint: a stored function suggests
// parentheses, another value such as 1 suggests plain field access. An element's field gets the
// latter hint too.
TEST(Access, MethodCallErrorsHintAtWhatWasMeant)
{
    const ResultCase cases[] = {
        // An entry that holds a function is called through parentheses.
        {"#let f = (..a) => a.named()\n#let d = f(g: calc.max)\n#let r = d.g(1)",
         "3:12: type dictionary has no method `g`\n"
         "  hint: to call the function stored in the dictionary, surround the field access with parentheses, "
         "e.g. `(dict.g)(..)`\n"},
        {"#let f = (..a) => a.named()\n#let d = f(g: 1)\n#let r = d.g(1)",
         "3:12: type dictionary has no method `g`\n  hint: did you mean to access the field `g`?\n"},
        {"#let r = [a].text()", "1:14: element text has no method `text`\n  hint: did you mean to access the field `text`?\n"},
    };
    expect_results(cases);
}

// A chain before a mutating method must lead to storage. `first`, `last`, `at` and dictionary
// fields do, so `m.first().push` changes the array inside `m`. `len` does not, so its result
// counts as a temporary even though `xs` is a variable. Both items of `m` begin as the same `xs`,
// so the rows that print `m` also show that changing one item leaves the other alone.
TEST(Access, PlacesInsideArraysAndDictionaries)
{
    // `m` holds two arrays, `e` an entry `k` holding an array.
    const std::string_view lists =
        "#let p = (..a) => a.pos()\n#let m = p(xs, xs)\n#let e = named(k: xs)\n";
    struct Case {
        std::string_view code;
        std::string_view expected;
    };
    // The base of the chain is settled before the field: `c.foo` on a variable is refused as a
    // field of content, while `[a].foo` already fails because the literal is a temporary. In the
    // second row `let q` takes the popped value, so that the block gives only `m`.
    const Case cases[] = {
        {"#let r = { m.first().push(\"c\"); m }", "((\"a\", \"b\", \"c\"), (\"a\", \"b\"))"},
        {"#let r = { let q = m.last().pop(); m }", "((\"a\", \"b\"), (\"a\",))"},
        {"#let r = { e.k.push(\"c\"); e }", "(k: (\"a\", \"b\", \"c\"))"},
        // Reaching the place makes the copy: xs itself is unchanged.
        {"#let r = { m.at(1).push(\"c\"); xs }", "(\"a\", \"b\")"},
        {"#let r = m.at(5).push(1)", "7:10: array index out of bounds (index: 5, len: 2)\n"},
        {"#let r = e.z.push(1)", "7:10: dictionary does not contain key \"z\"\n  hint: use `insert` to add or update values\n"},
        {"#let r = e.at(\"z\").push(1)",
         "7:10: dictionary does not contain key \"z\"\n  hint: use `insert` to add or update values\n"},
        {"#let r = xs.foo.push(1)", "7:10: array does not have accessible fields\n"},
        {"#let c = [a]\n#let r = c.foo.push(1)", "8:10: cannot mutate fields on content\n"},
        {"#let r = [a].foo.push(1)", "7:10: cannot mutate a temporary value\n"},
        {"#let r = xs.len().push(1)", "7:10: cannot mutate a temporary value\n"},
    };
    for (const auto& c : cases) {
        auto run = run_source(with_prelude(std::string(lists) + std::string(c.code)));
        EXPECT_EQ(result_of(*run), c.expected) << c.code;
    }
}

// Reading a settable field such as `size` outside a context is an error that explains `context`.
// `body` is a field that styles do not give, so it gets exactly the message of a name that does
// not exist.
TEST(Access, SettableFieldsOfElementsReadTheContext)
{
    static const tessary::foundations::StandardLibrary library = [] {
        tessary::foundations::Scope global;
        global.define("lr", tessary::foundations::Value(tessary::foundations::Func(tessary::math::LrElem::table)));
        return library_of(std::move(global));
    }();
    const ResultCase cases[] = {
        {"#let r = lr.size",
         "1:13: can only be used when context is known\n  hint: try wrapping this in a `context` expression\n"
         "  hint: the `context` expression should wrap everything that depends on this function\n"},
        // No such field, or one that styles do not give: the lookup's own error.
        {"#let r = lr.nope", "1:13: function `lr` does not contain field `nope`\n"},
        {"#let r = lr.body", "1:13: function `lr` does not contain field `body`\n"},
    };
    // `expect_results` takes no library, so rows that need `lr` are run through `run_files_with`
    // here.
    for (const auto& c : cases)
        EXPECT_EQ(result_of(*run_files_with(library, c.source)), c.expected) << c.source;
}

// The left side is resolved to a place, as for a mutating method. A missing dictionary key can be
// created only by a plain assignment to a field: `d.x = 1` adds it, whereas `d.x += 1` needs an
// old value and `d.at("k") = 1` needs the entry to exist. Parentheses are looked through, so the
// error for `(1 + 2) = 3` points at the 1 in column 13, not at the parenthesis in column 12.
TEST(Access, AssignmentsWriteThroughPlaces)
{
    const ResultCase cases[] = {
        {"#let x = 0\n#let r = { (x) = 1; x }", "1"},
        {"#let r = { (1 + 2) = 3 }", "1:13: cannot mutate a temporary value\n"},
        {"#let f() = 1\n#let r = { f() = 1 }", "2:12: cannot mutate a temporary value\n"},
        {"#let r = { let xs = (1, 2); xs.at(0) = 5; xs }", "(5, 2)"},
        {"#let r = { let xs = (1, 2); xs.last() = 5; xs }", "(1, 5)"},
        {"#let r = { let xs = (); xs.first() = 5 }", "1:25: array is empty\n"},
        {"#let r = { let xs = ((1,), 2); xs.first().push(3); xs }", "((1, 3), 2)"},
        {"#let r = { let d = (k: 1); d.at(\"k\") += 1; d }", "(k: 2)"},
        {"#let r = { let d = (:); d.at(\"k\") = 1 }",
         "1:25: dictionary does not contain key \"k\"\n  hint: use `insert` to add or update values\n"},
        {"#let r = { let d = (:); d.x += 1 }",
         "1:25: dictionary does not contain key \"x\"\n  hint: use `insert` to add or update values\n"},
        {"#let r = { let d = (:); d.x = 1; d }", "(x: 1)"},
        // The nested dictionary changes; another holder of the outer one does not.
        {"#let r = { let d = (a: (b: 0)); let e = d; d.a.b = 1; (d, e) }", "((a: (b: 1)), (a: (b: 0)))"},
        {"#let r = { let s = \"ab\"; s.x = 1 }", "1:26: string does not have accessible fields\n"},
        {"#let r = { let l = 1pt; l.em = 1 }", "1:25: fields on length are not yet mutable\n"
                                              "  hint: try creating a new length with the updated field value instead\n"},
        {"#let r = { let xs = (1,); xs.at(3) = 1 }", "1:27: array index out of bounds (index: 3, len: 1)\n"},
    };
    expect_results(cases);
}

// A type in scope acts both as a constructor and as a holder of definitions. In `int.nope(1)` the
// lookup of `nope` fails first, at column 14, so the argument plays no part.
TEST(Access, TypesCarryTheirDefinitionsAndConstructors)
{
    static const tessary::foundations::StandardLibrary library = [] {
        tessary::foundations::Scope global;
        // No name is passed here, unlike `define`: the rows reach these types as `str` and `int`,
        // while messages call them string and integer.
        global.define_type(tessary::foundations::kind_type(tessary::foundations::ValueKind::Str));
        global.define_type(tessary::foundations::kind_type(tessary::foundations::ValueKind::Int));
        return library_of(std::move(global));
    }();
    const ResultCase cases[] = {
        {"#let r = str(5)", "\"5\""},
        {"#let r = int(\"3\")", "3"},
        {"#let r = str.nope", "1:14: type string does not contain field `nope`\n"},
        {"#let r = int.nope(1)", "1:14: type integer does not contain field `nope`\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result_of(*run_files_with(library, c.source)), c.expected) << c.source;
}
