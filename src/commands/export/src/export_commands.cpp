// export_commands.cpp - the book export module's command table: export_book,
// check_pandoc, the two folder openers and get_os_language.

#include "folvane/commands/export/export_commands.hpp"

#include "folvane/commands/export/export_book.hpp"
#include "folvane/commands/export/export_folders.hpp"
#include "folvane/commands/export/os_language.hpp"
#include "folvane/commands/export/pandoc.hpp"
#include "folvane/lib/error_log.hpp"
#include "folvane/records/export_result.hpp"

namespace folvane::commands::exports {

namespace {

// Turns command calls into calls of the export functions and their results into JSON or an error
// text. The table pairs each command name with its handler and the place it runs, and commands()
// hands that table out. Only export_book also logs its failures.
[[nodiscard]] lib::CommandResult export_book(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(format, call.arg<std::string>("format"));
    TRY_ARG(output_path, call.optional_arg<std::string>("outputPath"));
    const BookExportRequest request{std::move(book_id), std::move(format), std::move(output_path)};
    auto result = export_book_body(call.app(), call.state(), request);
    if (!result) {
        // The log must read the error before the next line moves it out. A "pdf" request is logged
        // as "export_book/pdf", taken from request because format was moved from above.
        lib::write_export_log(call.app(), "export_book/" + request.format, result.error());
        return std::unexpected(std::move(result.error()));
    }
    return records::export_result_to_json(*result);
}

[[nodiscard]] lib::CommandResult check_pandoc(lib::CommandCall&)
{
    // Empty output still counts as success, giving "pandoc (version unknown)"; failing to start or
    // running out of time is an error.
    auto version = pandoc_version();
    if (!version)
        return std::unexpected(std::move(version.error()));
    return lib::Json(std::move(*version));
}

[[nodiscard]] lib::CommandResult done(std::expected<void, std::string> result)
{
    if (!result)
        return std::unexpected(std::move(result.error()));
    return lib::Json();
}

[[nodiscard]] lib::CommandResult open_containing_folder(lib::CommandCall& call)
{
    TRY_ARG(path, call.arg<std::string>("path"));
    // Success means the launch was not refused on this thread; the file manager's later exit
    // status is dropped.
    return done(open_containing_folder_body(path, default_folder_launcher()));
}

[[nodiscard]] lib::CommandResult open_export_folder(lib::CommandCall& call)
{
    return done(open_export_folder_body(call.app(), default_folder_launcher()));
}

[[nodiscard]] lib::CommandResult get_os_language(lib::CommandCall&) { return lib::Json(get_os_language_body()); }

constexpr lib::CommandSpec export_commands_specs[] = {
    {"export_book", lib::RunsOn::Task, export_book},
    {"check_pandoc", lib::RunsOn::MainThread, check_pandoc},
    {"open_containing_folder", lib::RunsOn::Task, open_containing_folder},
    {"open_export_folder", lib::RunsOn::MainThread, open_export_folder},
    {"get_os_language", lib::RunsOn::MainThread, get_os_language},
};

} // namespace

// The span owns nothing, but the array has static storage, so the view stays valid.
std::span<const lib::CommandSpec> commands() { return export_commands_specs; }

} // namespace folvane::commands::exports
