/*
 * Checks the menu bar on two levels. The AppMenu tests call build_app_menu directly and inspect
 * the returned tree, with no shell and no shared state. The MenuEvents tests each construct a
 * MenuApp, which installs the menu in a headless shell, starts its loop on a second thread and
 * unlocks the bar before the test body begins. From there a choice is posted to the loop, a
 * command goes through invoke, and the outcome is read from the shell's current menu or its list
 * of emitted events.
 */
#include "folvane/menu/app_menu.hpp"
#include "platform/shell/headless_shell.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <thread>

using namespace folvane::menu;
using platform::shell::MenuBar;
using platform::shell::MenuItem;
using namespace std::chrono_literals;

namespace {

// One line an entry: "id|accelerator" with "-" for separators, "<std>" for standard
// entries, "[x]"/"[ ]" before check items, "!" before disabled items, "{" "}" around
// submenus.
void flatten(const std::vector<MenuItem>& items, std::vector<std::string>& out)
{
    // The walk is depth first, so a submenu's "}" comes before its next sibling. With no recent
    // books, Open Recent gives "{file.open_recent", "!file.open_recent_empty", "}".
    for (const auto& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            out.push_back("-");
            break;
        case MenuItem::Kind::Standard:
            out.push_back("<std>");
            break;
        case MenuItem::Kind::Submenu:
            out.push_back("{" + item.id);
            flatten(item.children, out);
            out.push_back("}");
            break;
        case MenuItem::Kind::Check:
            // Only plain items carry the "!" mark; for a check item the line shows the checked
            // state alone.
            out.push_back((item.checked ? "[x]" : "[ ]") + item.id);
            break;
        case MenuItem::Kind::Item:
            // The parentheses around both choices are needed, because + binds tighter than ?: and
            // the id would otherwise join only one branch. An enabled new_book gives
            // "new_book|CmdOrCtrl+N"; an item without an accelerator ends after its id.
            out.push_back((item.enabled ? "" : "!") + item.id + (item.accelerator ? "|" + *item.accelerator : ""));
            break;
        }
    }
}

std::vector<std::string> lines(const MenuBar& bar)
{
    std::vector<std::string> out;
    flatten(bar.menus, out);
    return out;
}

} // namespace

TEST(AppMenu, EntriesInOrderWithAccelerators)
{
    // The list is compared whole, so an added, missing or moved entry fails the test, separators
    // included. It holds the bar for an empty recent list, hence the disabled placeholder under
    // file.open_recent.
    std::vector<std::string> expected = {
        "{file_menu_title", "new_book|CmdOrCtrl+N", "file.open|CmdOrCtrl+O", "{file.open_recent",
        "!file.open_recent_empty", "}", "-", "file.save|CmdOrCtrl+S", "file.save_as|CmdOrCtrl+Shift+S", "-",
        "{file.export", "file.export.kdp", "file.export.ingramspark", "file.export.apple_books", "-",
        "file.export.docx", "file.export.pdf", "file.export.epub", "file.export.rtf", "file.export.html",
        "file.export.md", "}", "-", "about", "-", "quit|CmdOrCtrl+Q", "-", "file.close|CmdOrCtrl+W", "}",
        "{edit_menu_title", "edit.undo|CmdOrCtrl+Z", "edit.redo|CmdOrCtrl+Shift+Z", "-", "<std>", "<std>", "<std>",
        "edit.paste_match_style|CmdOrCtrl+Shift+V", "<std>", "-", "edit.find|CmdOrCtrl+F",
        "edit.find_replace|CmdOrCtrl+H", "}",
        "{format_menu_title", "format.bold|CmdOrCtrl+B", "format.italic|CmdOrCtrl+I",
        "format.underline|CmdOrCtrl+U", "-", "format.heading_1", "format.heading_2", "format.heading_3",
        "format.body_text", "-", "[ ]format.drop_caps", "format.paragraph_settings", "}",
        "{insert_menu_title", "insert.toc", "{insert.front_matter_page", "insert.front_matter.title_page",
        "insert.front_matter.copyright", "insert.front_matter.dedication", "insert.front_matter.epigraph",
        "insert.front_matter.foreword", "insert.front_matter.preface", "}", "-", "insert.image",
        "insert.page_break|CmdOrCtrl+Return", "}",
        "{view_menu_title", "[ ]view.typewriter_mode", "[x]view.focus_mode", "-", "[ ]view.toggle_sidebar", "-",
        "view.zoom_in|CmdOrCtrl+Plus", "view.zoom_out|CmdOrCtrl+-", "view.actual_size|CmdOrCtrl+0", "}",
        "{book_menu_title", "book.chapters", "book.lorebook", "book.story_timeline", "-", "book.settings", "}",
        "{help_menu_title", "help.shortcuts|CmdOrCtrl+/", "help.documentation", "-", "help.report_issue", "}",
    };
    // Only focus_mode is set, so view.focus_mode is the single "[x]" while the other check items
    // must start as "[ ]".
    EXPECT_EQ(lines(build_app_menu(default_menu_labels(), {.focus_mode = true}, {})), expected);
}

TEST(AppMenu, EveryAcceleratorMapsToTheToolkit)
{
    std::vector<std::string> all;
    auto bar = build_app_menu({}, {}, {});
    // The type is spelled out as std::function because a lambda held in an auto variable cannot
    // name itself in its own initializer. It captures by reference and is called only while walk
    // is alive.
    std::function<void(const std::vector<MenuItem>&)> walk = [&](const auto& items) {
        for (const auto& item : items) {
            if (item.accelerator)
                EXPECT_TRUE(platform::shell::accelerator_to_gtk(*item.accelerator)) << *item.accelerator;
            walk(item.children);
        }
    };
    walk(bar.menus);
}

// The native menu takes its accelerators before the page sees the key: a key the editor
// page answers itself must not be one of them, and no two items may share one.
TEST(AppMenu, AcceleratorsAreUniqueAndLeaveThePageItsOwnKeys)
{
    // Collects each accelerator in the bar, at whatever depth. insert reports false in .second
    // when the text is already there, which is how a duplicate shows.
    std::set<std::string> seen;
    auto bar = build_app_menu({}, {}, {});
    std::function<void(const std::vector<MenuItem>&)> walk = [&](const auto& items) {
        for (const auto& item : items) {
            if (item.accelerator)
                EXPECT_TRUE(seen.insert(*item.accelerator).second) << *item.accelerator << " twice";
            walk(item.children);
        }
    };
    walk(bar.menus);
    // Must come after the walk, which fills the set. The match is on exact text, so a page key has
    // to be written with its modifiers in the same order as the menu writes them.
    for (const char* page_key : {"CmdOrCtrl+Shift+F", "CmdOrCtrl+Shift+Space", "CmdOrCtrl+G", "CmdOrCtrl+Shift+G"})
        EXPECT_FALSE(seen.contains(page_key)) << page_key << " belongs to the editor page";
    EXPECT_EQ(bar.find("edit.find_replace")->accelerator, "CmdOrCtrl+H");
}

TEST(AppMenu, DefaultLabels)
{
    const auto& labels = default_menu_labels();
    // An exact count: adding or removing a default label means changing this number, and perhaps
    // the ellipsis count below.
    EXPECT_EQ(labels.size(), 63u);
    // Counts labels ending in the single character U+2026; three full stops in a row would not be
    // counted.
    int ellipses = 0;
    for (const auto& [key, label] : labels)
        ellipses += label.ends_with("\u2026");
    EXPECT_EQ(ellipses, 7);
    EXPECT_EQ(labels.at("about"), "About Folvane");
    EXPECT_EQ(labels.at("quit"), "Quit Folvane");
    // The three heading items make the editor's second to fourth levels, and say so.
    EXPECT_EQ(labels.at("format.heading_1"), "Heading 2");
    EXPECT_EQ(labels.at("format.heading_3"), "Heading 4");
    // Every key the menu bar uses has a default, so no label falls back to its key.
    auto bar = build_app_menu({}, {}, {});
    std::function<void(const std::vector<MenuItem>&)> walk = [&](const auto& items) {
        for (const auto& item : items) {
            // An entry with an empty id has no key to compare. For the others, a label equal to
            // the id would show that the lookup found no text, since menu_label returns an unknown
            // key unchanged.
            if (!item.id.empty())
                EXPECT_NE(item.label, item.id);
            walk(item.children);
        }
    };
    walk(bar.menus);
}

TEST(AppMenu, PartialLabelMapFallsBackToDefaults)
{
    // Four cases in one map: a translated label, an empty label that must stay empty instead of
    // falling back, a key no entry uses, and a key equal to a book id, which must not replace that
    // book's title.
    MenuLabels labels = {{"file.save", "Sichern"}, {"file.close", ""}, {"unused.key", "x"}, {"b1", "not a title"}};
    std::vector<RecentBook> recent = {{"b1", "Dune"}, {"b2", ""}};
    auto bar = build_app_menu(labels, {}, recent);
    EXPECT_EQ(bar.find("file.save")->label, "Sichern");
    EXPECT_EQ(bar.find("file.close")->label, "");
    EXPECT_EQ(bar.find("file.save_as")->label, "Save As\u2026");
    EXPECT_EQ(bar.find("file.open_recent.b1")->label, "Dune");
    // A book's title is shown as given, even when empty; neither the id nor a default takes its
    // place.
    EXPECT_EQ(bar.find("file.open_recent.b2")->label, "");
    EXPECT_EQ(menu_label(labels, "no.such.key"), "no.such.key");
}

TEST(AppMenu, OpenRecentListsTheBooksGiven)
{
    // Zero takes the placeholder path, one is the smallest real list, and nine shows that a list
    // of that length is not cut.
    for (std::size_t n : {0u, 1u, 9u}) {
        std::vector<RecentBook> recent;
        for (std::size_t i = 0; i < n; ++i)
            recent.push_back({"id" + std::to_string(i), "Book " + std::to_string(i)});
        auto bar = build_app_menu({}, {}, recent);
        const auto& items = bar.find("file.open_recent")->children;
        if (n == 0) {
            // ASSERT rather than EXPECT, because the next checks read items[0] and must not run on
            // an empty list.
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0].label, "No Recent Books");
            EXPECT_FALSE(items[0].enabled);
            continue;
        }
        ASSERT_EQ(items.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            // The entry id is the fixed prefix plus the book's id, so "id0" becomes
            // "file.open_recent.id0". List order is kept.
            EXPECT_EQ(items[i].id, "file.open_recent.id" + std::to_string(i));
            EXPECT_TRUE(items[i].enabled);
        }
    }
}

// While the application is locked, only Quit, the zoom and the standard editing entries
// (for the password field) can be chosen, and no book is named.
TEST(AppMenu, ALockedBarOffersOnlyWhatTheLockScreenNeeds)
{
    const std::vector<RecentBook> recent = {{"b1", "Dune"}};
    // The last argument locks the bar. A recent book is passed on purpose, to prove that it is
    // left out.
    const auto bar = build_app_menu({}, {.focus_mode = true}, recent, true);
    std::vector<std::string> enabled;
    std::function<void(const std::vector<MenuItem>&)> walk = [&](const auto& items) {
        for (const auto& item : items) {
            // Submenu headings count as entries here, so the File, Edit and View headings must
            // stay enabled for their contents to be reached. Separators are skipped whatever their
            // flag.
            if (item.enabled && item.kind != MenuItem::Kind::Separator)
                enabled.push_back(item.kind == MenuItem::Kind::Standard ? "<std>" : item.id);
            walk(item.children);
        }
    };
    walk(bar.menus);
    EXPECT_EQ(enabled, (std::vector<std::string>{"file_menu_title", "quit", "edit_menu_title", "<std>", "<std>", "<std>",
                                                 "<std>", "view_menu_title", "view.zoom_in", "view.zoom_out",
                                                 "view.actual_size"}));
    // The placeholder stands where the book would be, and its absence from the enabled list above
    // shows that it is disabled.
    EXPECT_EQ(bar.find("file.open_recent.b1"), nullptr);
    EXPECT_NE(bar.find("file.open_recent_empty"), nullptr);
}

// --- through the shell ---

namespace {

// Fixture that owns a running shell and its loop thread. The thread captures this, so the object
// must stay in place until the loop has been joined.
struct MenuApp {
    MenuApp()
    {
        platform::shell::AppContext ctx;
        ctx.identifier = "org.example.menu";
        ctx.windows.push_back({.label = "main"});
        platform::shell::Builder b;
        b.setup([](platform::shell::AppHandle& app) { return install_app_menu(app); });
        // Finds the command by name in commands() and answers with either its value or its error.
        // Returning false tells the shell that no command of that name exists here.
        b.invoke_handler([this](platform::shell::Invoke& call, const platform::shell::AppHandle& app) {
            for (const auto& spec : commands())
                if (spec.name == call.command) {
                    folvane::lib::CommandCall c(spec.name, call.args, app);
                    auto r = spec.body(c);
                    r ? call.responder.resolve(r->value) : call.responder.reject(r.error());
                    return true;
                }
            return false;
        });
        shell = platform::shell::HeadlessShell::create(ctx, std::move(b), {.data_dir = "/nonexistent"});
        // shell must be assigned before this line, because the new thread reads it through this.
        loop = std::thread([this] { (void)shell->run({}); });
        // The menu is read next, so the loop has to be serving first. EXPECT is used because
        // gtest's ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_TRUE(shell->wait_until_serving(5s));
        // The bar starts locked; the lock status read opens it where no password is set.
        EXPECT_TRUE(shell->menu()->find("file.save") && !shell->menu()->find("file.save")->enabled);
        apply_menu_lock(shell->handle(), false);
    }
    ~MenuApp()
    {
        // A test may already have ended and joined the loop, so this step is conditional.
        // Otherwise the loop must be ended before the join, which would wait forever, and
        // destroying a joinable std::thread terminates the program.
        if (loop.joinable()) {
            shell->handle().end_process(0);
            loop.join();
        }
        shell->runtime().shutdown();
    }
    auto call(std::string cmd, platform::shell::Json args) { return shell->invoke("main", cmd, args).get(); }
    void choose(std::string id)
    {
        // id is captured by value because the lambda runs later, on the loop. The "sync" reply is
        // waited for and dropped: it only holds the test back before emitted() is read.
        shell->handle().run_on_main([this, id] { shell->handle_menu_event(id); });
        call("sync", {});
    }
    std::shared_ptr<platform::shell::HeadlessShell> shell;
    std::thread loop;
};

} // namespace

TEST(MenuEvents, ChoicesBecomeMenuActionsAndQuitClosesTheWindow)
{
    MenuApp app;
    ASSERT_TRUE(app.shell->menu());
    app.choose("file.save");
    app.choose("file.open_recent.b42");
    auto emitted = app.shell->emitted();
    // One event for each choice, with the full menu id as payload.
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[0].event, "menu-action");
    EXPECT_EQ(emitted[0].payload, "file.save");
    EXPECT_EQ(emitted[1].payload, "file.open_recent.b42");
    // Quit closes the only window, which ends the loop.
    app.shell->handle().run_on_main([&] { app.shell->handle_menu_event("quit"); });
    // Waits for the loop to end by itself, and leaves the thread unjoinable so that the destructor
    // skips its own ending step.
    app.loop.join();
    EXPECT_EQ(app.shell->find_window("main"), nullptr);
    // Still two: quit is handled without sending the page a menu action.
    EXPECT_EQ(app.shell->emitted().size(), 2u);
}

TEST(MenuEvents, ALockedApplicationSendsThePageNoChoiceButItsOwn)
{
    MenuApp app;
    ASSERT_TRUE(rebuild_recent_menu(app.shell->handle(), {{"b1", "First"}}));
    apply_menu_lock(app.shell->handle(), true);
    EXPECT_FALSE(app.shell->menu()->find("file.export.pdf")->enabled);
    EXPECT_EQ(app.shell->menu()->find("file.open_recent.b1"), nullptr);
    // handle_menu_event is called directly, so a disabled or absent entry still reaches the
    // handler, which must refuse it. Of these four ids only view.zoom_in is enabled in a locked
    // bar.
    for (const char* id : {"file.export.pdf", "file.open_recent.b1", "new_book", "view.zoom_in"})
        app.choose(id);
    auto emitted = app.shell->emitted();
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].payload, "view.zoom_in");
    // Unlocked, the bar names the recent books again.
    apply_menu_lock(app.shell->handle(), false);
    EXPECT_TRUE(app.shell->menu()->find("file.export.pdf")->enabled);
    // No new list was passed after unlocking, so the recent books must have been kept while the
    // lock hid them.
    EXPECT_EQ(app.shell->menu()->find("file.open_recent.b1")->label, "First");
}

TEST(MenuEvents, ChecksSurviveRebuildsButDropCapsDoesNot)
{
    MenuApp app;
    using platform::shell::Json;
    EXPECT_TRUE(app.call("set_menu_checkbox", {{"id", "view.focus_mode"}, {"checked", true}}).ok);
    EXPECT_TRUE(app.call("set_menu_checkbox", {{"id", "format.drop_caps"}, {"checked", true}}).ok);
    EXPECT_TRUE(app.shell->menu()->find("view.focus_mode")->checked);
    EXPECT_TRUE(app.shell->menu()->find("format.drop_caps")->checked);
    // Unknown ids and ordinary items are no check items: refused, nothing changes.
    for (const char* id : {"file.save", "nothing", ""}) {
        // Three refusals with one wording: an item of another kind, an id that is not in the bar,
        // and an empty id, where the message simply ends after the colon and space.
        const auto refused = app.call("set_menu_checkbox", {{"id", id}, {"checked", true}});
        EXPECT_FALSE(refused.ok) << id;
        EXPECT_EQ(refused.payload, Json(std::string("Unknown menu check item: ") + id));
    }
    EXPECT_FALSE(app.shell->menu()->find("file.save")->checked);

    ASSERT_TRUE(app.call("set_menu_locale", {{"labels", {{"file.save", "Speichern"}}}}).ok);
    // Takes a copy, so the checks below all look at the same bar, the one rebuilt for the new
    // labels.
    auto menu = *app.shell->menu();
    EXPECT_EQ(menu.find("file.save")->label, "Speichern");
    EXPECT_TRUE(menu.find("view.focus_mode")->checked);
    // The rebuild restores focus_mode from kept state but puts drop_caps back to unchecked.
    EXPECT_FALSE(menu.find("format.drop_caps")->checked);
}

TEST(MenuEvents, LocaleAndRecentListKeepEachOther)
{
    MenuApp app;
    ASSERT_TRUE(rebuild_recent_menu(app.shell->handle(), {{"b1", "First"}}));
    ASSERT_TRUE(app.call("set_menu_locale", {{"labels", {{"file.open_recent", "Zuletzt"}}}}).ok);
    EXPECT_EQ(app.shell->menu()->find("file.open_recent.b1")->label, "First");
    // Each rebuild has to reuse what the other one stored: the locale change kept book b1, and
    // this new list must keep the translated heading.
    ASSERT_TRUE(rebuild_recent_menu(app.shell->handle(), {{"b2", "Second"}}));
    EXPECT_EQ(app.shell->menu()->find("file.open_recent")->label, "Zuletzt");
    // An empty map means the English defaults, and is stored as such.
    ASSERT_TRUE(app.call("set_menu_locale", {{"labels", platform::shell::Json::object()}}).ok);
    // The earlier translation is gone, so a new map replaces the stored one and is not merged into
    // it.
    EXPECT_EQ(app.shell->menu()->find("file.open_recent")->label, "Open Recent");
}

TEST(MenuEvents, LabelMapMustHoldOnlyStrings)
{
    MenuApp app;
    auto reply = app.call("set_menu_locale", {{"labels", {{"file.save", 3}}}});
    EXPECT_FALSE(reply.ok);
    // The whole text is compared, so the argument name, the command name, the value found and the
    // type expected are all part of the reply.
    EXPECT_EQ(reply.payload,
              "invalid args `labels` for command `set_menu_locale`: invalid type: integer `3`, expected a string");
}
