#include "platform/secrets/secret_store.hpp"

#include <libsecret/secret.h>

#include <memory>

namespace platform::secrets {

namespace {

// Entries carry two attributes: the program and the entry's name, so that another
// program's entry of the same name is never read or replaced.
const SecretSchema* schema()
{
    static const SecretSchema value = {
        "org.folvane.Secret",
        SECRET_SCHEMA_NONE,
        {
            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &value;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
    void operator()(gchar* text) const { secret_password_free(text); }
};
using PasswordPtr = std::unique_ptr<gchar, PasswordFree>;

// Bus and I/O failures mean the service could not be reached at all (no session bus,
// no service that answers on it); failures of the service itself keep its message,
// which names the operation's trouble but never the value.
SecretError to_error(const GError& error)
{
    if (error.domain == G_DBUS_ERROR || error.domain == G_IO_ERROR || error.domain == G_SPAWN_ERROR)
        return {.unavailable = true, .text = std::string(unavailable_text)};
    return {.unavailable = false, .text = std::string("The protected key store failed: ") + error.message};
}

// Null-terminated copies for the C interface.
struct Names {
    std::string application;
    std::string name;
};

} // namespace

SecretStore::SecretStore(std::string application)
    : m_application(std::move(application))
{
}

std::expected<std::optional<std::string>, SecretError> SecretStore::read(std::string_view name) const
{
    const Names names{m_application, std::string(name)};
    GError* raw = nullptr;
    PasswordPtr value(secret_password_lookup_sync(schema(), nullptr, &raw, "application",
                                                  names.application.c_str(), "name", names.name.c_str(),
                                                  nullptr));
    ErrorPtr error(raw);
    if (error)
        return std::unexpected(to_error(*error));
    if (!value)
        return std::optional<std::string>{};
    return std::optional<std::string>(value.get());
}

std::expected<void, SecretError> SecretStore::write(std::string_view name, std::string_view label,
                                                    std::string_view value) const
{
    const Names names{m_application, std::string(name)};
    const std::string label_text(label);
    // The value is copied once for the C call; libsecret keeps its own copy in
    // non-pageable memory, ours is wiped before it is freed.
    std::string secret(value);
    GError* raw = nullptr;
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label_text.c_str(), secret.c_str(), nullptr,
                                   &raw, "application", names.application.c_str(), "name", names.name.c_str(),
                                   nullptr);
    volatile char* wipe = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        wipe[i] = 0;
    ErrorPtr error(raw);
    if (error)
        return std::unexpected(to_error(*error));
    if (!stored)
        return std::unexpected(SecretError{.unavailable = false, .text = "The protected key store failed: the entry was not stored"});
    return {};
}

std::expected<void, SecretError> SecretStore::remove(std::string_view name) const
{
    const Names names{m_application, std::string(name)};
    GError* raw = nullptr;
    // False without an error means there was nothing to remove.
    secret_password_clear_sync(schema(), nullptr, &raw, "application", names.application.c_str(), "name",
                               names.name.c_str(), nullptr);
    ErrorPtr error(raw);
    if (error)
        return std::unexpected(to_error(*error));
    return {};
}

} // namespace platform::secrets
