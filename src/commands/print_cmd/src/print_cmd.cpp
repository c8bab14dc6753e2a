// print_cmd.cpp - print_section, which asks the main window to print, and
// get_print_data, the section the print page shows; a failure goes to the error log.

#include "folvane/commands/print_cmd.hpp"

#include "folvane/lib/error_log.hpp"
#include "folvane/records/print_data.hpp"

#include <nlohmann/json.hpp>

namespace folvane::commands::print_cmd {

namespace {

lib::Json print_data_to_json(const lib::PrintData& data)
{
    return records::print_data_to_json({data.content_html, data.title, data.book_title});
}

[[nodiscard]] lib::CommandResult fail_logged(const platform::shell::AppHandle& app, std::string text)
{
    lib::write_error_log(app, "print_section", text);
    return std::unexpected(std::move(text));
}

// Hands the print request to the page and returns; the dialog's outcome never reaches us.
[[nodiscard]] lib::CommandResult print_section(lib::CommandCall& call)
{
    auto window = call.app().get_window("main");
    if (!window)
        return fail_logged(call.app(), "Main window not found");
    if (auto ok = window->print(); !ok)
        return fail_logged(call.app(), ok.error());
    return lib::Json();
}

[[nodiscard]] lib::CommandResult get_print_data(lib::CommandCall& call)
{
    auto data = call.state().print_data();
    return data ? print_data_to_json(*data) : lib::Json();
}

constexpr lib::CommandSpec print_cmd_specs[] = {
    {"print_section", lib::RunsOn::Task, print_section},
    {"get_print_data", lib::RunsOn::Task, get_print_data},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return print_cmd_specs; }

} // namespace folvane::commands::print_cmd
