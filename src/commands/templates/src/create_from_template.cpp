// create_from_template.cpp - create_book_from_template: a new book with a template's
// master context and outline, in one transaction that leaves no trace when it fails.

#include "create_from_template.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/commands/templates.hpp"
#include "folvane/utils/uuid.hpp"

namespace folvane::commands::templates {

namespace {

// Parts, their chapters and the chapters' sections; nothing below a section is visited.
constexpr int outline_levels = 3;

// What the inserts of one run share. It holds references only, so it must not outlive the
// transaction's connection or the caller's strings; the temporary built in
// create_book_from_template lives until insert_level has returned.
struct Creation {
    platform::sql::Connection& db;
    const std::string& book_id;
    const std::string& now;
};

// The node's row, then its guide; the new node's id.
[[nodiscard]] platform::sql::Result<std::string> insert_template_node(const Creation& c, const records::TemplateNode& node,
                                                        const std::optional<std::string>& parent,
                                                        std::int64_t position)
{
    // The id is made here and not left to the database, because the guide's row and the children's
    // parent_id both need it.
    auto id = utils::new_uuid_v4();
    if (auto r = c.db.execute("INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, "
                              "created_at, updated_at, book_id) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
                              {id, node.type, node.title, parent, position, c.now, c.now, c.book_id});
        !r)
        return std::unexpected(r.error());
    if (node.guide) {
        // Guides hold no characters that are special in HTML; they go in as written.
        if (auto r = c.db.execute("INSERT OR REPLACE INTO contents (node_id, content, word_count, updated_at) "
                                  "VALUES (?, ?, 0, ?)",
                                  {id, "<p><em>" + *node.guide + "</em></p>", c.now});
            !r)
            return std::unexpected(r.error());
    }
    // insert_level passes this id on as the parent of the next level.
    return id;
}

// Depth first: a node's row exists before its children name it as parent. The first error ends the
// whole walk and is handed up unchanged through every level.
[[nodiscard]] platform::sql::Result<void> insert_level(const Creation& c, const std::vector<records::TemplateNode>& nodes,
                                         const std::optional<std::string>& parent, int level)
{
    // The counter belongs to one call and so to one list of siblings. Two parts get positions 0
    // and 1, and the chapters of the second part start again at 0.
    std::int64_t position = 0;
    for (const auto& node : nodes) {
        auto id = insert_template_node(c, node, parent, position++);
        if (!id)
            return std::unexpected(id.error());
        // Parts are level 0, chapters 1, sections 2. For a section 2 + 1 < 3 is false, so children
        // it might have are left out without an error.
        if (level + 1 < outline_levels) {
            if (auto below = insert_level(c, node.children, *id, level + 1); !below)
                return below;
        }
    }
    return {};
}

} // namespace

// Arguments are read and checked, and the template is found, before the transaction begins; a bad
// request therefore ends without having written anything.
lib::CommandResult create_book_from_template(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(author, call.arg<std::string>("author"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(cover_color, call.arg<std::string>("coverColor"));
    TRY_ARG(word_goal, call.optional_arg<std::int64_t>("wordGoal"));
    TRY_ARG(daily_word_goal, call.optional_arg<std::int64_t>("dailyWordGoal"));
    TRY_ARG(template_id, call.arg<std::string>("templateId"));
    TRY_CHECK(db::check_book_id(book_id));
    TRY_CHECK(db::check_time(now));
    TRY_CHECK(db::check_word_goal(word_goal));
    TRY_CHECK(db::check_word_goal(daily_word_goal));
    // The lookup gives a record of its own, which stays valid while its context and outline are
    // inserted below.
    auto found = find_builtin_template(template_id);
    if (!found)
        return std::unexpected(found.error());
    TRY_POOL(pool, call);
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    // The book comes first because each node row carries its id. One time serves as both
    // created_at and updated_at, and a goal that was not given is stored as 0.
    TRY_EXEC(tx->execute("INSERT INTO books (id, title, author, created_at, updated_at, word_goal, daily_word_goal, "
                         "cover_color, master_context) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {book_id, title, author, now, now, word_goal.value_or(0), daily_word_goal.value_or(0),
                          cover_color, found->master_context}));
    // No parent at level 0: the parts get a NULL parent_id, which is what marks them as top-level
    // nodes.
    TRY_EXEC(insert_level(Creation{*tx, book_id, now}, found->structure, std::nullopt, 0));
    // Only this makes the rows permanent. Each error above returns before it, so a new step that
    // writes rows belongs above this line.
    TRY_EXEC(tx.commit());
    return db::null_result();
}

} // namespace folvane::commands::templates
