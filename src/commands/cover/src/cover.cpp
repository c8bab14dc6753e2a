// cover.cpp - the commands that save and clear a book's front and back cover images and
// save its cover texts.
//
// A new image is complete in the book's folder and recorded in its row before the
// earlier images of that side are removed; a failure leaves the old cover in place.

#include "folvane/commands/cover/cover.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"
#include "folvane/utils/file_extension.hpp"
#include "folvane/utils/own_folder.hpp"
#include "folvane/utils/picked_file.hpp"
#include "folvane/utils/plain_folder_name.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace folvane::commands::cover {

namespace fs = std::filesystem;

namespace {

struct Side {
    std::string_view word;   // in file names
    std::string_view column; // of books
};

// The side names a column and a part of file names: only the two words are taken.
[[nodiscard]] std::expected<Side, std::string> side_of(std::string_view side)
{
    if (side == "front")
        return Side{"front", "cover_front_path"};
    if (side == "back")
        return Side{"back", "cover_back_path"};
    return std::unexpected("Unknown cover side: " + std::string(side));
}

std::string refused_book_id(std::string_view id)
{
    return "The book id \"" + std::string(id) + "\" cannot be used as a folder name";
}

std::string lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::int64_t milliseconds_now()
{
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return std::max<std::int64_t>(since.count(), 0);
}

// The earlier covers of a side; failures pass silently, the new file always stays.
void remove_earlier_covers(const utils::OwnFolder& folder, std::string_view side, const std::string& keep)
{
    const std::string prefix = "cover-" + std::string(side) + "-";
    for (const auto& name : folder.file_names()) {
        if (name.starts_with(prefix) && name != keep)
            folder.remove_file(name);
    }
}

[[nodiscard]] lib::CommandResult save_cover_image(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(side_arg, call.arg<std::string>("side"));
    TRY_ARG(path, call.arg<std::string>("path"));
    if (!utils::is_plain_folder_name(book_id))
        return std::unexpected(refused_book_id(book_id));
    TRY_ARG(side, side_of(side_arg));
    const auto extension = lowered(utils::file_extension(path).value_or("jpg"));
    const auto& data_dir = call.app().paths().data_dir;
    if (data_dir.empty())
        return std::unexpected(std::string("unknown path"));
    // A book that does not exist gets no folder and no file.
    TRY_POOL(pool, call);
    TRY_CHECK(db::check_book(pool, book_id));

    auto source = utils::PickedFile::open(path, utils::readable_folders(data_dir));
    if (!source)
        return std::unexpected(std::move(source.error().text));
    TRY_ARG(folder, utils::OwnFolder::open(data_dir, {"books", book_id}));
    const auto name = "cover-" + std::string(side.word) + "-" + std::to_string(milliseconds_now()) + "." + extension;
    auto stored = source->store_as(folder, name);
    if (!stored)
        return std::unexpected(std::move(stored.error()));

    const auto text = stored->string();
    auto updated = pool.execute("UPDATE books SET " + std::string(side.column) + " = ? WHERE id = ?", {text, book_id});
    if (!updated) {
        folder.remove_file(name);
        return std::unexpected(updated.error().text());
    }
    remove_earlier_covers(folder, side.word, name);
    return lib::Json(text);
}

[[nodiscard]] lib::CommandResult save_cover_text(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(blurb, call.optional_arg<std::string>("blurb"));
    TRY_ARG(author_bio, call.optional_arg<std::string>("authorBio"));
    TRY_ARG(spine_color, call.optional_arg<std::string>("spineColor"));
    const std::pair<std::string_view, const std::optional<std::string>*> fields[] = {
        {"UPDATE books SET blurb = ? WHERE id = ?", &blurb},
        {"UPDATE books SET author_bio = ? WHERE id = ?", &author_bio},
        {"UPDATE books SET spine_color = ? WHERE id = ?", &spine_color},
    };
    if (!blurb && !author_bio && !spine_color)
        return db::null_result(); // nothing given: nothing to change, the database not needed
    TRY_POOL(pool, call);
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    TRY_CHECK(db::check_book(*tx, book_id));
    for (const auto& [sql, value] : fields) {
        if (*value)
            TRY_EXEC(tx->execute(sql, {**value, book_id}));
    }
    TRY_EXEC(tx.commit());
    return db::null_result();
}

[[nodiscard]] lib::CommandResult clear_cover_image(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(side_arg, call.arg<std::string>("side"));
    TRY_ARG(side, side_of(side_arg));
    TRY_POOL(pool, call);
    TRY_SQL(row, pool.fetch_optional("SELECT " + std::string(side.column) + " AS path FROM books WHERE id = ?",
                                     {book_id}));
    if (!row)
        return std::unexpected(db::book_not_found(book_id));
    TRY_EXEC(pool.execute("UPDATE books SET " + std::string(side.column) + " = NULL WHERE id = ?", {book_id}));
    auto stored = row->get<std::optional<std::string>>("path");
    const auto& data_dir = call.app().paths().data_dir;
    if (!stored || !*stored || data_dir.empty() || !utils::is_plain_folder_name(book_id))
        return db::null_result();
    // Only a file in the book's own folder is removed: the column names a path, and a
    // path outside that folder is not this book's to delete.
    const fs::path file(**stored);
    if (file.lexically_normal().parent_path() == (data_dir / "books" / book_id).lexically_normal()) {
        // Through the folder opened without links: a link put in its place leads nowhere.
        if (auto folder = utils::OwnFolder::open(data_dir, {"books", book_id}))
            folder->remove_file(file.filename().string());
    }
    return db::null_result();
}

constexpr lib::CommandSpec cover_specs[] = {
    {"save_cover_image", lib::RunsOn::Task, save_cover_image, "save the cover"},
    {"save_cover_text", lib::RunsOn::Task, save_cover_text, "save the cover texts"},
    {"clear_cover_image", lib::RunsOn::Task, clear_cover_image, "remove the cover"},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return cover_specs; }

} // namespace folvane::commands::cover
