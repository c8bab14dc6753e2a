// Raw text in languages that syntax definitions know: the built-in set under the
// built-in theme, the `syntaxes` field with its files, its folding and its failures.
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/raw_syntaxes.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/loading/memory_world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;

// The spans of the calls and their arguments lie in this file. It sits at the project root, and a
// relative path such as `gone.yaml` is expected to be looked up as /gone.yaml.
syntax::FileId main_file()
{
    static const syntax::FileId id = *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/main.tsr"));
    return id;
}

// Arguments get the numbers 200, 201 and so on in call order, apart from the 100 of the call
// itself, so each span in a call is distinct.
syntax::Span arg_span(std::uint64_t i) { return *syntax::Span::from_number(main_file(), 200 + i); }

fnd::Value bytes_of(std::string_view text) { return fnd::Value(fnd::Bytes::from_str(fnd::Str(text))); }

// Calls of `raw` and its set rule in /main.tsr of a project held in memory.
struct RawCalls {
    // The calls read their syntax files from this world, so a test has to add a file before it
    // makes a call that names it.
    loading::MemoryWorld world;
    fnd::Sink sink;
    diag::RecursionTrack route;

    // An item with an empty name becomes a positional argument, the others are named. The list is
    // taken by value because the values are moved out of it.
    fnd::Arguments args(std::vector<std::pair<std::string, fnd::Value>> items)
    {
        fnd::Arguments out(*syntax::Span::from_number(main_file(), 100));
        std::uint64_t i = 0;
        for (auto& [name, value] : items) {
            if (name.empty())
                out.push_positional(std::move(value), arg_span(i++));
            else
                out.push_named(fnd::Str(name), std::move(value), arg_span(i++));
        }
        return out;
    }
    diag::SourceResult<fnd::Content> construct(std::vector<std::pair<std::string, fnd::Value>> items)
    {
        fnd::EngineContext engine{sink, route, &world};
        fnd::Arguments a = args(std::move(items));
        return RawElem::table.element_construct(engine, a);
    }
    // Takes the same items as `construct` but runs them through the set rule, so one source can be
    // tried on both paths.
    diag::SourceResult<fnd::Styles> set(std::vector<std::pair<std::string, fnd::Value>> items)
    {
        fnd::EngineContext engine{sink, route, &world};
        fnd::Arguments a = args(std::move(items));
        return RawElem::table.element_set(engine, a);
    }
    // The debug form of each line's body once the element is completed under `styles`.
    std::vector<std::string> bodies(fnd::Content raw, const fnd::StyleChain& styles)
    {
        fnd::EngineContext engine{sink, route, &world};
        // Completion writes the `lines` field into `raw`, so it has to run before the loop below
        // reads that field.
        EXPECT_TRUE(fnd::element_capability<fnd::FieldCompletion>(raw.element())->complete(raw, engine, styles));
        std::vector<std::string> out;
        for (const fnd::Content& line : *fnd::content_fields<RawElem>(raw).lines)
            out.push_back(fnd::element_debug_text(fnd::content_fields<RawLineElem>(line).body));
        return out;
    }
    // Builds the element and completes it under an empty style chain, so no set rule adds to what
    // the arguments say.
    std::vector<std::string> bodies(std::vector<std::pair<std::string, fnd::Value>> items)
    {
        auto raw = construct(std::move(items));
        EXPECT_TRUE(raw.has_value()) << (raw ? "" : raw.error()[0].message.str());
        fnd::Styles none;
        // A failed construction gives an empty list, so the caller's comparison fails next to the
        // message reported above instead of reading a value that is not there.
        return raw ? bodies(*raw, fnd::StyleChain(none)) : std::vector<std::string>{};
    }
};

fnd::Value str(std::string_view s) { return fnd::Value(fnd::Str(s)); }

fnd::Value array_of(fnd::Value item)
{
    fnd::Array out;
    out.push(std::move(item));
    return fnd::Value(std::move(out));
}

// The entry is found by name, so the tests do not depend on its position in the table. A missing
// field throws, which ends the test as a failure.
const fnd::FieldTableEntry& syntaxes_entry()
{
    for (const fnd::FieldTableEntry& entry : RawElem::table.fields)
        if (entry.name == "syntaxes")
            return entry;
    throw std::logic_error("raw has no field `syntaxes`");
}

// The debug form shows colour channels as fractions of one: 116 / 255 = 0.45490196 for the first
// two here and 124 / 255 = 0.4862745 for the third. The prefix stands directly before the text it
// colours.
const std::string grey = "#Set(text.fill: Rgb(0.45490196, 0.45490196, 0.4862745, 1))\n";
const std::string green = "#Set(text.fill: Rgb(0.09803922, 0.53333336, 0.0627451, 1))\n";
std::string at(int offset) { return "#Set(text.#span-offset: SpanOffset(" + std::to_string(offset) + "))\n"; }

// Everything in one string of the syntax: whatever the language it claims.
constexpr std::string_view all_string_syntax = R"(name: Shout
file_extensions: [python, shout]
scope: source.shout
contexts:
  main:
    - match: '.+'
      scope: string.unquoted.shout
)";

TEST(RawSyntaxes, LanguagesOfTheBuiltInSet)
{
    struct Case {
        const char* name;
        const char* text;
        std::optional<const char*> lang;
        std::vector<std::string> bodies;
    };
    // An unknown language and no language both end as one unstyled piece, not as an error. A line
    // without text gives an empty sequence instead of an empty text piece.
    const Case cases[] = {
        {"a comment takes the comment colour", "# c", "python", {grey + "Text(# c)"}},
        {"default text has no fill, later pieces know their offsets", "x # c", "python",
         {"Sequence [Text(x ), " + at(2) + grey + "Text(# c)]"}},
        {"the tag in capitals", "# c", "PYTHON", {grey + "Text(# c)"}},
        {"a block comment carries over lines", "/* a\nb\nc */ x", "c",
         {grey + "Text(/* a)", grey + "Text(b)", "Sequence [" + grey + "Text(c */), " + at(4) + "Text( x)]"}},
        {"a language no syntax knows is plain", "# c", "no-such-language", {"Text(# c)"}},
        {"no language is plain text", "# c", std::nullopt, {"Text(# c)"}},
        {"an empty line has an empty body", "# c\n", "python", {grey + "Text(# c)", "Sequence []"}},
    };
    for (const Case& c : cases) {
        RawCalls calls;
        std::vector<std::pair<std::string, fnd::Value>> args{{"", str(c.text)}};
        // The argument is left out altogether when the case has no language, which is how a call
        // without `lang` looks.
        if (c.lang)
            args.emplace_back("lang", str(*c.lang));
        EXPECT_EQ(calls.bodies(std::move(args)), c.bodies) << c.name;
    }
}

TEST(RawSyntaxes, UserFilesComeBeforeTheBuiltInSet)
{
    // The definition lists `python` among its extensions and puts whole lines in a string scope.
    // Green therefore shows that the user's file was chosen, and grey that the built-in comment
    // rule was.
    RawCalls calls;
    calls.world.add_file("/shout.yaml", all_string_syntax);
    // By path and by bytes; the built-in set would make this a comment.
    EXPECT_EQ(calls.bodies({{"", str("# c")}, {"lang", str("python")}, {"syntaxes", str("shout.yaml")}}),
              (std::vector<std::string>{green + "Text(# c)"}));
    // Given as bytes, the definition needs no file in the world. The tag `shout` is one the
    // definition itself lists.
    EXPECT_EQ(calls.bodies({{"", str("# c")}, {"lang", str("shout")}, {"syntaxes", bytes_of(all_string_syntax)}}),
              (std::vector<std::string>{green + "Text(# c)"}));
    // A file that does not know the language leaves it to the built-in set.
    EXPECT_EQ(calls.bodies({{"", str("/* c */")}, {"lang", str("c")}, {"syntaxes", str("shout.yaml")}}),
              (std::vector<std::string>{grey + "Text(/* c */)"}));
}

// A definition that loops without consuming text costs its line, not the compilation.
TEST(RawSyntaxes, RunawayDefinitionsEnd)
{
    // Two patterns match without consuming text. The lookahead is the endless one: at the `x` it
    // pushes `main`, where the same lookahead matches again at the same place. Only `k` moves
    // forward, and it gives the second line something to show.
    constexpr std::string_view runaway = R"(name: Loop
scope: source.loop
contexts:
  main:
    - match: ''
    - match: '(?=x)'
      push: main
    - match: 'k'
      scope: keyword.loop
)";
    RawCalls calls;
    const auto bodies = calls.bodies({{"", str("ax\nk")}, {"lang", str("loop")}, {"syntaxes", bytes_of(runaway)}});
    // The line `ax` keeps its place but loses its pieces, while the next line is highlighted as
    // usual.
    EXPECT_EQ(bodies, (std::vector<std::string>{
                          "Sequence []", "#Set(text.fill: Rgb(0.84313726, 0.22352941, 0.28235295, 1))\nText(k)"}));
}

TEST(RawSyntaxes, FilesThatDoNotLoad)
{
    struct Case {
        const char* name;
        fnd::Value source;
        std::string message;
    };
    // Several messages stop inside an open parenthesis because they are compared as prefixes,
    // which leaves the reader's own wording and position free. The last two differ since an array
    // is accepted for the field but not as an item of an array.
    const Case cases[] = {
        {"invalid YAML", bytes_of("scope: a\ncontexts: [\n"), "failed to parse syntax ("},
        {"a definition without contexts", bytes_of("scope: a\n"), "failed to parse syntax (missing key `contexts`"},
        {"not UTF-8", bytes_of("scope: \xff\n"), "failed to convert to string (file is not valid utf-8"},
        {"a missing file", str("gone.yaml"), "file not found (searched at /gone.yaml)"},
        {"not a source", fnd::Value(3), "expected string, bytes, or array, found integer"},
        {"an array item that is no source", array_of(fnd::Value(3)),
         "expected string or bytes, found integer"},
    };
    for (const Case& c : cases) {
        RawCalls calls;
        // No language is given, so the failure comes from loading the source and not from
        // highlighting with it. The set rule below has to fail in the same way, before any element
        // uses its styles.
        auto raw = calls.construct({{"", str("x")}, {"syntaxes", c.source}});
        ASSERT_FALSE(raw.has_value()) << c.name;
        EXPECT_TRUE(raw.error()[0].message.view().starts_with(c.message)) << c.name << ": " << raw.error()[0].message.view();
        auto styles = calls.set({{"syntaxes", c.source}});
        ASSERT_FALSE(styles.has_value()) << c.name;
        EXPECT_TRUE(styles.error()[0].message.view().starts_with(c.message)) << c.name;
    }
}

// A parse failure in a file is placed in it, at the line where the reader stopped.
TEST(RawSyntaxes, ParseFailuresPointIntoTheFile)
{
    RawCalls calls;
    // The file is well-formed YAML; what fails is the regex, whose group is never closed.
    calls.world.add_file("/bad.yaml", "scope: s\ncontexts:\n  main:\n    - match: '(a'\n");
    auto raw = calls.construct({{"", str("x")}, {"syntaxes", str("bad.yaml")}});
    ASSERT_FALSE(raw.has_value());
    const auto& error = raw.error()[0];
    EXPECT_TRUE(error.message.view().starts_with("failed to parse syntax (invalid regex `(a`")) << error.message.view();
    EXPECT_NE(error.span.file_id(), std::optional<syntax::FileId>(main_file()));

    const loading::DataError placed = syntax_parse_error({"boom", platform::syntax::ErrorLocation{17, 2, 4}});
    EXPECT_EQ(placed.message, "failed to parse syntax (boom)");
    EXPECT_EQ(placed.pos.range, (loading::ByteRange{17, 17}));
    EXPECT_EQ(placed.pos.line_col, (loading::LineCol{1, 4}));
    // Without a location the message can still be built, but there is no line and column to give.
    EXPECT_FALSE(syntax_parse_error({"boom", std::nullopt}).pos.line_col.has_value());
}

TEST(RawSyntaxes, TheFieldReadsBackAsAnArrayAndFolds)
{
    RawCalls calls;
    calls.world.add_file("/a.yaml", "name: A\nscope: source.a\ncontexts:\n  main: []\n");
    calls.world.add_file("/b.yaml", "name: B\nscope: source.b\ncontexts:\n  main: []\n");
    calls.world.add_file("/c.yaml", all_string_syntax);
    auto raw = calls.construct({{"", str("x")}, {"syntaxes", str("c.yaml")}});
    ASSERT_TRUE(raw.has_value());
    // A single source reads back as an array of one, and by its path, not by the definition loaded
    // from it.
    EXPECT_EQ(fnd::value_repr(*syntaxes_entry().field_get(*raw)), "(\"c.yaml\",)");

    // One rule gives a string and the other an array, so the fold is seen to join both forms.
    auto outer = calls.set({{"syntaxes", str("a.yaml")}});
    auto inner = calls.set({{"syntaxes", array_of(str("b.yaml"))}});
    ASSERT_TRUE(outer.has_value());
    ASSERT_TRUE(inner.has_value());
    const fnd::StyleChain outer_chain(*outer);
    const fnd::StyleChain chain = outer_chain.chain(*inner);
    // Only the rules are read here, so the element's `c.yaml` is absent. The outer rule's set
    // comes first.
    const RawSyntaxes from_rules = get_raw_syntaxes(chain);
    ASSERT_EQ(from_rules.sets.size(), 2U);
    EXPECT_EQ(from_rules.sets[0]->set.info(0).name, "A");
    EXPECT_EQ(from_rules.sets[1]->set.info(0).name, "B");
    // With the chain, the element's own sources are added after those of the rules, from outermost
    // to innermost.
    EXPECT_EQ(fnd::value_repr(*syntaxes_entry().field_get_or_style(*raw, chain)),
              "(\"a.yaml\", \"b.yaml\", \"c.yaml\")");
    fnd::Styles none;
    EXPECT_EQ(fnd::value_repr(*syntaxes_entry().field_get_or_style(*raw, fnd::StyleChain(none))),
              "(\"c.yaml\",)");
    // The element's own file serves inside the rules' ones.
    EXPECT_EQ(calls.bodies(*raw, chain), (std::vector<std::string>{"Text(x)"}));
    // With the tag `shout`, which neither `a.yaml` nor `b.yaml` lists, the element's own file is
    // reached and colours the text.
    auto shouted = calls.construct({{"", str("x")}, {"lang", str("shout")}, {"syntaxes", str("c.yaml")}});
    ASSERT_TRUE(shouted.has_value());
    EXPECT_EQ(calls.bodies(*shouted, chain), (std::vector<std::string>{green + "Text(x)"}));
}

TEST(RawSyntaxes, DebugFormListsTheFieldsInOrder)
{
    // The arguments are not in the order of the fields, so the expected text shows that the debug
    // form follows the fields. `Some(None)` is a theme set to none, unlike the plain `None` of a
    // field that was not given. Bytes show only their length, and `lines` is empty because the
    // element was not completed.
    RawCalls calls;
    auto raw = calls.construct({{"", str("x")},
                           {"tab-size", fnd::Value(4)},
                           {"theme", fnd::Value::none()},
                           {"syntaxes", bytes_of(all_string_syntax)},
                           {"block", fnd::Value(true)}});
    ASSERT_TRUE(raw.has_value()) << raw.error()[0].message.view();
    EXPECT_EQ(fnd::element_debug_text(*raw),
              "RawElem { text: Lines(\"x\"), block: Some(true), lang: None, align: None, syntaxes: Some([Bytes(" +
                  std::to_string(all_string_syntax.size()) + ")]), theme: Some(None), tab_size: Some(4), lines: None }");
}

} // namespace
} // namespace tessary::text
