// dispatcher.cpp - the command table, and the running of a call on the main thread or in
// a task, behind the lock guard.
// A fault inside a command still answers the page; the access layer's texts go to the
// error log, and the page gets what the command could not do.
#include "folvane/lib/dispatcher.hpp"

#include "folvane/lib/error_log.hpp"
#include "platform/sql/error.hpp"

#include <cassert>
#include <cstring>
#include <exception>

namespace folvane::lib {

void Dispatcher::add(std::span<const CommandSpec> commands)
{
    for (const auto& spec : commands) {
        assert(spec.name.size() <= max_name_length && "command name too long");
        assert(!find(spec.name) && "command registered twice");
        m_by_length[spec.name.size()].push_back(&spec);
    }
}

const CommandSpec* Dispatcher::find(std::string_view name) const
{
    if (name.size() > max_name_length)
        return nullptr;
    for (const CommandSpec* spec : m_by_length[name.size()])
        if (std::memcmp(spec->name.data(), name.data(), name.size()) == 0)
            return spec;
    return nullptr;
}

std::vector<std::string_view> Dispatcher::names() const
{
    std::vector<std::string_view> names;
    for (const auto& specs : m_by_length)
        for (const CommandSpec* spec : specs)
            names.push_back(spec->name);
    return names;
}

void run_command(const CommandSpec& spec, platform::shell::Invoke& call, const platform::shell::AppHandle& app,
                 CommandGuard guard)
{
    CommandResult result = std::unexpected(std::string());
    try {
        if (auto refused = guard ? guard(spec, call.args, app) : std::nullopt) {
            result = std::unexpected(std::move(*refused));
        } else {
            CommandCall command(spec.name, call.args, app);
            result = spec.body(command);
        }
    } catch (const std::exception& e) {
        // A fault inside a body must still answer the page, and must not end the program.
        result = std::unexpected(std::string("internal error in command ") + std::string(spec.name) + ": " + e.what());
    }
    if (result) {
        if (result->json_text)
            call.responder.resolve_text(std::move(*result->json_text));
        else
            call.responder.resolve(std::move(result->value));
        return;
    }
    // The access layer's texts name statements and columns, not what the writer asked
    // for: they go to the error log, and the writer reads what the command could not do.
    if (platform::sql::is_error_text(result.error())) {
        write_error_log(app, spec.name, result.error());
        result = std::unexpected(database_failure_text(spec));
    }
    call.responder.reject(std::move(result.error()));
}

bool Dispatcher::dispatch(platform::shell::Invoke& call, const platform::shell::AppHandle& app) const
{
    const CommandSpec* spec = find(call.command);
    if (!spec)
        return false;
    if (spec->runs_on == RunsOn::MainThread) {
        run_command(*spec, call, app, m_guard);
        return true;
    }
    // The call moves into the task whole; its arguments are read there, not here.
    app.runtime().spawn_blocking(
        [spec, app, guard = m_guard, call = std::move(call)]() mutable { run_command(*spec, call, app, guard); });
    return true;
}

bool Dispatcher::run_here(platform::shell::Invoke& call, const platform::shell::AppHandle& app) const
{
    const CommandSpec* spec = find(call.command);
    if (!spec || spec->runs_on != RunsOn::Task)
        return false;
    run_command(*spec, call, app, m_guard);
    return true;
}

} // namespace folvane::lib
