// The pdf module as documents call it: attach (and its old name embed) with its path,
// data and settable fields, and artifact with its kind; their construction errors.
#include "tessary/pdf/artifact_element.hpp"
#include "tessary/pdf/attach_element.hpp"

#include "eval_run.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/model/table_elems.hpp"

#include <gtest/gtest.h>

namespace tessary::pdf {
namespace {

using eval::testing::run_files_with;
using foundations::Content;

// Built on the first call and then shared by the tests that ask for it, so they must treat it as
// read-only. No optional feature is switched on here, which is why the table functions cannot be
// found through this library.
const foundations::StandardLibrary& library()
{
    static const foundations::StandardLibrary built =
        library::build_global_module(library::library_builder_new(eval::eval_routines()));
    return built;
}

// The name must be bound at the top level of the main source and must hold content. The lookup is
// dereferenced without a check, so tests first assert that the run had no errors.
Content bound_content(const eval::testing::EvalRun& run, std::string_view name)
{
    return run.module->scope().get(name)->value.as_content();
}

// The styles of the first set rule in a content.
foundations::Styles styles_in(const Content& content)
{
    // The search stops at a styled element and does not look into its child, so an outer set rule
    // hides one nested inside it.
    if (content.is(foundations::StyledElem::table))
        return foundations::content_fields<foundations::StyledElem>(content).styles;
    if (content.is(foundations::SequenceElem::table)) {
        for (const Content& child : foundations::content_fields<foundations::SequenceElem>(content).children) {
            // Depth first, in document order. A child that yields empty styles counts as not found
            // and the search moves on to its next sibling.
            foundations::Styles found = styles_in(child);
            if (!found.empty())
                return found;
        }
    }
    // Any other kind of content ends the search on that branch. Callers assert that the result is
    // not empty, because a chain of empty styles would make the later checks test nothing.
    return {};
}

TEST(PdfModule, Errors)
{
    struct Case {
        const char* markup;
        const char* errors;
    };
    // Positions are line:column from 1. In `#pdf.attach(1)` the call starts at column 2, after the
    // hash, and the opening parenthesis is column 12, so the bad argument is reported at 1:13,
    // while a missing argument is reported at the call itself, 1:2. A value of the wrong type adds
    // what was found; a string outside the accepted set only gets the list of choices.
    const Case cases[] = {
        {"#pdf.attach()", "1:2: missing argument: path\n"},
        {"#pdf.attach(path: \"t.csv\")",
         "1:13: the argument `path` is positional\n  hint: try removing `path:`\n"},
        {"#pdf.attach(1)", "1:13: expected string, found integer\n"},
        {"#pdf.attach(\"t.csv\", \"a,b\")", "1:22: expected bytes, found string\n"},
        {"#pdf.attach(\"missing.csv\")", "1:13: file not found (searched at /missing.csv)\n"},
        {"#pdf.attach(\"../up.csv\")",
         "1:13: failed to load file (access denied)\n  hint: cannot read file outside of project root\n"
         "  hint: you can adjust the project root with the --root argument\n"},
        // Names are compared exactly.
        {"#pdf.attach(\"t.csv\", relationship: \"Data\")",
         "1:36: expected \"source\", \"data\", \"alternative\", \"supplement\", or none\n"},
        {"#pdf.attach(\"t.csv\", mime-type: 1)", "1:33: expected string or none, found integer\n"},
        {"#pdf.artifact()", "1:2: missing argument: body\n"},
        {"#pdf.artifact(kind: none)[x]", "1:21: expected \"header\", \"footer\", \"page\", or \"other\", found none\n"},
        {"#pdf.artifact(kind: \"Header\")[x]", "1:21: expected \"header\", \"footer\", \"page\", or \"other\"\n"},
        {"#set pdf.artifact(kind: \"margin\")", "1:25: expected \"header\", \"footer\", \"page\", or \"other\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        // The file exists in every case, so a failure to load can only come from the path that the
        // case itself names.
        auto run = run_files_with(library(), c.markup, {{"/t.csv", "a,b"}});
        // The whole text is compared, so an extra error, a lost hint or a changed order fails the
        // case too.
        EXPECT_EQ(run->errors_text(), c.errors);
    }
}

TEST(PdfModule, AttachReadsItsFileBesideTheSource)
{
    // The attach calls sit in an imported file to show which directory a path starts from: from
    // /chapters, `..` goes up to the root, `chapters` comes back down and `.` drops out, leaving
    // chapters/table.csv.
    auto run = run_files_with(library(), "#import \"chapters/one.tsr\": sheet, given\n#let path = sheet.path",
                              {{"/chapters/one.tsr", "#let sheet = pdf.attach(\"../chapters/./table.csv\")\n"
                                                     "#let given = pdf.attach(\"nowhere.bin\", bytes(\"xy\"))"},
                               {"/chapters/table.csv", "a,b"}});
    // This also proves that nowhere.bin was not read: it is not among the files of the run, so
    // reading it would have given an error.
    ASSERT_EQ(run->errors_text(), "");
    // The path reads back as written; the file is named by its project path.
    EXPECT_EQ(run->binding_repr("path"), "\"../chapters/./table.csv\"");
    const auto& sheet = foundations::content_fields<AttachElem>(bound_content(*run, "sheet"));
    EXPECT_EQ(sheet.path.derived.view(), "chapters/table.csv");
    EXPECT_EQ(sheet.data.size(), 3u);
    // With data given no file is read, and the path is still resolved.
    const auto& given = foundations::content_fields<AttachElem>(bound_content(*run, "given"));
    EXPECT_EQ(given.path.derived.view(), "chapters/nowhere.bin");
    EXPECT_EQ(given.data.size(), 2u);
}

TEST(PdfModule, RelationshipStatesAndSetRules)
{
    // The set rule is enclosed in a content block, so it does not reach the elements made after
    // it. They keep their own state, and the test applies the rule by hand through a style chain.
    auto run = run_files_with(library(),
                              "#let rules = [#set pdf.attach(relationship: \"data\", mime-type: \"text/csv\")\nx]\n"
                              "#let own-none = pdf.attach(\"t.csv\", relationship: none)\n"
                              "#let unset = pdf.attach(\"t.csv\")\n"
                              "#let source = pdf.attach(\"t.csv\", relationship: \"source\")\n"
                              "#let old = pdf.embed(\"t.csv\")",
                              {{"/t.csv", "a,b"}});
    ASSERT_EQ(run->errors_text(), "");
    EXPECT_EQ(run->warnings_text(), "6:16: the name `embed` is deprecated, use `attach` instead\n"
                                    "  hint: it will be removed in Tessary 0.15.0\n");
    // The styles of the set rule, as realization would see them.
    const foundations::Styles rules = styles_in(bound_content(*run, "rules"));
    ASSERT_FALSE(rules.empty());
    const foundations::StyleChain chain(rules);
    const foundations::FieldTableEntry& relationship = AttachElem::fields[attach_relationship_field];
    struct Case {
        const char* name;
        const char* own;      // the element's own state
        const char* resolved; // its own state, else the set rule's, else none
    };
    const Case cases[] = {
        {"own-none", "none", "none"},
        {"unset", "unset", "\"data\""},
        {"source", "\"source\"", "\"source\""},
        {"old", "unset", "\"data\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Content attach = bound_content(*run, c.name);
        // An empty result means the field was never given, while an explicit none comes back as a
        // none value. The two must stay apart, since only the unset field falls through to the
        // styles.
        auto own = relationship.field_get(attach);
        EXPECT_EQ(own ? foundations::value_repr(*own) : "unset", c.own);
        // For own-none the chain offers "data", yet the result is none, because the element's own
        // value wins even when it is none. For unset the same chain supplies "data".
        auto resolved = relationship.field_get_or_style(attach, chain);
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(foundations::value_repr(*resolved), c.resolved);
        // None of the four elements gives a mime type, so each one takes it from the set rule,
        // whatever its relationship is.
        EXPECT_EQ(get_pdf_attach_mime_type(attach, chain), MimeType{foundations::Str("text/csv")});
    }
}

TEST(PdfModule, ArtifactKind)
{
    auto run = run_files_with(library(),
                              "#let rules = [#set pdf.artifact(kind: \"footer\")\nx]\n"
                              "#let plain = pdf.artifact[x]\n"
                              "#let header = pdf.artifact(kind: \"header\")[x]\n"
                              "#let read = header.kind");
    ASSERT_EQ(run->errors_text(), "");
    EXPECT_EQ(run->binding_repr("read"), "\"header\"");
    // With no styles at all, an element without a kind shows the default.
    const foundations::StyleChain empty;
    const foundations::Styles rules = styles_in(bound_content(*run, "rules"));
    ASSERT_FALSE(rules.empty());
    const foundations::StyleChain chain(rules);
    // The same element is read under both chains: Other without the rule, Footer with it. The
    // header element keeps its own kind under the rule.
    EXPECT_EQ(artifact_kind(bound_content(*run, "plain"), empty), ArtifactCategory::Other);
    EXPECT_EQ(artifact_kind(bound_content(*run, "plain"), chain), ArtifactCategory::Footer);
    EXPECT_EQ(artifact_kind(bound_content(*run, "header"), chain), ArtifactCategory::Header);
    EXPECT_TRUE(foundations::element_can(ArtifactElem::table, foundations::Taggable::id));
    EXPECT_FALSE(foundations::element_can(ArtifactElem::table, foundations::Locatable::id));
}

} // namespace
} // namespace tessary::pdf

namespace tessary::pdf {
namespace {

const foundations::StandardLibrary& library_with_tables()
{
    // The feature has to be in the builder before the module is built, so the setup runs in a
    // lambda that initialises the static once.
    static const foundations::StandardLibrary built = [] {
        library::LibraryBuilder builder = library::library_builder_new(eval::eval_routines());
        builder.features.insert(library::feature_pdf_tables);
        return library::build_global_module(builder);
    }();
    return built;
}

TEST(PdfModule, TableFunctionsOnlyWithTheirFeature)
{
    for (const char* name : {"table-summary", "header-cell", "data-cell"}) {
        SCOPED_TRACE(name);
        // The function is only named, not called, so an error can come only from looking it up and
        // not from its arguments.
        const std::string markup = std::string("#let f = pdf.") + name;
        EXPECT_NE(eval::testing::run_files_with(library(), markup)->errors_text(), "");
        EXPECT_EQ(eval::testing::run_files_with(library_with_tables(), markup)->errors_text(), "");
    }
}

TEST(PdfModule, TableFunctionsSetTheRoles)
{
    auto run = eval::testing::run_files_with(
        library_with_tables(),
        "#let plain = pdf.header-cell[Name]\n"
        "#let row = pdf.header-cell(level: 2, scope: \"row\", table.cell(x: 1)[Ada])\n"
        "#let data = pdf.data-cell(none)\n"
        "#let summed = pdf.table-summary(summary: \"Ages by name\", table[a])\n"
        "#let unsummed = pdf.table-summary(table[a])");
    ASSERT_EQ(run->errors_text(), "");
    // The kind is returned by value, as it is read from a temporary content that is gone once the
    // lambda returns. Reading it as a table cell also shows that `header-cell[Name]` made a cell
    // out of plain text.
    const auto role = [&run](const char* name) {
        return foundations::content_fields<model::TableCell>(bound_content(*run, name)).kind;
    };
    // No level was given, so this pins the default of 1 along with the default scope.
    EXPECT_EQ(role("plain").custom(), layout::CellRole::header(1));
    layout::CellRole row = layout::CellRole::header(2);
    row.scope = layout::HeaderCellScope::Row;
    EXPECT_EQ(role("row").custom(), row);
    // A table cell keeps its fields; other content becomes a new cell's body.
    EXPECT_TRUE(foundations::content_fields<model::TableCell>(bound_content(*run, "row")).x.has_value());
    EXPECT_FALSE(foundations::content_fields<model::TableCell>(bound_content(*run, "plain")).x.has_value());
    EXPECT_EQ(role("data").custom(), layout::CellRole::data());
    // The field has two layers: the outer one tells whether it was set, the inner one whether it
    // holds a text or none.
    const auto summary = [&run](const char* name) {
        return foundations::content_fields<model::TableElem>(bound_content(*run, name)).summary;
    };
    ASSERT_TRUE(summary("summed").has_value());
    EXPECT_EQ(summary("summed")->value().view(), "Ages by name");
    // Without a summary the field is set, to none.
    ASSERT_TRUE(summary("unsummed").has_value());
    EXPECT_FALSE(summary("unsummed")->has_value());
}

TEST(PdfModule, TableFunctionErrors)
{
    struct Case {
        const char* markup;
        const char* errors;
    };
    // 4294967296 is 2 to the power 32, one more than a 32-bit unsigned integer can hold. A
    // trailing content block is reported at its bracket, column 19 in `#pdf.table-summary[para]`;
    // an argument in parentheses starts one column later.
    const Case cases[] = {
        {"#pdf.header-cell(level: 0)[a]", "1:25: number must be positive\n"},
        {"#pdf.header-cell(level: 4294967296)[a]", "1:25: number too large\n"},
        {"#pdf.header-cell(scope: \"diagonal\")[a]", "1:25: expected \"both\", \"column\", or \"row\"\n"},
        // The named arguments are read before the missing cell.
        {"#pdf.header-cell(level: -1)", "1:25: number must be positive\n"},
        {"#pdf.data-cell()", "1:2: missing argument: cell\n"},
        {"#pdf.table-summary[para]", "1:19: expected table\n"},
        {"#pdf.table-summary(1)", "1:20: expected content, found integer\n"},
        {"#pdf.table-summary(summary: none, table[a])", "1:29: expected string, found none\n"},
        {"#pdf.data-cell([a], [b])", "1:21: unexpected argument\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        // The library with the feature is needed here: with the plain one the name lookup would
        // fail before any argument was checked.
        EXPECT_EQ(eval::testing::run_files_with(library_with_tables(), c.markup)->errors_text(), c.errors);
    }
}

} // namespace
} // namespace tessary::pdf
