// The typed HTML element functions and the encoding of their attribute values.
#include "html_library.hpp"

#include "tessary/foundations/calls/func.hpp"
#include "tessary/html/elem.hpp"
#include "tessary/html/typed.hpp"

#include <gtest/gtest.h>

namespace tessary::html {
namespace {

using testing::bound_debug;
using testing::html_run;

// Compares the debug text of whole calls. A void tag such as `br` prints `body: None`, while `div`
// without content prints `body: Some(None)`. A call whose attributes give no text, such as
// `hidden: false`, prints `attrs: None` and not an empty list.
TEST(HtmlTyped, Calls)
{
    struct Case {
        const char* markup;
        const char* result;  // the debug text of `e`, or the errors
    };
    // Attribute failures are collected over the whole call and listed in argument order, each at
    // its value's column. In the `p` call with `body: 2` the two attribute errors are expected
    // alone, so the wrong body is not reported beside them. An unknown name is placed at the name
    // itself: `#let e = html.div(` has 18 characters, which puts `foo` at column 19.
    const Case cases[] = {
        {"#let e = html.br()", "HtmlElem { tag: <br>, attrs: None, body: None, parent: None }"},
        {"#let e = html.br[x]", "<failed: 1:17: unexpected argument\n>"},
        {"#let e = html.div()", "HtmlElem { tag: <div>, attrs: None, body: Some(None), parent: None }"},
        {"#let e = html.div(id: \"a\", class: (\"x\", \"y\"))[t]",
         "HtmlElem { tag: <div>, attrs: Some(HtmlAttrs([(id, \"a\"), (class, \"x y\")])), body: "
         "Some(Some(Text(t))), parent: None }"},
        {"#let e = html.div(hidden: false)", "HtmlElem { tag: <div>, attrs: None, body: Some(None), parent: None }"},
        {"#let e = html.div(hidden: true)",
         "HtmlElem { tag: <div>, attrs: Some(HtmlAttrs([(hidden, \"\")])), body: Some(None), parent: None }"},
        {"#let e = html.p(dir: ttb, tabindex: 1.5)[x]",
         "<failed: 1:22: direction must be horizontal\n1:37: expected integer, found float\n>"},
        {"#let e = html.p(dir: ttb, id: \"ok\", tabindex: 1.5, body: 2)",
         "<failed: 1:22: direction must be horizontal\n1:47: expected integer, found float\n>"},
        {"#let e = html.div(foo: 1)", "<failed: 1:19: unexpected argument: foo\n>"},
        {"#let e = html.div(1)", "<failed: 1:19: expected content, found integer\n>"},
        {"#let e = html.div[a][b]", "<failed: 1:21: unexpected argument\n>"},
        // The arguments' order, not the table's.
        {"#let e = html.a(target: \"_top\", href: \"x\")[l]",
         "HtmlElem { tag: <a>, attrs: Some(HtmlAttrs([(target, \"_top\"), (href, \"x\")])), body: "
         "Some(Some(Text(l))), parent: None }"},
        {"#let e = html.img(src: \"a.png\", alt: \"A\")",
         "HtmlElem { tag: <img>, attrs: Some(HtmlAttrs([(src, \"a.png\"), (alt, \"A\")])), body: None, "
         "parent: None }"},
    };
    for (const Case& c : cases) {
        // The cases share one expectation line, so this trace is what names the failing markup.
        SCOPED_TRACE(c.markup);
        auto run = html_run(c.markup);
        // A failed evaluation comes back from bound_debug as `<failed: ...>` text, so success and
        // error cases go through the same comparison.
        EXPECT_EQ(bound_debug(*run, "e"), c.result);
    }
}

// Checks one attribute value per case and reads the stored attribute text directly. An empty text,
// as from `lang: none` or `rel: ()`, is thereby told apart from a missing attribute.
TEST(HtmlTyped, ValueEncodings)
{
    struct Case {
        const char* call;    // a call of a typed function with one attribute
        const char* result;  // the attribute's text, "-" for none, or the errors
    };
    // Columns count from the start of the full markup, including the 14 characters of `#let e =
    // html.` put before each call. In `div(dir: ttb)` the value is the tenth character of the
    // call, so the error is at 14 + 10 = 24; changing the prefix moves each expected column. An
    // error inside an array still points at the start of the whole argument value, as column 26
    // for the `class` item with a space.
    const Case cases[] = {
        {"div(class: (\"a\", \"b\"))", "a b"},
        {"div(class: \"a b\")", "a b"},
        {"div(class: (\"a b\",))",
         "1:26: array item may not contain a space\n  hint: the array attribute will be encoded as a "
         "space-separated string\n"},
        {"input(accept: (\"image/png\", \"image/jpeg\"))", "image/png, image/jpeg"},
        {"area(coords: (1, 2.5, 3))", "1, 2.5, 3"},
        {"area(coords: 1)", "1:28: expected array, found integer\n"},
        {"div(hidden: \"until-found\")", "until-found"},
        {"div(hidden: \"x\")", "1:27: expected boolean or \"until-found\"\n"},
        {"div(dir: auto)", "auto"},
        {"div(dir: rtl)", "rtl"},
        {"div(dir: ttb)", "1:24: direction must be horizontal\n"},
        {"div(aria-expanded: true)", "true"},
        {"div(aria-expanded: none)", "undefined"},
        {"div(lang: none)", ""},
        {"div(aria-live: \"polite\")", "polite"},
        {"div(aria-live: \"Polite\")", "1:30: expected \"assertive\", \"off\", or \"polite\"\n"},
        {"div(tabindex: 1.5)", "1:29: expected integer, found float\n"},
        {"td(colspan: 0)", "1:27: number must be positive\n"},
        {"canvas(height: -1)", "1:30: number must be at least zero\n"},
        {"meter(value: 2)", "2"},
        {"meter(value: 0.5)", "0.5"},
        {"meter(value: 1.25)", "1.25"},
        {"meter(value: float.nan)", "NaN"},
        {"meter(value: -float.inf)", "-inf"},
        {"input(step: 0)", "1:27: number must be positive\n"},
        {"input(step: \"any\")", "any"},
        {"del(datetime: datetime(year: 2024, month: 3, day: 5))", "2024-03-05"},
        {"del(datetime: datetime(hour: 14, minute: 30, second: 0))", "14:30"},
        {"del(datetime: datetime(hour: 14, minute: 30, second: 5))", "14:30:05"},
        {"del(datetime: datetime(year: 2024, month: 3, day: 5, hour: 14, minute: 30, second: 5))",
         "2024-03-05T14:30:05"},
        {"time(datetime: duration(seconds: 90061))", "1d 1h 1m 1s"},
        {"time(datetime: duration(weeks: 1, days: 2, hours: 3, minutes: 4, seconds: 5))", "1w 2d 3h 4m 5s"},
        {"time(datetime: duration())", "0s"},
        {"div(accesskey: \"k\")", "k"},
        {"div(accesskey: (\"k\", \"l\"))", "k l"},
        {"div(accesskey: \"kl\")", "1:30: expected exactly one character\n"},
        {"link(color: rgb(255, 0, 0))", "#ff0000"},
        {"img(srcset: ((src: \"a.png\", width: 480),))", "a.png 480w"},
        {"img(srcset: ((src: \"a.png\", width: 480), (src: \"b.png\", density: 2)))", "a.png 480w, b.png 2x"},
        {"img(srcset: (src: \"a.png\", width: 480))", "1:27: expected array, found dictionary\n"},
        {"img(srcset: ((src: \",a.png\"),))", "1:27: `src` must not start or end with a comma\n"},
        {"img(srcset: ((src: \"a,b.png\"),))",
         "1:27: array item may not contain a comma\n  hint: the array attribute will be encoded as a "
         "comma-separated string\n"},
        {"img(srcset: ((src: \"a.png\", width: 1, density: 2),))",
         "1:27: cannot specify both `width` and `density`\n"},
        {"img(srcset: ((src: \"a.png\", alt: \"x\"),))",
         "1:27: unexpected key \"alt\", valid keys are \"src\", \"width\", and \"density\"\n"},
        {"img(srcset: ((src: \"a.png\", width: 0),))", "1:27: number must be positive\n"},
        {"img(srcset: ((width: 1),))",
         "1:27: dictionary does not contain key \"src\" and no default value was specified\n"},
        {"img(sizes: ((condition: \"max-width: 600px\", size: 400pt),))", "(max-width: 600px) 400pt"},
        {"img(sizes: ((condition: \"(a)\", size: 1em, extra: 1),))", "((a)) 1em"},
        {"img(sizes: ((condition: \"a\", size: \"50vw\"),))",
         "1:26: expected length, found string\n  hint: CSS lengths that are not expressible as Tessary lengths "
         "are not yet supported\n  hint: you can use `html.elem` to create a raw attribute\n"},
        {"link(sizes: ((16, 16), (32, 32)))", "16x16 32x32"},
        {"link(sizes: ((16,),))",
         "1:27: array must contain exactly two items\n  hint: the first item determines the value for the X axis "
         "and the second item the value for the Y axis\n"},
        {"a(rel: ())", ""},
        {"a(rel: \"nofollow\")", "nofollow"},
        {"a(target: \"frame-1\")", "frame-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        auto run = html_run(std::string("#let e = html.") + c.call);
        if (!run->module) {
            // Error cases compare the bare error text, hints included, and skip the rest because
            // there is no module scope to read `e` from.
            EXPECT_EQ(run->errors_text(), c.result);
            continue;
        }
        const foundations::Content e = run->module->scope().get("e")->value.as_content();
        const auto& fields = foundations::content_fields<HtmlElem>(e);
        if (!fields.attrs) {
            EXPECT_STREQ("-", c.result);
            continue;
        }
        // Each call passes one attribute, so one entry is expected. The assertion has to stop the
        // test here, since the next line dereferences `begin()`, which an empty list does not
        // allow.
        ASSERT_EQ(fields.attrs->size(), 1u);
        EXPECT_EQ(fields.attrs->begin()->second.view(), c.result);
    }
}

// Checks the function records without evaluating markup: their number, their shared storage, their
// texts and the parameter order, which is the element's own attributes, then the global ones, then
// `body` where the element takes one.
TEST(HtmlTyped, Records)
{
    const auto funcs = html_typed_funcs_build();
    ASSERT_EQ(funcs.size(), 112u);
    // Equal data pointers show that a second call returns the same records and does not build a
    // new table.
    EXPECT_EQ(funcs.data(), html_typed_funcs_build().data());
    // The explicit reference return type avoids copying a record. A missing name throws, which
    // GoogleTest reports as a failure of this test.
    const auto find = [&](std::string_view name) -> const foundations::FuncTable& {
        for (const auto& f : funcs)
            if (f.name == name)
                return f;
        throw std::runtime_error("no function");
    };
    // Flattens the parameters to one string, each name followed by a space and a positional one
    // marked with `*`. The trailing space lets the prefix and suffix checks end on a whole name.
    const auto names = [](const foundations::FuncTable& f) {
        std::string out;
        for (const auto& p : f.params)
            out += std::string(p.name) + (p.positional ? "*" : "") + " ";
        return out;
    };
    const auto& a = find("a");
    EXPECT_EQ(a.title, "A");
    EXPECT_EQ(a.docs, "Hyperlink.");
    ASSERT_EQ(a.keywords.size(), 1u);
    EXPECT_EQ(a.keywords[0], "typed-html");
    // For `a` these are 8 own attributes, 76 global ones and the body, 85 in all. `h1` below has
    // no own attributes, which leaves 76 + 1 = 77 and makes the global `accesskey` its first
    // parameter.
    EXPECT_EQ(a.params.size(), 8u + 76u + 1u);
    EXPECT_TRUE(names(a).starts_with("download href hreflang ping referrerpolicy rel target type accesskey "));
    EXPECT_TRUE(names(a).ends_with("writingsuggestions body* "));
    const auto& h1 = find("h1");
    EXPECT_EQ(h1.title, "H1");
    EXPECT_EQ(h1.params.size(), 77u);
    EXPECT_TRUE(names(h1).starts_with("accesskey "));
    // `img` takes no body, so its list ends with the last global attribute; a body entry after it
    // would make this check fail.
    EXPECT_TRUE(names(find("img")).ends_with("writingsuggestions "));
    EXPECT_EQ(find("td").docs, "Table cell.");
}

} // namespace
} // namespace tessary::html
