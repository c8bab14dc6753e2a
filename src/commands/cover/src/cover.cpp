#include "folvane/commands/cover/cover.hpp"

#include "folvane/commands/db/command_support.hpp"
#include "folvane/lib/os_error.hpp"
#include "folvane/utils/file_extension.hpp"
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

Side side_of(std::string_view side)
{
    if (side == "front")
        return {"front", "cover_front_path"};
    return {"back", "cover_back_path"};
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
void remove_earlier_covers(const fs::path& folder, std::string_view side, const fs::path& keep)
{
    const std::string prefix = "cover-" + std::string(side) + "-";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const auto name = it->path().filename();
        if (!name.string().starts_with(prefix) || name == keep.filename())
            continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored))
            fs::remove(it->path(), ignored);
    }
}

lib::CommandResult save_cover_image(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(side_arg, call.arg<std::string>("side"));
    TRY_ARG(path, call.arg<std::string>("path"));
    if (!utils::is_plain_folder_name(book_id))
        return std::unexpected(refused_book_id(book_id));
    const auto side = side_of(side_arg);
    const auto extension = lowered(utils::file_extension(path).value_or("jpg"));
    const auto& data_dir = call.app().paths().data_dir;
    if (data_dir.empty())
        return std::unexpected(std::string("unknown path"));

    auto source = utils::PickedFile::open(path, utils::readable_folders(data_dir));
    if (!source)
        return std::unexpected(std::move(source.error().text));
    const auto folder = data_dir / "books" / book_id;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return std::unexpected(lib::os_error_text(ec));
    const auto name = "cover-" + std::string(side.word) + "-" + std::to_string(milliseconds_now()) + "." + extension;
    auto stored = source->store_as(folder, name);
    if (!stored)
        return std::unexpected(std::move(stored.error()));

    auto pool = call.state().pool();
    if (!pool) {
        fs::remove(*stored, ec);
        return std::unexpected(pool.error());
    }
    const auto text = stored->string();
    auto updated = (*pool)->execute("UPDATE books SET " + std::string(side.column) + " = ? WHERE id = ?",
                                    {text, book_id});
    if (!updated) {
        fs::remove(*stored, ec);
        return std::unexpected(updated.error().text());
    }
    remove_earlier_covers(folder, side.word, *stored);
    return lib::Json(text);
}

lib::CommandResult save_cover_text(lib::CommandCall& call)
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
    for (const auto& [sql, value] : fields) {
        if (!*value)
            continue;
        TRY_POOL(pool, call);
        TRY_EXEC(pool.execute(sql, {**value, book_id}));
    }
    return db::null_result();
}

lib::CommandResult clear_cover_image(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(side_arg, call.arg<std::string>("side"));
    const auto side = side_of(side_arg);
    TRY_POOL(pool, call);
    TRY_SQL(row, pool.fetch_optional("SELECT " + std::string(side.column) + " AS path FROM books WHERE id = ?",
                                     {book_id}));
    TRY_EXEC(pool.execute("UPDATE books SET " + std::string(side.column) + " = NULL WHERE id = ?", {book_id}));
    if (!row)
        return db::null_result();
    auto stored = row->get<std::optional<std::string>>("path");
    const auto& data_dir = call.app().paths().data_dir;
    if (!stored || !*stored || data_dir.empty() || !utils::is_plain_folder_name(book_id))
        return db::null_result();
    // Only a file in the book's own folder is removed: the column names a path, and a
    // path outside that folder is not this book's to delete.
    const fs::path file(**stored);
    if (file.lexically_normal().parent_path() == (data_dir / "books" / book_id).lexically_normal()) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
    return db::null_result();
}

constexpr lib::CommandSpec specs[] = {
    {"save_cover_image", lib::RunsOn::Task, save_cover_image},
    {"save_cover_text", lib::RunsOn::Task, save_cover_text},
    {"clear_cover_image", lib::RunsOn::Task, clear_cover_image},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return specs; }

} // namespace folvane::commands::cover
