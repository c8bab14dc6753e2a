// command.cpp - a command call's access to the program's state and to its arguments, and
// the texts of a missing or mismatched argument and of a database failure.
#include "folvane/lib/command.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace folvane::lib {

namespace {

// A handler that looks up a state the setup step never registered is a programming
// error that cannot happen once setup has run; stop with the type's name.
template <class T>
T& require_state(const platform::shell::AppHandle& app)
{
    auto state = app.try_state<T>();
    if (!state) {
        std::fprintf(stderr, "state not managed: %s\n", typeid(T).name());
        std::abort();
    }
    return *state;
}

} // namespace

AppState& CommandCall::state() const { return require_state<AppState>(m_app); }
LockoutState& CommandCall::lockout() const { return require_state<LockoutState>(m_app); }

const Json* CommandCall::find(std::string_view key) const
{
    if (!m_args.is_object())
        return nullptr;
    auto it = m_args.find(key);
    return it == m_args.end() ? nullptr : &*it;
}

std::string CommandCall::missing_key(std::string_view key) const
{
    return fmt::format("invalid args `{}` for command `{}`: command {} missing required key {}", key, m_command,
                       m_command, key);
}

std::string database_failure_text(const CommandSpec& spec)
{
    constexpr std::string_view cause = " because of a database error; the error log has the details";
    if (spec.action.empty())
        return fmt::format("The command {} failed{}", spec.name, cause);
    return fmt::format("Could not {}{}", spec.action, cause);
}

std::string CommandCall::mismatch(std::string_view key, std::string_view message) const
{
    return fmt::format("invalid args `{}` for command `{}`: {}", key, m_command, message);
}

} // namespace folvane::lib
