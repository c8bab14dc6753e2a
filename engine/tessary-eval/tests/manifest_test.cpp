// Package manifests: complete records, and each failure with its message, the keys it
// stood under and the text of the value at fault.
#include "tessary/eval/manifest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using tessary::eval::package_manifest_read;
using tessary::syntax::ToolValue;
using Keys = std::vector<std::string>;

// The three required keys and nothing else. The text ends inside [package], so a key appended to
// it belongs to that table until another header follows. A top-level key has to stand in front
// instead, as in "tool = 'x'\n" + head.
const std::string head = "[package]\nname = \"pkg\"\nversion = \"1.2.3\"\nentrypoint = \"lib.tsr\"\n";

TEST(Manifest, OnlyTheRequiredKeysMakeACompleteRecord)
{
    auto manifest = package_manifest_read(head);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // manifest that was read. The check is an ASSERT because the lines below dereference the
    // result.
    ASSERT_TRUE(manifest) << manifest.error().message;
    const auto& package = manifest->package;
    EXPECT_EQ(package.name, "pkg");
    EXPECT_EQ(package.version.display(), "1.2.3");
    EXPECT_EQ(package.entrypoint, "lib.tsr");
    // Absent lists read as empty lists, while the absent license and compiler bound below are
    // unset optionals.
    EXPECT_TRUE(package.authors.empty() && package.keywords.empty() && package.exclude.empty());
    EXPECT_FALSE(package.license || package.compiler);
    EXPECT_FALSE(manifest->template_);
    EXPECT_TRUE(manifest->tool.tables.empty());
    EXPECT_TRUE(manifest->unrecognised_keys.empty() && package.unrecognised_keys.empty());
}

TEST(Manifest, EveryKeyReachesItsField)
{
    // The text puts zz before aa and tool.b before tool.a, so the sorted results expected below
    // cannot come from the order of writing. `Name` stands beside `name` to show that keys are
    // matched by case: it is kept as an unrecognised key and does not overwrite "pkg".
    auto manifest = package_manifest_read(
        "zz = 1\naa = [1, 'x']\n"
        "[package]\nname = \"pkg\"\nversion = '+1.2.3'\nentrypoint = \"lib.tsr\"\n"
        "authors = [\"A\", \"B\"]\nlicense = \"MIT\"\ndescription = \"\"\"Two\nlines\"\"\"\nkeywords = []\n"
        "categories = [\"c\"]\ndisciplines = [\"d\"]\ncompiler = \"0.12\"\nexclude = [\"x/*\"]\n"
        "beta = 1\nAlpha = { mixed = [1, 2.5, true, 1979-05-27] }\nal = 'a'\nName = \"other\"\n"
        "[template]\npath = \"t\"\nentrypoint = \"main.tsr\"\nthumbnail = \"t.png\"\nextra = 0\n"
        "[tool.b]\nwhen = 1979-05-27T07:32:00Z\nnested = { deep = { list = [[1], [\"s\"]] } }\n"
        "[tool.a]\nzeta = 1\n\"\" = 2\nal = 3\n");
    ASSERT_TRUE(manifest) << manifest.error().message;
    const auto& package = manifest->package;
    // The leading plus of '+1.2.3' is accepted and does not come back when the version is
    // displayed.
    EXPECT_EQ(package.version.display(), "1.2.3");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces; lists of one item need none.
    EXPECT_EQ(package.authors, (Keys{"A", "B"}));
    EXPECT_EQ(package.license, "MIT");
    EXPECT_EQ(package.description, "Two\nlines");
    EXPECT_EQ(package.categories, Keys{"c"});
    EXPECT_EQ(package.disciplines, Keys{"d"});
    EXPECT_EQ(package.exclude, Keys{"x/*"});
    ASSERT_TRUE(package.compiler);
    EXPECT_EQ(package.compiler->display(), "0.12");
    // A bound may stop after the minor part: "0.12" leaves the patch unset, which differs from a
    // patch of 0. A package version may not, as "1.0" fails in the table of failures.
    EXPECT_FALSE(package.compiler->patch);
    // Byte order: upper case first, a prefix before what it starts.
    EXPECT_EQ(Keys(package.unrecognised_keys.begin(), package.unrecognised_keys.end()),
              (Keys{"Alpha", "Name", "al", "beta"}));
    // Unrecognised keys are gathered for each record separately, so these hold neither the ones of
    // [package] nor the `extra` of [template].
    EXPECT_EQ(Keys(manifest->unrecognised_keys.begin(), manifest->unrecognised_keys.end()), (Keys{"aa", "zz"}));
    ASSERT_TRUE(manifest->template_);
    EXPECT_EQ(manifest->template_->thumbnail, "t.png");
    EXPECT_EQ(Keys(manifest->template_->unrecognised_keys.begin(), manifest->template_->unrecognised_keys.end()),
              Keys{"extra"});

    Keys tools;
    for (const auto& [name, table] : manifest->tool.tables)
        tools.push_back(name);
    EXPECT_EQ(tools, (Keys{"a", "b"}));
    Keys keys;
    for (const auto& [key, value] : manifest->tool.tables.at("a"))
        keys.push_back(key);
    // An empty quoted key is a key like the others and sorts before them.
    EXPECT_EQ(keys, (Keys{"", "al", "zeta"}));
    const auto& b = manifest->tool.tables.at("b");
    // Values under [tool] keep their TOML types, so a datetime arrives as a datetime and not as
    // its text.
    const auto* when = std::get_if<tessary::syntax::TomlDatetime>(&b.at("when").value);
    ASSERT_NE(when, nullptr);
    EXPECT_EQ(when->date->year, 1979);
    EXPECT_EQ(when->time->hour, 7);
    // The Z suffix is an offset of zero minutes.
    EXPECT_EQ(when->offset_minutes, 0);
    // Walks nested, then deep, then list. The list [[1], ["s"]] mixes element types, and its
    // second item is again a list, whose first item is "s".
    const auto& deep = std::get<ToolValue::Table>(std::get<ToolValue::Table>(b.at("nested").value).at("deep").value);
    const auto& list = std::get<std::vector<ToolValue>>(deep.at("list").value);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::get<std::string>(std::get<std::vector<ToolValue>>(list[1].value).at(0).value), "s");
}

TEST(Manifest, FailuresSayWhatAndWhere)
{
    struct Case {
        std::string text;
        std::string message;
        Keys keys;       // the keys the value stood under
        std::string at;  // the text of the value at fault, "" for none
    };
    // Within a table a wrong value is reported before a missing key, so many cases leave required
    // keys out: with only `version = "1.0"` the version is at fault, not the missing name. A bare
    // date acts as a map with the single key $__toml_private_datetime. As `package` it therefore
    // lacks `name`; as `name` it is a map where a string belongs; as `tool`, whose entries must be
    // maps, the text under that key is at fault and the key shows in the path.
    const Case cases[] = {
        // Records.
        {"[tool]\n", "missing field `package`", {}, ""},
        {"package = 5\n", "invalid type: integer `5`, expected struct PackageInfo", {"package"}, "5"},
        {"[[package]]\nname = \"p\"\n", "invalid type: sequence, expected struct PackageInfo", {"package"}, ""},
        {"package = 1979-05-27\n", "missing field `name`", {"package"}, "1979-05-27"},
        {"template = 1979-05-27\n" + head, "missing field `path`", {"template"}, "1979-05-27"},
        {"tool = 1979-05-27\n" + head, "invalid type: string \"1979-05-27\", expected a map",
         {"tool", "$__toml_private_datetime"}, "1979-05-27"},
        {"tool = 'x'\n" + head, "invalid type: string \"x\", expected struct ToolInfo", {"tool"}, "'x'"},
        {head + "[template]\nentrypoint = \"a\"\n", "missing field `path`", {"template"}, ""},
        {head + "[tool]\nx = 3\n", "invalid type: integer `3`, expected a map", {"tool", "x"}, "3"},
        {head + "[tool]\nx = [1]\n", "invalid type: sequence, expected a map", {"tool", "x"}, "[1]"},
        // Required keys, tested after the last key in the order name, version, entrypoint.
        {"[package]\nversion = \"1.0.0\"\nentrypoint = \"a\"\n", "missing field `name`", {"package"}, ""},
        {"[package]\nname = \"p\"\nentrypoint = \"a\"\nVersion = \"1.0.0\"\n", "missing field `version`",
         {"package"}, ""},
        {"[package]\nName = \"p\"\nversion = \"1.0.0\"\nentrypoint = \"a\"\n", "missing field `name`", {"package"}, ""},
        {"[package]\nentrypoint = \"a\"\nauthors = \"A\"\n", "invalid type: string \"A\", expected a sequence",
         {"package", "authors"}, "\"A\""},
        // Texts and lists of texts.
        {"[package]\nname = 5\n", "invalid type: integer `5`, expected a string", {"package", "name"}, "5"},
        {"[package]\nname = 1979-05-27\n", "invalid type: map, expected a string", {"package", "name"}, "1979-05-27"},
        {head + "license = true\n", "invalid type: boolean `true`, expected a string", {"package", "license"}, "true"},
        {head + "homepage = {}\n", "invalid type: map, expected a string", {"package", "homepage"}, "{}"},
        {head + "keywords = {}\n", "invalid type: map, expected a sequence", {"package", "keywords"}, "{}"},
        {head + "keywords = [\"a\", \"b\", 3]\n", "invalid type: integer `3`, expected a string",
         {"package", "keywords"}, "3"},
        {head + "exclude = [[\"a\"]]\n", "invalid type: sequence, expected a string", {"package", "exclude"},
         "[\"a\"]"},
        {head + "authors = \"a\\\"b\\\\c\\n\\u0001\"\n",
         "invalid type: string \"a\\\"b\\\\c\\n\\u{1}\", expected a sequence", {"package", "authors"},
         "\"a\\\"b\\\\c\\n\\u0001\""},
        // Versions and bounds.
        {"[package]\nname = \"p\"\nversion = 1.0\n", "invalid type: floating point `1.0`, expected a string",
         {"package", "version"}, "1.0"},
        {"[package]\nname = \"p\"\nversion = 1e3\n", "invalid type: floating point `1000.0`, expected a string",
         {"package", "version"}, "1e3"},
        {"[package]\nname = \"p\"\nversion = nan\n", "invalid type: floating point `NaN`, expected a string",
         {"package", "version"}, "nan"},
        {"[package]\nname = \"p\"\nversion = -inf\n", "invalid type: floating point `-inf`, expected a string",
         {"package", "version"}, "-inf"},
        {"[package]\nname = \"p\"\nversion = 1\n", "invalid type: integer `1`, expected a string",
         {"package", "version"}, "1"},
        {"[package]\nversion = \"1.0\"\n", "version number is missing patch version", {"package", "version"},
         "\"1.0\""},
        {"[package]\nversion = \"1.0.0.0\"\n", "version number has unexpected fourth component: `0`",
         {"package", "version"}, "\"1.0.0.0\""},
        {"[package]\nversion = \"1.x.3\"\n", "`x` is not a valid minor version", {"package", "version"}, "\"1.x.3\""},
        {head + "compiler = \"\"\n", "`` is not a valid major version bound", {"package", "compiler"}, "\"\""},
        {head + "compiler = []\n", "invalid type: sequence, expected a string", {"package", "compiler"}, "[]"},
        {head + "compiler = \"0.14.2.1\"\n", "version bound has unexpected fourth component: `1`",
         {"package", "compiler"}, "\"0.14.2.1\""},
        // Nesting past the limit is refused before the TOML reader builds it.
        {head + "x = " + std::string(257, '[') + std::string(257, ']') + "\n",
         "exceeded maximum nested value depth of 256", {}, ""},
        {head + "[tool." + std::string(100000, 'a').replace(1, 99998, std::string(49999, '.') + std::string(49999, 'a')) +
             "]\n",
         "exceeded maximum nested value depth of 256", {}, ""},
        {head + "x = { " + [] {
             // Builds 300 times "k." before the final k, so one value stands under 301 dotted
             // keys. Dotted keys count towards the depth just as brackets do.
             std::string keys;
             for (int i = 0; i < 300; ++i)
                 keys += "k.";
             return keys;
         }() + "k = 1 }\n",
         "exceeded maximum nested value depth of 256", {}, ""},
    };
    for (const auto& c : cases) {
        // Only the first 200 bytes go into the trace, because one case has a key of 100000 bytes.
        SCOPED_TRACE(c.text.substr(0, 200));
        auto manifest = package_manifest_read(c.text);
        ASSERT_FALSE(manifest);
        const auto& error = manifest.error();
        EXPECT_EQ(error.message, c.message);
        // The path runs from the outermost key inwards and has no entry for a place in a list: the
        // 3 in `keywords` is reported under package and keywords alone, and only the range tells
        // which item it was.
        EXPECT_EQ(error.key_path, c.keys);
        // The error carries the whole text, which is what its range counts into.
        EXPECT_EQ(error.source, c.text);
        // An empty `at` leaves the range unchecked; it does not claim that there is none.
        if (c.at.empty())
            continue;
        ASSERT_TRUE(error.range);
        // The range is a start and an end offset, the end not included. For "package = 5\n" it is
        // 10 to 11, which cuts out "5".
        EXPECT_EQ(c.text.substr(error.range->first, error.range->second - error.range->first), c.at);
    }
}

TEST(Manifest, SyntaxAndNestingAtTheLimit)
{
    // The TOML reader's own message, at its place.
    auto broken = package_manifest_read("[package]\nname = \"p\nversion = \"1.0.0\"\n");
    ASSERT_FALSE(broken);
    EXPECT_FALSE(broken.error().message.empty());
    ASSERT_TRUE(broken.error().range);
    // "[package]" and its line break fill offsets 0 to 9, so the error must lie at or after the
    // start of the second line, where the string is left open.
    EXPECT_GE(broken.error().range->first, 10u);

    // Values nested exactly as deep as allowed read fine, strings and comments with
    // brackets and dots inside counting for nothing.
    const std::string deepest = std::string(255, '[') + std::string(255, ']');
    // These 255 brackets pass while the 257 in the table of failures are refused. The text z ends
    // in five quotes, of which two belong to the string and three close it, and the bracket in the
    // comment after `c = [` does not close the list. A scan that misjudged where strings or
    // comments end would count brackets that are only text.
    auto at_limit = package_manifest_read(head + "x = " + deepest + "\ny = \"[[[...\" # [[[...\n" +
                                          "z = '''\n[[[.'''''\n[tool.a.b]\nc = [ # ]\n  [1.5, { d.e = 2 }],\n]\n");
    EXPECT_TRUE(at_limit) << at_limit.error().message;
}

} // namespace
