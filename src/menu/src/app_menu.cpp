// app_menu.cpp - the menu bar's labels and entries, its rebuilds for recent books, a new
// language and the lock, and the menu commands of the page.
// While the application is locked, the entries it refuses are disabled and their
// choices dropped.
#include "folvane/menu/app_menu.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/sql/pool.hpp"

#include <nlohmann/json.hpp>

namespace folvane::menu {

using platform::shell::AppHandle;
using platform::shell::MenuBar;
using platform::shell::MenuItem;
using Role = MenuItem::Role;

namespace {

// Views of string literals, which last as long as the program, so a label can be handed out
// without a copy.
struct DefaultLabel {
    std::string_view key;
    std::string_view label;
};

// Sorted by key, for the lookups of every menu bar built without the front-end's labels.
constexpr DefaultLabel default_labels[] = {
    {"about", "About Folvane"},
    {"book.chapters", "Chapters"},
    {"book.lorebook", "Lorebook"},
    {"book.settings", "Book Settings\u2026"},
    {"book.story_timeline", "Story Timeline"},
    {"book_menu_title", "Book"},
    {"edit.find", "Find\u2026"},
    {"edit.find_replace", "Find and Replace\u2026"},
    {"edit.paste_match_style", "Paste and Match Style"},
    {"edit.redo", "Redo"},
    {"edit.undo", "Undo"},
    {"edit_menu_title", "Edit"},
    {"file.close", "Close"},
    {"file.export", "Export"},
    {"file.export.apple_books", "Apple Books (EPUB)"},
    {"file.export.docx", "Export as DOCX"},
    {"file.export.epub", "Export as EPUB"},
    {"file.export.html", "Export as HTML"},
    {"file.export.ingramspark", "IngramSpark"},
    {"file.export.kdp", "KDP (Paperback)"},
    {"file.export.md", "Export as Markdown"},
    {"file.export.pdf", "Export as PDF"},
    {"file.export.rtf", "Export as RTF"},
    {"file.open", "Open\u2026"},
    {"file.open_recent", "Open Recent"},
    {"file.open_recent_empty", "No Recent Books"},
    {"file.save", "Save"},
    {"file.save_as", "Save As\u2026"},
    {"file_menu_title", "File"},
    {"format.body_text", "Body Text"},
    {"format.bold", "Bold"},
    {"format.drop_caps", "Drop Caps"},
    // The menu's three heading levels are the editor's second to fourth, as its toolbar
    // names them: the first level is the title of the chapter or section.
    {"format.heading_1", "Heading 2"},
    {"format.heading_2", "Heading 3"},
    {"format.heading_3", "Heading 4"},
    {"format.italic", "Italic"},
    {"format.paragraph_settings", "Paragraph Settings\u2026"},
    {"format.underline", "Underline"},
    {"format_menu_title", "Format"},
    {"help.documentation", "Documentation"},
    {"help.report_issue", "Report an Issue"},
    {"help.shortcuts", "Keyboard Shortcuts"},
    {"help_menu_title", "Help"},
    {"insert.front_matter.copyright", "Copyright"},
    {"insert.front_matter.dedication", "Dedication"},
    {"insert.front_matter.epigraph", "Epigraph"},
    {"insert.front_matter.foreword", "Foreword"},
    {"insert.front_matter.preface", "Preface"},
    {"insert.front_matter.title_page", "Title Page"},
    {"insert.front_matter_page", "Front Matter Page"},
    {"insert.image", "Image\u2026"},
    {"insert.page_break", "Page Break"},
    {"insert.toc", "Table of Contents"},
    {"insert_menu_title", "Insert"},
    {"new_book", "New Book"},
    {"quit", "Quit Folvane"},
    {"view.actual_size", "Actual Size"},
    {"view.focus_mode", "Focus Mode"},
    {"view.toggle_sidebar", "Toggle Sidebar"},
    {"view.typewriter_mode", "Typewriter Mode"},
    {"view.zoom_in", "Zoom In"},
    {"view.zoom_out", "Zoom Out"},
    {"view_menu_title", "View"},
};
// default_label searches by halves, so an entry out of order could be missed; this stops the build
// instead. The order is by character code, where '.' comes before '_': "book.settings" stands
// before "book_menu_title", and "file.export" before the longer keys that begin with it.
static_assert(std::ranges::is_sorted(default_labels, {}, &DefaultLabel::key));

std::optional<std::string_view> default_label(std::string_view key)
{
    const auto it = std::ranges::lower_bound(default_labels, key, {}, &DefaultLabel::key);
    // lower_bound gives the first key not less than the one asked for, which may be another key:
    // "file.open_recent.b1" lands on "file.open_recent_empty". Without the comparison it would get
    // that entry's label.
    if (it == std::end(default_labels) || it->key != key)
        return std::nullopt;
    return it->label;
}

} // namespace

const MenuLabels& default_menu_labels()
{
    // Built on the first call, once even when several threads come together, and kept to the end
    // of the program, so the returned reference stays valid.
    static const MenuLabels labels = [] {
        MenuLabels all;
        for (const auto& [key, label] : default_labels)
            all.emplace(key, label);
        return all;
    }();
    return labels;
}

// A partial map is enough. With only "quit" mapped to "Beenden", "quit" gives that text,
// "file.save" falls back to "Save", and a key known to neither comes back as itself.
std::string menu_label(const MenuLabels& labels, std::string_view key)
{
    // The map's find needs a std::string made from the key; with no labels, as in the first menu
    // bar, that is spared.
    if (!labels.empty())
        if (auto it = labels.find(std::string(key)); it != labels.end())
            return it->second;
    if (auto label = default_label(key))
        return std::string(*label);
    return std::string(key);
}

// Asked in two places: keep_served disables the entries that are not named here, and on_menu_event
// drops their choices. An id added here is therefore both enabled and passed on to the page. The
// standard editing entries are not listed, as keep_served leaves them as they are.
bool served_while_locked(std::string_view id)
{
    return id == "quit" || id == "view.zoom_in" || id == "view.zoom_out" || id == "view.actual_size";
}

namespace {

// Disables what a locked application refuses; a submenu stays enabled while one of its
// entries does.
bool keep_served(MenuItem& item)
{
    // The result says whether the entry can still be chosen, which decides for the submenu around
    // it. Flags are only ever turned off, so an entry that was built disabled stays so.
    switch (item.kind) {
    case MenuItem::Kind::Separator:
        // A separator does not count as an entry in use, or a submenu with all its entries
        // disabled would stay enabled because of its lines.
        return false;
    case MenuItem::Kind::Standard:
        return item.enabled;
    case MenuItem::Kind::Submenu: {
        // The recursive call stands before the "||" on purpose. With the flag first, the first
        // enabled child would end the evaluation, and the children after it would keep their state
        // unchecked.
        bool any = false;
        for (auto& child : item.children)
            any = keep_served(child) || any;
        // Under the lock the nine exports are all disabled, so Export is too. File stays enabled
        // through Quit, Edit through the standard entries and View through the zoom; Format,
        // Insert, Book and Help are disabled as a whole.
        item.enabled = item.enabled && any;
        return item.enabled;
    }
    case MenuItem::Kind::Item:
    case MenuItem::Kind::Check:
        item.enabled = item.enabled && served_while_locked(item.id);
        return item.enabled;
    }
    return false;
}

// The entries of a menu, moved into place: a list in braces would copy each of them, and
// with a submenu all of its entries.
template <class... Items>
std::vector<MenuItem> entries(Items&&... items)
{
    std::vector<MenuItem> list;
    // Room for all entries at once, so none is moved again by a growing list. The fold below adds
    // them from left to right, which makes the order of the arguments the order in the menu.
    list.reserve(sizeof...(items));
    (list.push_back(std::forward<Items>(items)), ...);
    return list;
}

} // namespace

// Works from its arguments alone and touches neither MenuState nor the shell, so a caller can
// build a bar first and record the new values only once it is installed. The lock is applied in
// two parts: the recent books are dropped before any entry is made, and the finished bar is then
// passed through keep_served.
MenuBar build_app_menu(const MenuLabels& labels, const MenuChecks& checks, std::span<const RecentBook> recent,
                       bool locked)
{
    // Disabling the entries would still show the titles; with the list emptied, the placeholder
    // entry takes their place.
    if (locked)
        recent = {};
    // The label is looked up in a statement of its own because the id is moved in the next. Within
    // one call the order of the arguments is not fixed, and the lookup could see an id already
    // moved from. The two helpers below do the same.
    auto item = [&](std::string id, std::optional<std::string> accel = {}) {
        auto label = menu_label(labels, id);
        return MenuItem::item(std::move(id), std::move(label), std::move(accel));
    };
    auto check = [&](std::string id, bool state) {
        auto label = menu_label(labels, id);
        return MenuItem::check(std::move(id), std::move(label), state);
    };
    // Submenus carry their title key as id; the shell never reports a submenu as chosen.
    auto submenu = [&](std::string key, std::vector<MenuItem> children) {
        auto label = menu_label(labels, key);
        return MenuItem::submenu(std::move(key), std::move(label), std::move(children));
    };
    auto sep = MenuItem::separator;

    std::vector<MenuItem> open_recent;
    // The last argument makes the placeholder disabled from the start, locked or not.
    if (recent.empty()) {
        open_recent.push_back(MenuItem::item("file.open_recent_empty", menu_label(labels, "file.open_recent_empty"),
                                             std::nullopt, false));
    }
    // The title is used as it is, without a label lookup. The id carries the book: for "b1" it is
    // "file.open_recent.b1", and since on_menu_event sends nothing but the id, this is how the
    // page learns which book was chosen.
    for (const auto& book : recent)
        open_recent.push_back(MenuItem::item("file.open_recent." + book.id, book.title));

    MenuBar bar;
    // The ids are what the page receives as "menu-action" and also the keys of the labels, so a
    // new entry needs a row in default_labels or it shows its bare id. The id of a new check item
    // also belongs in check_item_ids, or set_menu_checkbox refuses it.
    bar.menus = entries(
        submenu("file_menu_title",
                entries(item("new_book", "CmdOrCtrl+N"), item("file.open", "CmdOrCtrl+O"),
                        submenu("file.open_recent", std::move(open_recent)), sep(), item("file.save", "CmdOrCtrl+S"),
                        item("file.save_as", "CmdOrCtrl+Shift+S"), sep(),
                        submenu("file.export",
                                entries(item("file.export.kdp"), item("file.export.ingramspark"),
                                        item("file.export.apple_books"), sep(), item("file.export.docx"),
                                        item("file.export.pdf"), item("file.export.epub"), item("file.export.rtf"),
                                        item("file.export.html"), item("file.export.md"))),
                        sep(), item("about"), sep(), item("quit", "CmdOrCtrl+Q"), sep(),
                        item("file.close", "CmdOrCtrl+W"))),
        submenu("edit_menu_title",
                entries(item("edit.undo", "CmdOrCtrl+Z"), item("edit.redo", "CmdOrCtrl+Shift+Z"), sep(),
                        MenuItem::standard(Role::Cut), MenuItem::standard(Role::Copy), MenuItem::standard(Role::Paste),
                        item("edit.paste_match_style", "CmdOrCtrl+Shift+V"), MenuItem::standard(Role::SelectAll), sep(),
                        // Ctrl+Shift+F is the editor's focus mode: the native menu would take it first.
                        item("edit.find", "CmdOrCtrl+F"), item("edit.find_replace", "CmdOrCtrl+H"))),
        submenu("format_menu_title",
                entries(item("format.bold", "CmdOrCtrl+B"), item("format.italic", "CmdOrCtrl+I"),
                        item("format.underline", "CmdOrCtrl+U"), sep(), item("format.heading_1"),
                        item("format.heading_2"), item("format.heading_3"), item("format.body_text"), sep(),
                        check("format.drop_caps", false), item("format.paragraph_settings"))),
        submenu("insert_menu_title",
                entries(item("insert.toc"),
                        submenu("insert.front_matter_page",
                                entries(item("insert.front_matter.title_page"), item("insert.front_matter.copyright"),
                                        item("insert.front_matter.dedication"), item("insert.front_matter.epigraph"),
                                        item("insert.front_matter.foreword"), item("insert.front_matter.preface"))),
                        sep(), item("insert.image"), item("insert.page_break", "CmdOrCtrl+Return"))),
        submenu("view_menu_title",
                entries(check("view.typewriter_mode", checks.typewriter_mode),
                        check("view.focus_mode", checks.focus_mode), sep(),
                        check("view.toggle_sidebar", checks.toggle_sidebar), sep(),
                        item("view.zoom_in", "CmdOrCtrl+Plus"), item("view.zoom_out", "CmdOrCtrl+-"),
                        item("view.actual_size", "CmdOrCtrl+0"))),
        submenu("book_menu_title",
                entries(item("book.chapters"), item("book.lorebook"), item("book.story_timeline"), sep(),
                        item("book.settings"))),
        submenu("help_menu_title",
                entries(item("help.shortcuts", "CmdOrCtrl+/"), item("help.documentation"), sep(),
                        item("help.report_issue"))));
    if (locked)
        for (auto& menu : bar.menus)
            keep_served(menu);
    return bar;
}

void MenuState::record_check(std::string_view id, bool checked)
{
    // An id that matches none of the three, such as "format.drop_caps", changes nothing here;
    // build_app_menu makes that item unchecked in every new bar.
    std::lock_guard lock(m_checks_mutex);
    if (id == "view.typewriter_mode")
        m_checks.typewriter_mode = checked;
    else if (id == "view.focus_mode")
        m_checks.focus_mode = checked;
    else if (id == "view.toggle_sidebar")
        m_checks.toggle_sidebar = checked;
}

bool handle_quit_menu_item(const AppHandle& app, std::string_view id)
{
    if (id != "quit")
        return false;
    // The same request as the close button, so the close handling runs as usual.
    if (auto window = app.get_window("main"))
        (void)window->close();
    // True even when there is no window, so that "quit" is never passed on to the page.
    return true;
}

void on_menu_event(const AppHandle& app, std::string_view id)
{
    // Comes before the lock is looked at, so quitting works while the application is locked.
    if (handle_quit_menu_item(app, id))
        return;
    // A choice that reaches the page while the application is locked (an accelerator, a
    // menu of another window) is dropped, as its entry is disabled.
    if (auto state = app.try_state<MenuState>(); state && state->locked() && !served_while_locked(id))
        return;
    // Without a main window the choice is dropped.
    if (auto window = app.get_window("main"))
        (void)window->emit("menu-action", platform::shell::Json(std::string(id)));
}

std::expected<void, std::string> install_app_menu(const AppHandle& app)
{
    // The state comes first, as the handler and the later rebuilds look it up.
    app.manage(std::make_shared<MenuState>());
    // Empty labels give the built-in English ones. The bar is built locked to agree with
    // MenuState, which starts locked too: the first apply_menu_lock(false) is then a change and
    // brings the full bar, while apply_menu_lock(true) has nothing to do.
    auto installed = app.set_app_menu(build_app_menu({}, {}, {}, true));
    if (!installed)
        return installed;
    app.on_menu_event(on_menu_event);
    return {};
}

namespace {

// The pointer is not checked, so the rebuilds and set_menu_checkbox need install_app_menu to have
// run. apply_menu_lock may come without it and asks for the state itself.
MenuState& menu_state(const AppHandle& app) { return *app.try_state<MenuState>(); }

} // namespace

std::expected<void, std::string> rebuild_recent_menu(const AppHandle& app, std::vector<RecentBook> recent)
{
    auto& state = menu_state(app);
    // These are copies, so no lock of MenuState is held while the shell replaces the bar.
    auto labels = state.labels();
    auto checks = state.checks();
    if (auto ok = app.set_app_menu(build_app_menu(labels, checks, recent, state.locked())); !ok)
        return ok;
    // Recorded only after the bar is in place: when that fails, the old list still matches the old
    // bar. While locked, the list is kept although the bar names no book, and the rebuild on
    // unlocking shows it.
    state.set_recent_books(std::move(recent));
    return {};
}

// The new labels replace the old map as a whole and are not merged into it. A key left out goes
// back to its English default, and an empty map brings all the defaults back.
std::expected<void, std::string> apply_menu_locale(const AppHandle& app, MenuLabels labels)
{
    auto& state = menu_state(app);
    auto checks = state.checks();
    auto recent = state.recent_books();
    if (auto ok = app.set_app_menu(build_app_menu(labels, checks, recent, state.locked())); !ok)
        return ok;
    state.set_labels(std::move(labels));
    return {};
}

void apply_menu_lock(const AppHandle& app, bool locked)
{
    auto state = app.try_state<MenuState>();
    // set_locked stores the value and tells whether it differed, so a repeated call with the same
    // value builds nothing. Unlike the labels and recent books, the lock is recorded before the
    // bar is replaced, so on_menu_event goes by it at once, even if the new bar cannot be
    // installed.
    if (!state || !state->set_locked(locked))
        return;
    // A bar that cannot be replaced keeps its entries; the page and the commands are
    // held by the lock all the same.
    (void)app.set_app_menu(build_app_menu(state->labels(), state->checks(), state->recent_books(), locked));
}

namespace {

[[nodiscard]] lib::CommandResult refresh_recent_books(lib::CommandCall& call)
{
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    // Only books that were opened and are not deleted, the latest first and eight at most. The
    // rows keep this order into the menu.
    auto rows = (*pool)->fetch_all("SELECT id, title FROM books WHERE deleted_at IS NULL AND last_opened_at IS NOT NULL "
                                   "ORDER BY last_opened_at DESC LIMIT 8");
    // An error here or from the pool returns before the rebuild, so the menu keeps the list it
    // had.
    if (!rows)
        return std::unexpected(rows.error().text());
    std::vector<RecentBook> recent;
    recent.reserve(rows->size());
    for (const auto& row : *rows)
        recent.push_back(records::recent_book_from_row(row));
    if (auto ok = rebuild_recent_menu(call.app(), std::move(recent)); !ok)
        return std::unexpected(ok.error());
    return lib::Json();
}

// The check items of the menu bar, as build_app_menu makes them.
constexpr std::string_view check_item_ids[] = {"format.drop_caps", "view.typewriter_mode", "view.focus_mode",
                                               "view.toggle_sidebar"};

[[nodiscard]] lib::CommandResult set_menu_checkbox(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(checked, call.arg<bool>("checked"));
    // Refused before anything is changed, so neither the bar nor the recorded checks see an
    // unknown id.
    if (std::ranges::find(check_item_ids, id) == std::end(check_item_ids))
        return std::unexpected("Unknown menu check item: " + id);
    call.app().set_menu_item_checked(id, checked);
    // The line above changes the item in the bar now shown; this keeps the state for the next
    // rebuild, which makes all items anew.
    menu_state(call.app()).record_check(id, checked);
    return lib::Json();
}

[[nodiscard]] lib::CommandResult set_menu_locale(lib::CommandCall& call)
{
    TRY_ARG(labels, call.arg<MenuLabels>("labels"));
    if (auto ok = apply_menu_locale(call.app(), std::move(labels)); !ok)
        return std::unexpected(ok.error());
    return lib::Json();
}

constexpr lib::CommandSpec menu_commands[] = {
    {"refresh_recent_books", lib::RunsOn::Task, refresh_recent_books},
    {"set_menu_checkbox", lib::RunsOn::Task, set_menu_checkbox},
    {"set_menu_locale", lib::RunsOn::Task, set_menu_locale},
};

} // namespace

// The table lives as long as the program, so the span may be kept.
std::span<const lib::CommandSpec> commands() { return menu_commands; }

} // namespace folvane::menu
