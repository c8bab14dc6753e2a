// provider_keys.cpp - read_provider_key, write_provider_key and remove_provider_key: the
// AI provider keys in the desktop's secret store, and nowhere else.
//
// Only the three provider entries may be named, and a key never appears in an error text.

#include "folvane/commands/secrets/provider_keys.hpp"

#include "platform/secrets/secret_store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace folvane::commands::secrets {

namespace {

using platform::secrets::SecretStore;

constexpr std::array<std::string_view, 3> entry_names = {"fv_key_claude", "fv_key_gemini", "fv_key_openai"};
// Far above any provider's key, far below what a store should be asked to hold.
constexpr std::size_t max_key_bytes = 4096;

[[nodiscard]] std::expected<std::string, std::string> entry_name(const lib::CommandCall& call)
{
    auto name = call.arg<std::string>("name");
    if (!name)
        return name;
    if (std::ranges::find(entry_names, *name) == entry_names.end())
        return std::unexpected(fmt::format("Unknown key entry: {}", *name));
    return name;
}

// Entries are told apart from other programs' by the program's identifier.
SecretStore store_of(const lib::CommandCall& call)
{
    return SecretStore(call.app().context().identifier);
}

[[nodiscard]] lib::CommandResult read_provider_key(lib::CommandCall& call)
{
    TRY_ARG(name, entry_name(call));
    auto value = store_of(call).read(name);
    if (!value)
        return std::unexpected(std::move(value.error().text));
    if (!*value)
        return lib::Json(nullptr);
    return lib::Json(std::move(**value));
}

[[nodiscard]] lib::CommandResult write_provider_key(lib::CommandCall& call)
{
    TRY_ARG(name, entry_name(call));
    TRY_ARG(value, call.arg<std::string>("value"));
    if (value.size() > max_key_bytes)
        return std::unexpected(fmt::format("The key is longer than {} bytes", max_key_bytes));
    const SecretStore store = store_of(call);
    // An empty key means no key: the entry goes, as the page's own rule has it.
    auto done = value.empty() ? store.remove(name) : store.write(name, fmt::format("Folvane {}", name), value);
    if (!done)
        return std::unexpected(std::move(done.error().text));
    return lib::Json(nullptr);
}

[[nodiscard]] lib::CommandResult remove_provider_key(lib::CommandCall& call)
{
    TRY_ARG(name, entry_name(call));
    auto done = store_of(call).remove(name);
    if (!done)
        return std::unexpected(std::move(done.error().text));
    return lib::Json(nullptr);
}

// The store's calls wait on the session bus, so they run as tasks.
constexpr lib::CommandSpec provider_keys_specs[] = {
    {"read_provider_key", lib::RunsOn::Task, read_provider_key},
    {"write_provider_key", lib::RunsOn::Task, write_provider_key},
    {"remove_provider_key", lib::RunsOn::Task, remove_provider_key},
};

} // namespace

std::span<const lib::CommandSpec> commands()
{
    return provider_keys_specs;
}

} // namespace folvane::commands::secrets
