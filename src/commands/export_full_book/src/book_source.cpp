// book_source.cpp - what the whole-book and chapter exports share: the book row, the
// folder of a chosen file, a DOCX file written whole, and the folders covers come from.

#include "folvane/commands/export_full_book/book_source.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/file_writer.hpp"
#include "platform/docx/writer.hpp"
#include "platform/sql/pool.hpp"

namespace folvane::commands::export_full_book {

std::expected<std::optional<BookSource>, std::string>
read_book_source(const platform::sql::Pool& pool, const std::string& book_id, std::string_view query_prefix)
{
    auto row = pool.fetch_optional("SELECT title, author, language, settings_json, cover_front_path, cover_back_path, "
                                   "blurb, book_type FROM books WHERE id = ? LIMIT 1",
                                   {book_id});
    if (!row)
        return std::unexpected(std::string(query_prefix) + row.error().text());
    // Two layers come back: an error when the query fails, and a success without a value when no
    // row has this id. A caller must test both before it reads a field.
    if (!*row)
        return std::optional<BookSource>();
    // Each column is asked for as an optional, so reading can fail outside and be NULL inside.
    // Both end as nullopt, and one bad cover path costs that field alone, not the whole book.
    const auto text = [&](const char* column) -> std::optional<std::string> {
        auto value = (*row)->get<std::optional<std::string>>(column);
        return value ? std::move(*value) : std::nullopt; // unreadable counts as NULL
    };
    return BookSource{text("title"),           text("author"),          text("language"), text("settings_json"),
                      text("cover_front_path"), text("cover_back_path"), text("blurb"),    text("book_type")};
}

std::expected<void, std::string> prepare_output_path(const platform::shell::AppHandle& app,
                                                    const platform::sql::Pool& pool, const std::filesystem::path& path)
{
    if (auto refused = utils::export_target_refusal(app, &pool, path))
        return std::unexpected(std::move(*refused));
    // For a bare name such as "book.pdf" the parent path is empty, and create_directories may
    // report an error for an empty path.
    if (!path.has_parent_path())
        return {};
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // A folder that exists already leaves ec clear, so a second export into the same folder
    // passes.
    if (ec)
        return std::unexpected("Cannot create output dir: " + lib::os_error_text(ec));
    return {};
}

std::expected<void, std::string> write_docx_file(const std::filesystem::path& path,
                                                 const platform::docx::wml::Document& document,
                                                 std::string_view create_prefix, std::string_view pack_prefix)
{
    auto package = platform::docx::write_package(document);
    // The two prefixes tell the stages apart: with pack_prefix the target has not been touched
    // yet, with create_prefix the package was ready and putting it at `path` failed.
    if (!package)
        return std::unexpected(std::string(pack_prefix) + package.error().text());
    if (auto written = utils::replace_file(path, *package); !written)
        return std::unexpected(std::string(create_prefix) + written.error());
    return {};
}

utils::ReadableFolders cover_folders(const platform::shell::AppHandle& app)
{
    return utils::readable_folders(app.paths().data_dir);
}

} // namespace folvane::commands::export_full_book
