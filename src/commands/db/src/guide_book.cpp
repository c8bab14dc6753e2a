// guide_book.cpp - seed_demo_book: the guide book that explains the program, written
// once in one transaction from the embedded section texts.

#include "folvane/commands/db/guide_book.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/write_transaction.hpp"
#include "folvane/utils/time_text.hpp"
#include "folvane/utils/uuid.hpp"

#include "embedded_guide_context.hpp"
#include "embedded_guide_sections.hpp"

#include <array>
#include <cstdint>

namespace folvane::commands::db {

namespace {

// The small demo book of the database's first start; see the header.
constexpr std::string_view migration_demo_book_id = "demo_book";

// One row of the section table: the title goes into the section's node, and the word count is
// stored with its document as it stands. Nothing here counts the words again, so an edit to an
// embedded text needs its number changed by hand.
struct GuideSection {
    std::string_view title;
    std::int64_t words; // as the editor counts the words of the section's text
};

// Holds a count of sections rather than their titles: each chapter takes the next run of the
// section list. The first chapter takes indexes 0 to 2, the second 3 to 5, so moving a section to
// another chapter means changing the counts, the list order or both.
struct GuideChapter {
    std::string_view title;
    std::size_t sections;
};

// The array has room for three chapters, and chapter_count tells how many are in use. In a part
// with two, the third slot is an empty title with zero sections, so loops must stop at
// chapter_count or they would write an untitled chapter. A fourth chapter needs a larger array.
struct GuidePart {
    std::string_view title;
    std::array<GuideChapter, 3> chapters;
    std::size_t chapter_count;
};

// The sections in reading order; their documents are the embedded texts in the same
// order.
constexpr std::array<GuideSection, 25> sections = {{
    {"What makes Folvane different", 166},
    {"The book metaphor", 153},
    {"Your writing stays safe", 162},
    {"Creating a new book", 150},
    {"Building your structure", 142},
    {"Book settings", 141},
    {"Writing mode -- pure focus", 121},
    {"Assist mode -- AI as collaborator", 152},
    {"Challenge mode -- AI as adversary", 147},
    {"Adding your API keys", 165},
    {"Master context -- your book's DNA", 190},
    {"Aggression levels in Challenge mode", 139},
    {"Formatting your text", 139},
    {"Page breaks and page count", 137},
    {"Themes", 127},
    {"The Lorebook panel", 143},
    {"Importing research", 127},
    {"Built-in export formats", 103},
    {"Export with Pandoc", 128},
    {"Backups and version history", 144},
    {"The writing loop", 168},
    {"Using master context effectively", 177},
    {"Working across devices", 148},
    {"Editor shortcuts", 93},
    {"Navigation", 154},
}};

// The counts add up to 6 + 6 + 8 + 5 = 25, the length of the section list.
constexpr std::array<GuidePart, 4> parts = {{
    {"Your First Book", {{{"Welcome to Folvane", 3}, {"Setting Up Your First Book", 3}}}, 2},
    {"Writing with AI", {{{"Three Modes of Writing", 3}, {"Setting Up AI", 3}}}, 2},
    {"Working with Your Manuscript",
     {{{"The Editor", 3}, {"Research and Notes", 2}, {"Exporting Your Work", 3}}},
     3},
    {"Tips for Long-Form Writing", {{{"Workflow Suggestions", 3}, {"Keyboard Shortcuts", 2}}}, 2},
}};

// Compares only the counts. Two documents in swapped order still compile, and each would then be
// stored under the other's title.
static_assert(embedded::guide::all.size() == sections.size(), "one document per guide section");

constexpr std::size_t section_total()
{
    std::size_t total = 0;
    // Visits the chapters just as write_guide does, so the total equals the number of section
    // nodes it inserts.
    for (const auto& part : parts)
        for (std::size_t c = 0; c < part.chapter_count; ++c)
            total += part.chapters[c].sections;
    return total;
}
// This equality keeps next_section inside the section list and gives section_ids an entry for
// every document. With a larger outline write_guide would read past the list; with a smaller one
// it would read past the ids.
static_assert(section_total() == sections.size(), "the outline places every guide section once");

using Step = platform::sql::Result<void>;

Step exec(platform::sql::Connection& db, std::string_view sql, const platform::sql::Params& params)
{
    // Drops what a successful statement returns, so callers handle just success or the SQL error.
    auto r = db.execute(sql, params);
    if (!r)
        return std::unexpected(r.error());
    return {};
}

// The book, then per part: the part, its chapters, then the sections chapter by chapter,
// each parent before its children; then the documents in section order.
Step write_guide(platform::sql::Connection& db, const std::string& book_id, const std::string& stamp)
{
    // The book row goes first because every node below carries its id, and the connection options
    // turn foreign keys on.
    if (auto r = exec(db,
                      "INSERT INTO books (id, title, author, created_at, updated_at, word_goal, daily_word_goal, "
                      "cover_color, master_context) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {book_id, guide_book_title, "Folvane Team", stamp, stamp, 15000, 500, "#5c8fb8",
                       embedded::guide_context::text_master_context_md});
        !r)
        return r;
    // Takes eight values: the two literal zeros fill collapsed and word_goal, and the stamp is
    // passed twice, as creation and update time.
    constexpr std::string_view insert_node
        = "INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, updated_at, "
          "book_id) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?)";
    std::vector<std::string> section_ids;
    // Runs on across all parts, while the stored positions restart at 0 under each parent.
    // "Formatting your text" is index 12 here, after the twelve sections of the first two parts,
    // yet has position 0 in its chapter.
    std::size_t next_section = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const auto& part = parts[p];
        const auto part_id = utils::new_uuid_v4();
        if (auto r = exec(db, insert_node, {part_id, "part", part.title, nullptr, static_cast<std::int64_t>(p),
                                            stamp, stamp, book_id});
            !r)
            return r;
        // Indexed like the part's chapters, so the section pass below can find each parent's id.
        std::vector<std::string> chapter_ids;
        for (std::size_t c = 0; c < part.chapter_count; ++c) {
            chapter_ids.push_back(utils::new_uuid_v4());
            if (auto r = exec(db, insert_node, {chapter_ids.back(), "chapter", part.chapters[c].title, part_id,
                                                static_cast<std::int64_t>(c), stamp, stamp, book_id});
                !r)
                return r;
        }
        for (std::size_t c = 0; c < part.chapter_count; ++c) {
            for (std::size_t s = 0; s < part.chapters[c].sections; ++s) {
                section_ids.push_back(utils::new_uuid_v4());
                if (auto r = exec(db, insert_node, {section_ids.back(), "section", sections[next_section++].title,
                                                    chapter_ids[c], static_cast<std::int64_t>(s), stamp, stamp,
                                                    book_id});
                    !r)
                    return r;
            }
        }
    }
    // One index ties together the node id, the embedded text and the word count, which holds
    // because ids were appended in list order.
    for (std::size_t s = 0; s < sections.size(); ++s)
        if (auto r = exec(db, "INSERT INTO contents (node_id, content, word_count, updated_at) VALUES (?, ?, ?, ?)",
                          {section_ids[s], embedded::guide::all[s], sections[s].words, stamp});
            !r)
            return r;
    return {};
}

[[nodiscard]] lib::CommandResult seed_demo_book(lib::CommandCall& call)
{
    TRY_POOL(pool, call);
    // The check and the writing share one write transaction, so two calls at once
    // cannot both find no guide and write two.
    TRY_SQL(tx, WriteTransaction::begin(pool));
    // The guide is recognised by its title, so once that is changed the next call writes another.
    // The excluded id keeps the small demo book from being taken for the guide.
    TRY_SQL(existing, tx->fetch_optional("SELECT id FROM books WHERE title = ? AND id != ?",
                                         {guide_book_title, migration_demo_book_id}));
    if (existing) {
        TRY_SQL(id, existing->get<std::string>("id"));
        return lib::Json(id);
    }
    const auto book_id = utils::new_uuid_v4();
    TRY_EXEC(write_guide(*tx, book_id, utils::utc_now_text()));
    // Any failure before this point returns early with nothing committed, so a half-written guide
    // is never kept. The new id is returned only after the commit has succeeded.
    TRY_EXEC(tx.commit());
    return lib::Json(book_id);
}

constexpr lib::CommandSpec guide_book_specs[] = {
    {"seed_demo_book", lib::RunsOn::Task, seed_demo_book, "add the guide book"},
};

} // namespace

std::span<const lib::CommandSpec> guide_book_commands() { return guide_book_specs; }

} // namespace folvane::commands::db
