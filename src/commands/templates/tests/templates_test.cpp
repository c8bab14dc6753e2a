// The built-in templates: stored form, outlines, guides, master contexts, lookup, command.
#include "folvane/commands/templates.hpp"
#include "test_app.hpp"

#include "folvane/records/json_codec.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace folvane::commands::templates {
namespace {

using records::BookTemplate;
using records::TemplateNode;

// Counts nodes by type over the whole outline, at whatever depth they are, so it says nothing
// about which type sits where.
std::map<std::string, int> count_types(const std::vector<TemplateNode>& nodes)
{
    std::map<std::string, int> counts;
    // A lambda cannot call itself by name, so it is held in a std::function that it captures by
    // reference. Both live only as long as this call.
    std::function<void(const std::vector<TemplateNode>&)> walk = [&](const std::vector<TemplateNode>& level) {
        for (const auto& n : level) {
            ++counts[n.type];
            walk(n.children);
        }
    };
    walk(nodes);
    return counts;
}

// The list has a fixed order that callers see, and each text has to be readable, since
// collect_templates drops a bad one silently.
TEST(BuiltinTemplates, StoredTextsAllReadInTheirOrder)
{
    const auto texts = builtin_template_texts();
    ASSERT_EQ(texts.size(), 10u);
    // The embedded texts keep the line ending of their files, a carriage return and a line feed
    // after the closing brace.
    for (const auto text : texts)
        EXPECT_TRUE(text.ends_with("}\r\n"));
    const auto all = collect_templates(texts);
    std::vector<std::string> ids;
    for (const auto& t : all)
        ids.push_back(t.id);
    // Comparing whole vectors checks order and completeness together: a text that was dropped
    // would leave its id missing here.
    EXPECT_EQ(ids, (std::vector<std::string>{"novel_three_act", "novel_save_the_cat", "novel_snowflake",
                                             "short_story", "screenplay", "stage_play", "poetry_collection",
                                             "nonfiction_academic", "memoir", "journal_diary"}));
}

// The counts fix the size of each outline, and the nested loops fix its shape: parts at the top,
// chapters below them, sections at the bottom, with guides on sections only.
TEST(BuiltinTemplates, OutlinesHavePartsChaptersAndGuidedSections)
{
    // The three numbers are totals for the whole outline, not per parent: novel_three_act has 3
    // parts, 6 chapters and 11 sections, 20 nodes in all.
    const struct {
        const char* id;
        const char* category;
        int parts, chapters, sections;
    } cases[] = {
        {"novel_three_act", "Novel", 3, 6, 11},      {"novel_save_the_cat", "Novel", 4, 4, 15},
        {"novel_snowflake", "Novel", 1, 3, 6},       {"short_story", "Short Story", 1, 1, 5},
        {"screenplay", "Screenplay", 3, 3, 9},       {"stage_play", "Stage Play", 2, 5, 5},
        {"poetry_collection", "Poetry", 1, 1, 3},    {"nonfiction_academic", "Non-fiction", 1, 6, 14},
        {"memoir", "Memoir", 4, 4, 9},               {"journal_diary", "Journal", 1, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto t = find_builtin_template(c.id);
        ASSERT_TRUE(t.has_value()) << t.error();
        EXPECT_EQ(t->category, c.category);
        // Equality of the maps also fails on a node of some fourth type, which would add a key.
        // The map sorts its keys, so the order they are written in does not matter.
        EXPECT_EQ(count_types(t->structure),
                  (std::map<std::string, int>{{"chapter", c.chapters}, {"part", c.parts}, {"section", c.sections}}));
        // The counts alone would accept a section hung directly under a part; checking the type at
        // each depth rules that out.
        for (const auto& part : t->structure) {
            EXPECT_EQ(part.type, "part");
            EXPECT_FALSE(part.guide.has_value());
            for (const auto& chapter : part.children) {
                EXPECT_EQ(chapter.type, "chapter");
                EXPECT_FALSE(chapter.guide.has_value());
                for (const auto& section : chapter.children) {
                    EXPECT_EQ(section.type, "section");
                    ASSERT_TRUE(section.guide.has_value()) << section.title;
                    // create_book_from_template visits three levels only, so a node below a
                    // section would be listed with the template but missing from the book.
                    EXPECT_TRUE(section.children.empty());
                }
            }
        }
        // The master context: a fenced Markdown block that ends with the assistant's rules.
        EXPECT_TRUE(t->master_context.starts_with("---\n# Master Context\n\n## ")) << t->master_context;
        // The closing fence is the very end of the text, with no line break after it.
        EXPECT_TRUE(t->master_context.ends_with("\n---"));
        EXPECT_NE(t->master_context.find("\n\n## AI Assistant Rules\n"), std::string::npos);
        // The files may use carriage returns, but the context that is stored with a book must
        // contain line feeds only.
        EXPECT_EQ(t->master_context.find('\r'), std::string::npos);
        // Sizes are in bytes, not characters; an em dash in UTF-8 counts as three.
        EXPECT_GE(t->master_context.size(), 350u);
        EXPECT_LE(t->master_context.size(), 630u);
    }
}

// Samples of wording that users see, reached by index through part, chapter and section, so moving
// a node in a template breaks this test as well as rewording it.
TEST(BuiltinTemplates, FixedTitlesAndGuides)
{
    const auto save_the_cat = find_builtin_template("novel_save_the_cat");
    ASSERT_TRUE(save_the_cat.has_value());
    EXPECT_EQ(save_the_cat->structure[1].title, "Act Two \u2014 Fun Half");
    const auto stage = find_builtin_template("stage_play");
    ASSERT_TRUE(stage.has_value());
    EXPECT_EQ(stage->structure[1].children[0].title, "Scene 1"); // repeated in both acts
    const auto poetry = find_builtin_template("poetry_collection");
    ASSERT_TRUE(poetry.has_value());
    const auto& poems = poetry->structure[0].children[0].children;
    // The guide is optional, and an empty optional never equals a text, so this also checks that
    // the guide is there.
    EXPECT_EQ(poems[0].guide, "Write your first poem here. Rename each section with your poem's title. Add new "
                              "sections for additional poems as you need them.");
    EXPECT_EQ(poems[2].guide, "Your third poem.");
    const auto journal = find_builtin_template("journal_diary");
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->structure[0].children[0].children[0].guide,
              "Begin your first entry here. Rename each section with the date or a short title that captures the "
              "day. Add new sections as needed \u2014 one per entry.");
    const auto three_act = find_builtin_template("novel_three_act");
    ASSERT_TRUE(three_act.has_value());
    EXPECT_EQ(three_act->description, "Classic dramatic arc: setup, confrontation, and resolution.");
    // The heading and the line after it are searched as one piece, so the line must stand directly
    // under its heading.
    EXPECT_NE(three_act->master_context.find("## Structure\nThree-act structure: Setup (Act 1), Confrontation "
                                             "(Act 2), Resolution (Act 3).\n"),
              std::string::npos);
}

// Three near misses: another case, no text, and a trailing space. The message repeats the id
// unaltered, so the space shows inside the quotes.
TEST(BuiltinTemplates, LookupMatchesTheIdExactly)
{
    EXPECT_EQ(find_builtin_template("Memoir").error(), "Template 'Memoir' not found");
    EXPECT_EQ(find_builtin_template("").error(), "Template '' not found");
    EXPECT_EQ(find_builtin_template("memoir ").error(), "Template 'memoir ' not found");
}

// The whole record is compared, nested outline included, so a value lost or changed by either the
// writer or the reader shows up as a difference.
TEST(BuiltinTemplates, WriteAndReadBackGivesEqualRecords)
{
    for (const auto& t : collect_templates(builtin_template_texts())) {
        SCOPED_TRACE(t.id);
        const auto back = records::read_book_template(records::write_json(t));
        ASSERT_TRUE(back.has_value()) << back.error();
        EXPECT_EQ(*back, t);
    }
}

// The command is called through a running application, which also covers its entry in the command
// table and the JSON that a caller receives.
TEST(ListTemplates, AnswersTheTenTemplatesWithTheirKeys)
{
    lib::Application app;
    // The dispatcher knows the template commands and no others, so the test depends on no other
    // command group.
    app.dispatcher = std::make_shared<lib::Dispatcher>(commands());
    app.console_watcher = false;
    lib::testing::RunningApp running(std::move(app));
    const auto reply = running.call("list_templates");
    ASSERT_TRUE(reply.ok) << reply.payload.dump();
    ASSERT_EQ(reply.payload.size(), 10u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : reply.payload[0].items())
        keys.push_back(key);
    // The keys are compared in the order they arrive, and that order is not alphabetical, so the
    // JSON type has to keep the order of insertion.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "category", "description", "masterContext", "structure"}));
    const auto& part = reply.payload[0].at("structure").at(0);
    // A missing guide is sent as a null under its key rather than left out; at() would throw if
    // the key were absent.
    EXPECT_EQ(part.at("guide"), nullptr);
    // Down from the part through its first chapter to its first section: a node without children
    // answers an empty list, not null.
    EXPECT_EQ(part.at("children").at(0).at("children").at(0).at("children"), lib::Json::array());
}

} // namespace
} // namespace folvane::commands::templates
