// export_folders.cpp - opening the folder of an exported file, or the default export
// folder, in the file manager, without waiting for it.

#include "folvane/commands/export/export_folders.hpp"

#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/text_forms.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace folvane::commands::exports {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view file_manager = "xdg-open";

// Starts the file manager on `folder` without waiting for it. A launcher refuses a
// program that cannot start on the calling thread, before it returns; a later answer
// (the program's exit status, from another thread) is dropped.
[[nodiscard]] std::expected<void, std::string> start_file_manager(const platform::shell::Launcher& launch, std::string folder)
{
    struct Refusal {
        std::mutex mutex;
        std::optional<std::string> text;
    };
    auto refusal = std::make_shared<Refusal>();
    const auto caller = std::this_thread::get_id();
    launch({std::string(file_manager), std::move(folder)},
           platform::shell::Responder([refusal, caller](bool ok, platform::shell::Json payload) {
               if (ok || std::this_thread::get_id() != caller)
                   return;
               std::lock_guard lock(refusal->mutex);
               refusal->text = payload.is_string() ? payload.get<std::string>() : payload.dump();
           }));
    std::lock_guard lock(refusal->mutex);
    if (refusal->text)
        return std::unexpected(*refusal->text);
    return {};
}

} // namespace

platform::shell::Launcher default_folder_launcher()
{
    return [](std::vector<std::string> argv, platform::shell::Responder done) {
        platform::shell::launch_program(std::move(argv), std::move(done));
    };
}

std::expected<void, std::string> open_containing_folder_body(std::string_view path,
                                                             const platform::shell::Launcher& launch)
{
    const fs::path file(path);
    if (file.empty() || (file.has_root_path() && file.relative_path().empty()))
        return std::unexpected(std::string("No parent directory"));
    return start_file_manager(launch, file.parent_path().string());
}

std::expected<void, std::string> open_export_folder_body(const platform::shell::AppHandle& app,
                                                         const platform::shell::Launcher& launch)
{
    auto folder = utils::exports_path(app);
    if (!folder)
        return std::unexpected(std::move(folder.error()));
    std::error_code ec;
    fs::create_directories(*folder, ec); // a folder that cannot be made is the file manager's to show
    return start_file_manager(launch, utils::valid_utf8(folder->string()));
}

} // namespace folvane::commands::exports
