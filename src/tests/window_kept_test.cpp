// What the writer typed is kept, in the real window from a fresh data folder: a chapter's
// own text and a section's are backed up and restored together; an emptied section keeps
// its text and the footer says so; shortcuts typed between words act on those words, and a
// click right after typing loses no key; a killed page loses nothing typed and says what
// it put back. What the book holds
// is read back with folvane-cli, and the backup file from the disk, once the program has
// ended.
#include "window_hands.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace folvane::tests;

namespace {

std::string file_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string stored(const std::filesystem::path& data, const std::string& node)
{
    const auto content = cli(data, "get_content", {{"nodeId", node}});
    return content.is_string() ? content.get<std::string>() : content.dump();
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr std::string_view backup_walk = R"JS(
@WIZARD@
      await w.newBook("Tidewater");
      await w.type("The quay was quiet.");
      await w.find(() => w.saved("quiet."), "the section's text saved");
      const rowOf = (type) => w.$(`.tree-list .node-outer[data-node-type=${type}] .row`);
      w.report.section = rowOf("section").closest(".node-outer").dataset.nodeId;
      w.report.chapter = rowOf("chapter").closest(".node-outer").dataset.nodeId;
      // The chapter's own page, typed into as the editor offers it.
      const open = async (type, what) => {
        await w.click(rowOf(type));
        const title = rowOf(type).querySelector(".label").textContent.trim();
        await w.click(await w.find(() => w.$(".title-field")?.value === title && w.$('.ProseMirror[contenteditable="true"]'), what));
        await w.keys("ctrl+End");
      };
      await open("chapter", "the chapter's page");
      await w.type("The harbour slept.");
      await w.find(() => w.saved("slept."), "the chapter's text saved");

      await w.click(w.$(".backup-btn"));
      await w.click(await w.find(() => w.byText(".backup-menu button", "Backup now"), "the backup menu"));
      await w.find(() => w.$(".backup-btn")?.textContent.includes("just now"), "the backup");

      // Both changed after the backup.
      await w.type(" Then the bells rang.");
      await w.find(() => w.saved("bells rang."), "the chapter's change saved");
      await open("section", "the section's page");
      await w.type(" A gull cried.");
      await w.find(() => w.saved("gull cried."), "the section's change saved");

      await w.click(w.$(".backup-btn"));
      await w.click(await w.find(() => w.byText(".backup-menu button", "Restore"), "the restore item"));
      await w.click(await w.find(() => w.byText(".backup-restore .entry", "manual"), "the backup list"));
      await w.click(w.byText(".backup-restore button.primary", "Restore"));
      await w.find(() => !w.$(".backup-restore") && w.editorText() === "The quay was quiet.", "the section restored");
      await open("chapter", "the restored chapter");
      w.report.chapterShown = w.editorText();
      await w.shot("kept_1_chapter_restored");
)JS";

// A section written, then emptied with the keyboard: the store keeps its text, and the
// footer says so instead of "Saved".
constexpr std::string_view emptied_walk = R"JS(
@WIZARD@
      await w.newBook("Tidewater");
      await w.type("The lamp burned all night long.");
      await w.find(() => w.saved("night long."), "the text saved");
      w.report.section = w.$(".tree-list .node-outer[data-node-type=section]").dataset.nodeId;
      await w.keys("ctrl+a Delete");
      const state = await w.find(() => w.editorText() === "" && w.$('[data-save-status="kept"]'), "the refused save");
      w.report.footer = state.textContent.trim();
      await w.shot("kept_2_emptied_section");
      // Leaving and coming back shows the text that was kept.
      await w.click(w.$(".tree-list .node-outer[data-node-type=chapter] .row"));
      await w.find(() => w.$(".title-field")?.value.startsWith("Chapter"), "the chapter");
      await w.click(w.$(".tree-list .node-outer[data-node-type=section] .row"));
      await w.find(() => w.saved("night long."), "the kept text back in the editor");
      w.report.reopened = w.editorText();
)JS";

// Typing with shortcuts between the words, at a writer's speed, as many times as @RUNS@
// says: each run's bold and italic words are the ones typed between the shortcuts. Then
// a sentence and at once a right click on the outline: all of the sentence is kept.
constexpr std::string_view shortcuts_walk = R"JS(
@WIZARD@
      await w.newBook("Tidewater");
      for (let run = 1; run <= @RUNS@; ++run) {
        await w.type(`Run ${run} at the harbour master's window. `, 60);
        await w.keys("ctrl+b");
        await w.type("Nobody", 60);
        await w.keys("ctrl+b");
        await w.type(" came, ", 20);
        await w.keys("ctrl+i");
        await w.type("not once", 20);
        await w.keys("ctrl+i");
        await w.type(". ", 20);
      }
      // On a loaded machine the page may take its keys long after they were typed.
      await w.find(() => w.saved(`Run @RUNS@ at`) && w.editorText().endsWith("not once. "), "the runs saved",
                   90000 + 20000 * @RUNS@);
      w.report.bold = w.$$(".ProseMirror strong").map((el) => el.textContent);
      w.report.italic = w.$$(".ProseMirror em").map((el) => el.textContent);
      await w.type("The last lamp went out.", 40);
      const row = w.$(".tree-list .node-outer[data-node-type=section] .row");
      await w.click(row, 3);
      await w.find(() => w.$(".context-menu.tree-menu"), "the outline's menu");
      await w.keys("Escape");
      w.report.section = row.closest(".node-outer").dataset.nodeId;
      await w.find(() => w.saved("lamp went out."), "all of the text saved");
      await w.shot("kept_3_shortcuts");
)JS";

// A sentence typed, then the page killed while the next one is typed; the page that
// loads again puts the first back and says so. The walk notes in the session how far it
// got, as the page that comes back starts the walk anew.
constexpr std::string_view crash_walk = R"JS(
      if (sessionStorage.getItem("walk") !== "typed") {
@WIZARD@
        await w.newBook("Tidewater");
        w.report.section = w.$(".tree-list .node-outer[data-node-type=section]").dataset.nodeId;
        sessionStorage.setItem("section", w.report.section);
        sessionStorage.setItem("walk", "typed");
        await w.type("The harbour master kept a lamp in the window.");
        // Typing on, until the test kills the page once the first sentence is in the
        // draft journal.
        for (let i = 0; i < 100; ++i) await w.type(" And the boats came in.");
        throw new Error("the page was not killed");
      }
      w.report.section = sessionStorage.getItem("section");
      const notice = await w.find(() => w.byText(".toast .toast-message", "put back"), "the notice of what was put back");
      w.report.notice = notice.textContent.trim();
      await w.shot("kept_4_put_back");
      if (!location.pathname.startsWith("/editor/"))
        await w.click(await w.find(() => w.byText(".library-page .card button", "Open"), "the book's Open button"));
      await w.find(() => w.$('.ProseMirror[contenteditable="true"]') && w.editorText().length > 0, "the section's text");
      w.report.shown = w.editorText();
)JS";

// The web process of this program's window: a child of this process.
pid_t page_process()
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto stat = file_text(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(WebKitWebProces)") == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid())
            return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

// The texts of the document's text nodes that carry the mark `mark`, in order.
void marked_texts(const Json& node, const std::string& mark, std::vector<std::string>& out)
{
    if (node.contains("text") && node.contains("marks"))
        for (const auto& m : node["marks"])
            if (m.value("type", "") == mark)
                out.push_back(node["text"]);
    if (node.contains("content"))
        for (const auto& child : node["content"])
            marked_texts(child, mark, out);
}

} // namespace

// FOLVANE_SHORTCUT_RUNS sets the runs (3 by default); tools/shortcut-order-soak runs 100
// of them on two loaded cores.
TEST(WindowKept, ShortcutsActOnTheWordsTypedBetweenThemAndAClickLosesNoKeys)
{
    require_hands();
    const char* asked = std::getenv("FOLVANE_SHORTCUT_RUNS");
    const int runs = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 3;
    FreshDataFolder data("window_kept_shortcuts");
    auto walk = after_the_wizard(shortcuts_walk);
    for (int i = 0; i < 3; ++i)
        walk = replaced(walk, "@RUNS@", std::to_string(runs));
    const auto run = walk_program(data.path(), walk, "shortcuts", std::chrono::seconds(150 + 60 * runs));
    EXPECT_EQ(run.error, "");
    const std::vector<std::string> nobody(runs, "Nobody");
    const std::vector<std::string> not_once(runs, "not once");
    EXPECT_EQ(run.report.value("bold", std::vector<std::string>()), nobody);
    EXPECT_EQ(run.report.value("italic", std::vector<std::string>()), not_once);

    const auto section = run.report.value("section", "");
    ASSERT_FALSE(section.empty());
    const auto text = stored(data.path(), section);
    const auto document = Json::parse(text, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << text;
    std::vector<std::string> bold;
    std::vector<std::string> italic;
    marked_texts(document, "bold", bold);
    marked_texts(document, "italic", italic);
    EXPECT_EQ(bold, nobody);
    EXPECT_EQ(italic, not_once);
    EXPECT_TRUE(holds(text, "The last lamp went out.")) << text;
}

TEST(WindowKept, AKilledPageLosesNothingTypedAndTheWindowSaysWhatItPutBack)
{
    require_hands();
    FreshDataFolder data("window_kept_crash");
    const std::string first = "The harbour master kept a lamp in the window.";
    std::atomic<bool> walking = true;
    std::atomic<bool> killed = false;
    // The page killed while the writer types on, once the first sentence is in the draft
    // journal and nowhere else. On a loaded machine the keys can pause long enough for the
    // editor to save, and a save settles the draft: killed then, the page would leave
    // nothing to put back. So the page is stopped first (it sends nothing more), and killed
    // only if the draft is still there; otherwise it goes on typing.
    std::thread killer([&] {
        const auto drafts = data.path() / "drafts";
        pid_t page = 0;
        while (walking && !killed) {
            // Found before the draft is read: looking through the processes is slow.
            if (page <= 0 || ::kill(page, 0) != 0)
                page = page_process();
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(drafts, ec)) {
                if (killed || page <= 0 || !holds(file_text(entry.path()), first) || ::kill(page, SIGSTOP) != 0)
                    continue;
                if (holds(file_text(entry.path()), first) && ::kill(page, SIGKILL) == 0)
                    killed = true;
                else
                    ::kill(page, SIGCONT);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto run = walk_program(data.path(), replaced(std::string(crash_walk), "@WIZARD@", wizard_walk), "crash");
    walking = false;
    killer.join();
    EXPECT_TRUE(killed) << "the page was never killed";
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.report.value("notice", ""),
              "“Section 1” in Tidewater: text typed just before the page stopped had not been saved. It was put back.");
    EXPECT_TRUE(holds(run.report.value("shown", ""), first)) << run.report.value("shown", "");
    const auto section = run.report.value("section", "");
    ASSERT_FALSE(section.empty());
    EXPECT_TRUE(holds(stored(data.path(), section), first));
    // The put-back was a save of the draft's own text: the journal is empty again.
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(data.path() / "drafts", ec));
}

TEST(WindowKept, AnEmptiedSectionKeepsItsTextAndTheFooterSaysSo)
{
    require_hands();
    FreshDataFolder data("window_kept_emptied");
    const auto run = walk_program(data.path(), after_the_wizard(emptied_walk), "emptied");
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;
    EXPECT_EQ(report.value("footer", ""),
              "Not saved: an emptied section keeps its text. To remove it, delete the section.");
    EXPECT_EQ(report.value("reopened", ""), "The lamp burned all night long.");
    const auto section = report.value("section", "");
    ASSERT_FALSE(section.empty());
    EXPECT_TRUE(holds(stored(data.path(), section), "The lamp burned all night long."));
    // No words went: the book and the day count the six that are kept.
    const auto books = cli(data.path(), "get_books");
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(cli(data.path(), "get_book_word_count", {{"bookId", books[0].value("id", "")}}), 6);
}

TEST(WindowKept, AChaptersTextAndASectionsAreBackedUpAndRestoredTogether)
{
    require_hands();
    FreshDataFolder data("window_kept_backup");
    const auto run = walk_program(data.path(), after_the_wizard(backup_walk), "backup");
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;
    EXPECT_EQ(report.value("chapterShown", ""), "The harbour slept.");

    const auto chapter = report.value("chapter", "");
    const auto section = report.value("section", "");
    ASSERT_FALSE(chapter.empty());
    ASSERT_FALSE(section.empty());
    const auto chapter_text = stored(data.path(), chapter);
    const auto section_text = stored(data.path(), section);
    EXPECT_TRUE(holds(chapter_text, "The harbour slept.") && !holds(chapter_text, "bells")) << chapter_text;
    EXPECT_TRUE(holds(section_text, "The quay was quiet.") && !holds(section_text, "gull")) << section_text;

    // The backup file holds the chapter's text under its heading.
    const auto books = cli(data.path(), "get_books");
    ASSERT_EQ(books.size(), 1u) << books.dump();
    std::string manual;
    for (const auto& entry : cli(data.path(), "get_backup_list", {{"bookId", books[0].value("id", "")}}))
        if (entry.value("trigger", "") == "manual")
            manual = entry.value("file_path", "");
    ASSERT_FALSE(manual.empty());
    const auto file = file_text(manual);
    const auto heading = file.find("\n### ");
    const auto scene = file.find("\n#### ");
    ASSERT_NE(heading, std::string::npos) << file;
    ASSERT_NE(scene, std::string::npos) << file;
    const auto under_chapter = file.substr(heading, scene - heading);
    EXPECT_TRUE(holds(under_chapter, "The harbour slept.")) << file;
}
