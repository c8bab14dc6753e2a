// lock_guard.cpp - the rule of every command, and the checks they call for.
//
// A rule says whether the command is served while the application is locked, and
// where in its arguments the books it reaches are named: a book id, a node id, a lore
// item id, a list of nodes or lore items, the book id of an export payload, or a file
// path. An argument that is missing or of another type names no book here; the body
// then refuses the call as it refuses any such argument. The books a call names are
// looked up in one statement per kind of id, and only books with a password that was
// not given in this run count.
#include "folvane/commands/security/lock_guard.hpp"

#include "platform/sql/pool.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>

namespace folvane::commands::security {

namespace {

namespace fs = std::filesystem;

enum class WhileAppLocked : bool { Refused, Served };

enum class Names {
    Nothing,
    Book,    // a book id
    Node,    // a node id: the node's book
    Lore,    // a lore item id: the item's book
    Nodes,   // a list of {"id": node id, ...}
    Lores,   // a list of [lore item id, position]
    Payload, // an export payload's "book_id"
    File,    // a path, which must not lie among a locked book's backups
};

struct Reach {
    Names names = Names::Nothing;
    std::string_view key;
};

struct LockRule {
    std::string_view command;
    WhileAppLocked app = WhileAppLocked::Refused;
    Reach first;
    Reach second;
};

constexpr auto served = WhileAppLocked::Served;
constexpr Reach none{};
constexpr Reach book(std::string_view key) { return {Names::Book, key}; }
constexpr Reach node(std::string_view key) { return {Names::Node, key}; }
constexpr Reach lore(std::string_view key) { return {Names::Lore, key}; }
constexpr Reach file(std::string_view key) { return {Names::File, key}; }

// In name order. Served while the application is locked: what the lock screen and the
// menu's labels need, and nothing that reads the writer's data.
constexpr LockRule lock_rules[] = {
    {"add_front_matter_node", {}, book("bookId")},
    {"add_node", {}, book("bookId"), node("parentId")},
    {"chat_claude"},
    {"chat_gemini"},
    {"chat_ollama"},
    {"chat_openai"},
    {"check_pandoc"},
    {"clear_cover_image", {}, book("bookId")},
    {"clear_section_content", {}, node("nodeId")},
    {"confirm_import"},
    {"convert_and_move_node", {}, node("id"), node("newParentId")},
    {"create_backup", {}, book("bookId")},
    {"create_book"},
    {"create_book_from_template"},
    {"create_journal_book"},
    {"delete_book", {}, book("id")},
    {"delete_book_permanent", {}, book("id")},
    {"delete_lore_item", {}, lore("id")},
    {"delete_node", {}, node("id")},
    {"duplicate_book", {}, book("id")},
    {"duplicate_node", {}, node("id")},
    {"empty_all_old_trash"},
    {"empty_old_book_trash"},
    {"empty_old_trash", {}, book("bookId")},
    {"ensure_journal_today", {}, book("bookId")},
    {"export_book", {}, book("bookId")},
    {"export_chapter", {}, node("chapterId")},
    {"export_document", {}, {Names::Payload, "payload"}},
    {"export_full_book", {}, book("bookId")},
    {"export_with_preset", {}, book("bookId")},
    {"fetch_changelog", served},
    {"get_analytics_enabled"},
    {"get_app_lock_status", served},
    {"get_backup_list", {}, book("bookId")},
    {"get_book"}, // a locked book's texts are left out
    {"get_book_lock_status"},
    {"get_book_position", {}, book("bookId")},
    {"get_book_word_count"},
    {"get_books"}, // a locked book's texts are left out
    {"get_content", {}, node("nodeId")},
    {"get_default_backup_path"},
    {"get_export_log_path"},
    {"get_export_presets"},
    {"get_last_opened_book"}, // a locked book's section title is left out
    {"get_lore_items", {}, book("bookId")},
    {"get_nodes", {}, book("bookId")},
    {"get_os_language", served},
    {"get_print_data"},
    {"get_readable_path"},
    {"get_setting"},
    {"get_streak"},
    {"get_today_sessions_summary", {}, book("bookId")},
    {"get_today_words"},
    {"get_trash", {}, book("bookId")},
    {"get_trashed_books"},
    {"get_web_service_url", served}, // a build setting, nothing of the writer's
    {"import_section_content", {}, file("filePath")},
    {"is_db_ready", served},
    {"list_drafts"}, // node ids only: each draft is served by put_back_draft
    {"list_ollama_models"},
    {"list_templates"},
    {"log_writing_session", {}, book("bookId")},
    {"move_node", {}, node("id"), node("newParentId")},
    {"open_backup_folder", {}, book("bookId")},
    {"open_containing_folder", {}, file("path")},
    {"open_export_folder"},
    {"permanent_delete_node", {}, node("id")},
    {"persist_cursor_state"},
    {"preview_import", {}, file("filePath")},
    {"print_section"},
    {"put_back_draft", {}, node("nodeId")},
    {"read_file_as_base64", {}, file("path")},
    {"read_provider_key"},
    {"refresh_recent_books"},
    {"remove_provider_key"},
    {"rename_node", {}, node("id")},
    {"restore_book"}, // undoes a move to the trash, and shows nothing
    {"restore_from_backup", {}, book("bookId")},
    {"restore_node", {}, node("id")},
    {"save_asset", {}, book("bookId"), file("sourcePath")},
    {"save_book_settings", {}, book("id")},
    {"save_content", {}, node("nodeId")},
    {"save_cover_image", {}, book("bookId"), file("path")},
    {"save_cover_text", {}, book("bookId")},
    {"save_draft", {}, node("nodeId")},
    {"save_setting"},
    {"search_book", {}, book("bookId")},
    {"seed_demo_book"},
    {"set_analytics_enabled"},
    {"set_app_password"},
    {"set_book_password"}, // asks for the current password itself
    {"set_collapsed", {}, node("id")},
    {"set_menu_checkbox", served},
    {"set_menu_locale", served},
    {"set_node_positions", {}, {Names::Nodes, "positions"}},
    {"test_ai_connection"},
    {"touch_book", {}, book("id")},
    {"track_event"},
    {"update_cursor_state", {}, book("bookId"), node("nodeId")},
    {"update_lore_positions", {}, {Names::Lores, "positions"}},
    {"update_master_context", {}, book("id")},
    {"update_node_subtype", {}, node("id")},
    {"upsert_lore_item", {}, book("bookId"), lore("id")},
    {"validate_backup_path"},
    {"verify_app_password", served},
    {"verify_book_password"},
    {"write_provider_key"},
};

static_assert(std::ranges::is_sorted(lock_rules, {}, &LockRule::command), "lock rules out of name order");

const LockRule* rule_of(std::string_view command)
{
    auto it = std::ranges::lower_bound(lock_rules, command, {}, &LockRule::command);
    return it != std::end(lock_rules) && it->command == command ? &*it : nullptr;
}

// The ids a call names, by the table they are looked up in, as JSON lists to bind.
struct Named {
    lib::Json books = lib::Json::array();
    lib::Json nodes = lib::Json::array();
    lib::Json lores = lib::Json::array();
    std::vector<std::string> files;
};

const lib::Json* member(const lib::Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void add_text(lib::Json& list, const lib::Json* value)
{
    if (value && value->is_string())
        list.push_back(*value);
}

void collect(const lib::Json& args, const Reach& reach, Named& named)
{
    const lib::Json* value = member(args, reach.key);
    if (!value)
        return;
    switch (reach.names) {
    case Names::Nothing:
        break;
    case Names::Book:
        add_text(named.books, value);
        break;
    case Names::Node:
        add_text(named.nodes, value);
        break;
    case Names::Lore:
        add_text(named.lores, value);
        break;
    case Names::Nodes:
        if (value->is_array())
            for (const auto& entry : *value)
                add_text(named.nodes, member(entry, "id"));
        break;
    case Names::Lores:
        if (value->is_array())
            for (const auto& entry : *value)
                if (entry.is_array() && !entry.empty())
                    add_text(named.lores, &entry[0]);
        break;
    case Names::Payload:
        add_text(named.books, member(*value, "book_id"));
        break;
    case Names::File:
        if (value->is_string())
            named.files.push_back(value->get<std::string>());
        break;
    }
}

using Refusal = std::expected<std::optional<std::string>, std::string>;

constexpr std::string_view app_password_set = "SELECT 1 AS set_ FROM settings WHERE key = 'app_lock_hash' AND value != ''";

constexpr std::string_view has_password = "b.lock_hash IS NOT NULL AND b.lock_hash != ''";

// The statements that find the books with a password among those that ids of one kind
// name: for a list bound as JSON, and for a single id bound as it is (no table of ids to
// build, no duplicates to drop). Each has a form with the application's password read
// in it: its row first (app 1), then the books (app 0).
struct BooksNamed {
    std::string many;
    std::string one;
    std::string many_app;
    std::string one_app;
};

// `body` selects the book's id and title and ends with the column of the ids.
BooksNamed books_named(const std::string& body, bool distinct)
{
    const auto with_app = [](const std::string& books) {
        return "SELECT 1 AS app, NULL AS id, NULL AS title FROM (" + std::string(app_password_set)
            + ") UNION ALL SELECT * FROM (SELECT 0 AS app, id, title FROM (" + books + "))";
    };
    const auto where = " AND " + std::string(has_password);
    BooksNamed named;
    named.many = std::string(distinct ? "SELECT DISTINCT " : "SELECT ") + body
        + " IN (SELECT value FROM json_each(?))" + where;
    named.one = "SELECT " + body + " = ?" + where;
    named.many_app = with_app(named.many);
    named.one_app = with_app(named.one);
    return named;
}

// The statements of each kind of id, made at the first call that names an id, not when
// the program starts.
struct LockQueries {
    BooksNamed books;
    BooksNamed nodes;
    BooksNamed lores;
};

const LockQueries& lock_queries()
{
    static const LockQueries queries{
        .books = books_named("b.id, b.title FROM books b WHERE b.id", false),
        .nodes = books_named("b.id, b.title FROM nodes n JOIN books b ON b.id = n.book_id WHERE n.id", true),
        .lores = books_named("b.id, b.title FROM lore_items l JOIN books b ON b.id = l.book_id WHERE l.id", true),
    };
    return queries;
}

// The first locked book among those that `ids` name (a JSON list of texts). With
// `with_app`, the application's password is read with the books, and its lock decides
// before theirs.
[[nodiscard]] Refusal first_locked(const platform::sql::Pool& pool, const lib::LockoutState& state,
                                   const BooksNamed& query, const lib::Json& ids, bool with_app = false)
{
    if (ids.empty())
        return std::nullopt;
    const bool one = ids.size() == 1;
    const std::string& sql = one ? (with_app ? query.one_app : query.one) : (with_app ? query.many_app : query.many);
    auto rows = pool.fetch_all(sql, {one ? ids[0].get<std::string>() : ids.dump()});
    if (!rows)
        return std::unexpected(rows.error().text());
    const auto app_row = [](const platform::sql::Row& row) { return row.get<std::int64_t>("app").value_or(0) != 0; };
    if (with_app && std::ranges::any_of(*rows, app_row))
        return std::string(app_locked_text);
    for (const auto& row : *rows) {
        if (with_app && app_row(row))
            continue;
        auto id = row.get<std::string>("id").value_or(std::string());
        if (!state.book_unlocked(id))
            return book_locked_text(row.get<std::string>("title").value_or(std::string()));
    }
    return std::nullopt;
}

const std::string backups_sql = "SELECT b.id, b.title, g.file_path FROM backup_log g JOIN books b ON b.id = g.book_id "
                                "WHERE "
    + std::string(has_password);

// Whether `inner` is `outer` or lies below it, component by component.
bool lies_in(const fs::path& inner, const fs::path& outer)
{
    auto [o, i] = std::ranges::mismatch(outer, inner);
    return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

fs::path resolved(const fs::path& path)
{
    std::error_code ec;
    auto out = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path.lexically_normal() : out;
}

// A file among the backups of a locked book: in its folder of the data folder's
// backups, or at or below a backup it logged (in a backup folder of the writer's).
[[nodiscard]] Refusal locked_backup(const platform::sql::Pool& pool, const lib::LockoutState& state, const fs::path& data_dir,
                      const std::vector<std::string>& files)
{
    if (files.empty())
        return std::nullopt;
    auto rows = pool.fetch_all(backups_sql);
    if (!rows)
        return std::unexpected(rows.error().text());
    lib::Json folders = lib::Json::array(); // the data folder's backups are named by book id
    const auto backups = resolved(data_dir / "backups");
    for (const auto& text : files) {
        const auto path = resolved(text);
        for (const auto& row : *rows) {
            const auto id = row.get<std::string>("id").value_or(std::string());
            const auto logged = row.get<std::string>("file_path").value_or(std::string());
            if (!logged.empty() && lies_in(path, resolved(logged)) && !state.book_unlocked(id))
                return book_locked_text(row.get<std::string>("title").value_or(std::string()));
        }
        if (!data_dir.empty() && lies_in(path, backups) && path != backups) {
            const auto rest = path.lexically_relative(backups);
            if (!rest.empty() && *rest.begin() != "..")
                folders.push_back(rest.begin()->string());
        }
    }
    return first_locked(pool, state, lock_queries().books, folders);
}

// The refusal of a call while the database is open, else nothing. The application's
// password is read with the first kind of id the call names, in one statement; alone
// when it names none.
[[nodiscard]] Refusal refusal(const LockRule& rule, const lib::Json& args, const platform::sql::Pool& pool,
                const lib::LockoutState& state, const fs::path& data_dir)
{
    bool app_unchecked = rule.app == WhileAppLocked::Refused && !state.app_unlocked();
    Named named;
    collect(args, rule.first, named);
    collect(args, rule.second, named);
    for (const auto& [query, ids] : {std::pair{&LockQueries::books, &named.books},
                                     std::pair{&LockQueries::nodes, &named.nodes},
                                     std::pair{&LockQueries::lores, &named.lores}}) {
        if (ids->empty())
            continue;
        auto found = first_locked(pool, state, lock_queries().*query, *ids, app_unchecked);
        app_unchecked = false;
        if (!found || *found)
            return found;
    }
    if (app_unchecked) {
        auto locked = app_locked(pool, state);
        if (!locked)
            return std::unexpected(locked.error());
        if (*locked)
            return std::string(app_locked_text);
    }
    return locked_backup(pool, state, data_dir, named.files);
}

} // namespace

std::string book_locked_text(std::string_view title)
{
    return "The book \"" + std::string(title) + "\" is locked: enter its password to open it";
}

bool has_lock_rule(std::string_view command) { return rule_of(command) != nullptr; }

std::expected<bool, std::string> app_locked(const platform::sql::Pool& pool, const lib::LockoutState& state)
{
    if (state.app_unlocked())
        return false;
    auto row = pool.fetch_optional(app_password_set);
    if (!row)
        return std::unexpected(row.error().text());
    return row->has_value();
}

std::optional<std::string> refuse_while_locked(const lib::CommandSpec& spec, const lib::Json& args,
                                               const platform::shell::AppHandle& app)
{
    static const LockRule unknown{};
    const LockRule* rule = rule_of(spec.name);
    if (!rule)
        rule = &unknown; // refused while the application is locked
    if (rule->app == WhileAppLocked::Served && rule->first.names == Names::Nothing)
        return std::nullopt;
    auto state = app.try_state<lib::AppState>();
    auto lockout = app.try_state<lib::LockoutState>();
    if (!state || !lockout)
        return std::string(lib::database_not_initialized);
    auto pool = state->pool();
    if (!pool)
        return std::string(lib::database_not_initialized);
    auto refused = refusal(*rule, args, **pool, *lockout, app.paths().data_dir);
    if (!refused)
        return std::move(refused.error());
    return std::move(*refused);
}

} // namespace folvane::commands::security
