// functions_test.cpp - the loading functions as scripts call them: arguments, files, messages.
#include "tessary/loading/data_functions.hpp"
#include "tessary/loading/folder_world.hpp"
#include "tessary/loading/memory_world.hpp"

#include "loading_call.hpp"

#include "tessary/foundations/values/symbol.hpp"

#include <cmath>

namespace tessary::loading {
namespace {

using namespace testing;

TEST(DataFunctionsTest, FilesFromTheFixtureFolder)
{
    // The expected values below mirror the files in this folder, so changing a fixture means
    // changing its row here.
    FolderWorld world(LOADING_FIXTURES);
    auto load = [&](const foundations::FuncTable& f, std::string_view path) {
        return outcome(Call().pos(Value(Str(path))).in(world).run(f));
    };
    EXPECT_EQ(load(json_function, "book.json"), "ok: (title: \"Folvane\", pages: 12)");
    EXPECT_EQ(load(yaml_function, "tags.yaml"), "ok: (tags: (\"fantasy\", \"draft\"), count: 2)");
    EXPECT_EQ(load(toml_function, "settings.toml"), "ok: (name: \"draft\", layout: (margins: (1, 2)))");
    // XML gives an array of nodes: an element becomes a dictionary with tag, attrs and children,
    // and text becomes a plain string. Attributes that are absent show as the empty dictionary
    // (:).
    EXPECT_EQ(load(xml_function, "book.xml"),
              "ok: (\n  (\n    tag: \"book\",\n    attrs: (lang: \"en\"),\n    children: ((tag: \"title\", attrs: (:), "
              "children: (\"One\",)),),\n  ),\n)");
    // With the dictionary row type, the header supplies the keys. CSV cells are not converted, so
    // the page counts stay strings such as "10".
    EXPECT_EQ(outcome(Call().pos(Value(Str("chapters.csv"))).named("row-type", Value(foundations::Type{
                          &foundations::kind_type(foundations::ValueKind::Dictionary)})).in(world).run(csv_function)),
              "ok: (\n  (title: \"One\", pages: \"10\"),\n  (title: \"Two\", pages: \"20\"),\n)");
    // A symbol names the path of its current text.
    EXPECT_EQ(outcome(Call().pos(Value(foundations::Symbol::single("book.json"))).in(world).run(json_function)),
              "ok: (title: \"Folvane\", pages: 12)");
    EXPECT_EQ(outcome(Call().pos(Value(1)).in(world).run(json_function)),
              "error: expected string or bytes, found integer");
}

TEST(DataFunctionsTest, ErrorInAFileLandsInsideIt)
{
    FolderWorld world(LOADING_FIXTURES);
    auto result = Call().pos(Value(Str("broken.json"))).in(world).run(json_function);
    ASSERT_FALSE(result.has_value());
    const auto& d = result.error()[0];
    // The message has no line and column suffix, because the span already points at the place
    // inside the file.
    EXPECT_EQ(d.message.view(), "failed to parse JSON (expected `:`)");
    // The optional is read directly: an error placed in a file must have a span with a file id,
    // and a detached span would break the test here.
    syntax::FileId file = *d.span.file_id();
    EXPECT_EQ(syntax::file_id_path(file).text(), "/broken.json");
    // The JSON reader reports a point and not a stretch of text, so the range is empty, starting
    // and ending at byte 18.
    EXPECT_EQ(d.span.range(), std::make_optional(std::pair<std::uint64_t, std::uint64_t>{18, 18}));
}

TEST(DataFunctionsTest, BytesAndDecodeForms)
{
    // These calls set no world, since bytes and the decode forms need no file access. The pair
    // also checks that 1 stays an integer and 1.0 a float.
    EXPECT_EQ(outcome(Call().pos(bytes_of("1")).run(json_function)), "ok: 1");
    EXPECT_EQ(outcome(Call().pos(bytes_of("1.0")).run(json_function)), "ok: 1.0");
    // Nine characters, the last a space, stand before the x, so it is at column 10 when counted
    // from one.
    EXPECT_EQ(outcome(Call().pos(bytes_of("{\"a\": 1} x")).run(json_function)),
              "error: failed to parse JSON (trailing characters at 1:10)");
    // The decode form reads a string as the data itself, whereas json_function would take the same
    // string as a path.
    EXPECT_EQ(outcome(Call().pos(Value(Str("[1, 2]"))).run(scoped(json_function, "decode"))), "ok: (1, 2)");
    EXPECT_EQ(outcome(Call().pos(Value(foundations::Symbol::single("[3]"))).run(scoped(json_function, "decode"))),
              "ok: (3,)");
    EXPECT_EQ(outcome(Call().pos(Value(1)).run(scoped(json_function, "decode"))),
              "error: expected string or bytes, found integer");
    EXPECT_EQ(outcome(Call().pos(Value(Str("<a/>"))).run(scoped(xml_function, "decode"))),
              "ok: ((tag: \"a\", attrs: (:), children: ()),)");
    // CBOR is binary, so its decode form does not take a string the way the JSON and XML ones do.
    EXPECT_EQ(outcome(Call().pos(Value(Str("a"))).run(scoped(cbor_function, "decode"))),
              "error: expected bytes, found string");
    // TOML needs text, so the bytes are converted first. The message is the one for the conversion
    // and not a TOML parsing error.
    EXPECT_EQ(outcome(Call().pos(bytes_of("\xff")).run(toml_function)),
              "error: failed to convert to string (file is not valid utf-8 at 1:1)");
    // The CBOR message has no position suffix, unlike the JSON error above.
    EXPECT_EQ(outcome(Call().pos(bytes_of("\xc1")).run(cbor_function)),
              "error: failed to parse CBOR (invalid type: enum, expected a Tessary value)");
    EXPECT_EQ(outcome(Call().pos(Value(1)).run(json_function)), "error: expected string or bytes, found integer");
    EXPECT_EQ(outcome(Call().pos(bytes_of("1")).pos(Value(2)).run(json_function)), "error: unexpected argument");

    // Runs over each format that has a decode form. The expected text is built from the function's
    // own name, so a message copied from another format would be noticed.
    for (const auto* f : {&json_function, &yaml_function, &toml_function, &xml_function, &csv_function,
                          &cbor_function}) {
        const foundations::Binding* decode = f->scope().get("decode");
        // Stops the test before decode is dereferenced; the next ASSERT does the same for the
        // deprecation record.
        ASSERT_NE(decode, nullptr);
        ASSERT_TRUE(decode->deprecation.has_value());
        EXPECT_EQ(decode->deprecation->message, "`" + std::string(f->name) +
                                                    ".decode` is deprecated, directly pass bytes to `" +
                                                    std::string(f->name) + "` instead");
        EXPECT_EQ(decode->deprecation->until, std::make_optional(std::string_view("0.15.0")));
    }
}

TEST(DataFunctionsTest, CsvArguments)
{
    auto csv = [](Call call) { return outcome(call.run(csv_function)); };
    EXPECT_EQ(csv(Call().pos(bytes_of("a,b\n1,2"))), "ok: ((\"a\", \"b\"), (\"1\", \"2\"))");
    EXPECT_EQ(csv(Call().pos(bytes_of("a,b\n1"))),
              "error: failed to parse CSV (found 1 instead of 2 fields in line 2 at 2:1)");
    // é is one character but two bytes, so it passes the length check and fails the ASCII check.
    // The two semicolons below fail the length check instead.
    EXPECT_EQ(csv(Call().pos(bytes_of("a")).named("delimiter", Value(Str("\xc3\xa9")))),
              "error: delimiter must be an ASCII character");
    EXPECT_EQ(csv(Call().pos(bytes_of("a")).named("delimiter", Value(Str(";;")))),
              "error: expected exactly one character");
    // A symbol is accepted in place of a string and its text goes through the same ASCII check,
    // which the arrow in the next case fails.
    EXPECT_EQ(csv(Call().pos(bytes_of("a;b")).named("delimiter", Value(foundations::Symbol::single(";")))),
              "ok: ((\"a\", \"b\"),)");
    EXPECT_EQ(csv(Call().pos(bytes_of("a")).named("delimiter", Value(foundations::Symbol::single("\xe2\x86\x92")))),
              "error: delimiter must be an ASCII character");
    EXPECT_EQ(csv(Call().pos(bytes_of("a")).named("delimiter", Value(1))),
              "error: expected string, found integer");
    // Type values are accepted for the row type, but Str is neither of the two that name a row
    // shape.
    EXPECT_EQ(csv(Call().pos(bytes_of("a")).named("row-type", Value(foundations::Type{
                                                              &foundations::kind_type(foundations::ValueKind::Str)}))),
              "error: expected `array` or `dictionary`");
}

TEST(DataFunctionsTest, Encoders)
{
    Dictionary dict;
    dict.insert(Str("a"), Value(1));
    auto json_encode_fn = scoped(json_function, "encode");
    // Without the pretty argument the output is indented. The backslashes come from outcome, which
    // shows the resulting string as a repr.
    EXPECT_EQ(outcome(Call().pos(Value(dict)).run(json_encode_fn)), "ok: \"{\\n  \\\"a\\\": 1\\n}\"");
    EXPECT_EQ(outcome(Call().pos(Value(dict)).named("pretty", Value(false)).run(json_encode_fn)),
              "ok: \"{\\\"a\\\":1}\"");
    // A TOML document is a table at its top level, so an array is refused by its type before any
    // encoding.
    EXPECT_EQ(outcome(Call().pos(Value(Array())).run(scoped(toml_function, "encode"))),
              "error: expected dictionary, found array");
    EXPECT_EQ(outcome(Call().run(scoped(toml_function, "encode"))), "error: missing argument: value");
    Dictionary with_none;
    // The none sits inside an array within the dictionary, which shows that the encoder checks
    // nested values and not just the top one.
    with_none.insert(Str("a"), Value(Array(utils::EcoVec<Value>{Value()})));
    auto failed = Call().pos(Value(with_none)).run(scoped(toml_function, "encode"));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error()[0].message.view(), "failed to encode value as TOML (unsupported None value)");
    // An encoding failure has no position in any data, so it is reported at the value argument.
    EXPECT_EQ(failed.error()[0].span, arg_span(0));
    // -1 encodes as the single byte 0x20.
    EXPECT_EQ(outcome(Call().pos(Value(-1)).run(scoped(cbor_function, "encode"))), "ok: bytes(1)");
    // NaN has its own YAML spelling, so it survives here, while the JSON writer turns it into
    // null. The line feed ends the YAML document.
    EXPECT_EQ(outcome(Call().pos(Value(std::nan(""))).run(scoped(yaml_function, "encode"))), "ok: \".nan\\n\"");
}

TEST(DataFunctionsTest, LoadingScopeAndRepr)
{
    foundations::Scope global;
    // Set to another category first, so that the checks below can tell what define_loading
    // changes.
    global.set_category(foundations::Category::Model);
    define_loading(global);
    // The category is cleared and not put back to Model, so whoever adds definitions to this scope
    // afterwards has to set one again.
    EXPECT_EQ(global.category(), foundations::Category::None);
    for (std::string_view name : {"read", "json", "yaml", "toml", "xml", "csv", "cbor"}) {
        const foundations::Binding* b = global.get(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->category, foundations::Category::DataLoading);
    }
    // repr puts quotes around a, and outcome takes the repr of that string once more, hence the
    // two layers of escapes.
    EXPECT_EQ(outcome(Call().pos(Value(Str("a"))).run(repr_function)), "ok: \"\\\"a\\\"\"");
    EXPECT_EQ(outcome(Call().run(repr_function)), "error: missing argument: value");
}

} // namespace
} // namespace tessary::loading
