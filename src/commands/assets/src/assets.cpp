// assets.cpp - save_asset and read_file_as_base64: a picked picture copied into the
// book's asset folder, or read back as Base64 for the page.
//
// Both read only what PickedFile allows, and a copy is written under a temporary name
// first.

#include "folvane/commands/assets/assets.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/utils/base64.hpp"
#include "folvane/utils/file_extension.hpp"
#include "folvane/utils/own_folder.hpp"
#include "folvane/utils/picked_file.hpp"
#include "folvane/utils/plain_folder_name.hpp"
#include "folvane/utils/uuid.hpp"

#include <filesystem>

namespace folvane::commands::assets {

namespace fs = std::filesystem;

namespace {

[[nodiscard]] lib::CommandResult save_asset(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(source_path, call.arg<std::string>("sourcePath"));
    const auto& data_dir = call.app().paths().data_dir;
    if (data_dir.empty())
        return std::unexpected(std::string("unknown path"));
    if (!utils::is_plain_folder_name(book_id))
        return std::unexpected("The book id \"" + book_id + "\" cannot be used as a folder name");
    // A book that does not exist gets no folder and no file.
    TRY_POOL(pool, call);
    TRY_CHECK(db::check_book(pool, book_id));
    TRY_ARG(folder, utils::OwnFolder::open(data_dir, {"assets", book_id}));

    auto source = utils::PickedFile::open(source_path, utils::readable_folders(data_dir));
    if (!source) {
        if (source.error().fault == utils::PickedFault::Missing)
            return std::unexpected(std::string("Source file does not exist"));
        return std::unexpected(std::move(source.error().text));
    }
    const auto name = utils::new_uuid_v4() + "." + utils::file_extension(source_path).value_or("png");
    auto stored = source->store_as(folder, name);
    if (!stored)
        return std::unexpected(std::move(stored.error()));
    return lib::Json(stored->string());
}

[[nodiscard]] lib::CommandResult read_file_as_base64(lib::CommandCall& call)
{
    TRY_ARG(path, call.arg<std::string>("path"));
    constexpr std::string_view prefix = "Cannot read file: ";
    auto file = utils::PickedFile::open(path, utils::readable_folders(call.app().paths().data_dir));
    if (!file)
        return std::unexpected(std::string(prefix) + file.error().text);
    auto bytes = file->read_all();
    if (!bytes)
        return std::unexpected(std::string(prefix) + bytes.error());
    return lib::Json(utils::base64_encode(*bytes));
}

constexpr lib::CommandSpec assets_specs[] = {
    {"save_asset", lib::RunsOn::Task, save_asset, "store the picture"},
    {"read_file_as_base64", lib::RunsOn::Task, read_file_as_base64, "read the file"},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return assets_specs; }

} // namespace folvane::commands::assets
