/*
 * Checks the Markdown text made from a book's outline, and the names made from its titles, against
 * results written out in full. The outline goes in as a flat list linked by parent ids, the texts
 * as a separate map from node id to text, and the time as a ready string. The result therefore
 * depends on the arguments alone and can be compared byte for byte. The tests share no state, and
 * only the expected text of the worked example is read from disk.
 */
#include "folvane/commands/backup/backup_markdown.hpp"
#include "folvane/commands/backup/backup_names.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace folvane::commands::backup;

namespace {

// A file that cannot be opened gives an empty string, so the comparison fails instead of the
// program.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(FOLVANE_BACKUP_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

BackupNode node(std::string id, std::string type, std::string title, std::optional<std::string> parent,
                std::int64_t position)
{
    return {std::move(id), std::move(type), std::move(title), std::move(parent), position};
}

} // namespace

TEST(BackupMarkdown, TheWorkedExampleByteForByte)
{
    const std::vector<BackupNode> nodes = {
        node("p", "part", "One", {}, 0),
        node("c", "chapter", "Start", "p", 0),
        node("s", "section", "Scene", "c", 0),
    };
    EXPECT_EQ(backup_markdown(nodes, {{"s", "  Hello  "}}, "The Long Road", "Anonymous",
                              "2025-01-31T14:05:00.123+01:00", "manual"),
              fixture("the-long-road-manual.md"));
}

TEST(BackupMarkdown, SiblingsFollowPositionsAndUnreachedNodesAreLeftOut)
{
    // In query order (by position); equal positions keep it.
    const std::vector<BackupNode> nodes = {
        node("fm", "section", "Dedication", {}, 0),
        node("c2", "chapter", "Second", "p", 0),
        node("s2", "section", "Twin B", "c2", 0),
        node("p", "part", "Part", {}, 1),
        node("c1", "chapter", "First", "p", 0),
        node("s1", "section", "Empty", "c1", 0),
        node("x", "other", "Ignored", "p", 1),
        node("xs", "section", "Under other", "x", 0),
        node("lost", "section", "Lost", "gone", 0),
        node("loop", "chapter", "Loop", "loop", 0),
    };
    // "Second" precedes "First" because both have position 0 and it is listed earlier. "Ignored"
    // gets no heading, but the section under it is still written; "Lost" and "Loop" hang from no
    // root.
    EXPECT_EQ(backup_markdown(nodes, {{"fm", "\n<p>For you</p>\u00A0"}, {"s2", "b"}}, "T", "", "now", "auto"),
              "---\ntitle: T\nauthor: \nbackup: now\ntrigger: auto\n---\n\n# T\n\n"
              "#### Dedication\n\n<p>For you</p>\n\n"
              "## Part\n\n"
              "### Second\n\n#### Twin B\n\nb\n\n"
              "### First\n\n#### Empty\n\n"
              "#### Under other\n\n");
    EXPECT_EQ(backup_markdown({}, {}, "T", "A", "now", "shutdown"),
              "---\ntitle: T\nauthor: A\nbackup: now\ntrigger: shutdown\n---\n\n# T\n\n");
}

TEST(BackupNames, Slugify)
{
    struct Case {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"The Long Road", "the-long-road"},
        {"  Part 2: The End!  ", "part-2-the-end"},
        {"Über Alles", "Über-alles"},
        {"Ça_va", "Ça-va"},
        {"***", ""},
        {"Ⅻ ٣ ½", "Ⅻ-٣-½"}, // letter, decimal and other numbers stay
        {"a\xFF"
         "b",
         "a-b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slugify(c.in), c.out) << c.in;
    // The limit is 200 bytes: 150 letters, one hyphen and 49 of the 100 b's.
    const auto cut = slugify(std::string(150, 'a') + " " + std::string(100, 'b'));
    EXPECT_EQ(cut, std::string(150, 'a') + "-" + std::string(49, 'b'));
    // With the hyphen there are 200 bytes, so the two-byte é does not fit; the hyphen left at the
    // end then goes too, leaving 199.
    EXPECT_EQ(slugify(std::string(199, 'a') + " é").size(), 199u); // never a split character or a final hyphen
}

TEST(BackupNames, SanitizeFileName)
{
    // "x. ." keeps a dot: the end is not cleaned again after the space is gone.
    struct Case {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"Chapter 1: The End...", "Chapter 1- The End"},
        {"...", "untitled"},
        {"..", "untitled"},
        {"A/B", "A-B"},
        {R"(a\b*c?d"e<f>g|h)", "a-b-c-d-e-f-g-h"},
        {"tab\there", "tab-here"},
        {"c1\u0085c1", "c1-c1"},
        {"  spaced  ", "spaced"},
        {"x. .", "x."},
        {"日本語のタイトル", "日本語のタイトル"},
        {"", "untitled"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitize_file_name(c.in), c.out) << c.in;
    EXPECT_EQ(sanitize_file_name(std::string(300, 'x')).size(), max_name_bytes);
}
