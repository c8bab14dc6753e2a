#include "platform/secrets/secret_store.hpp"

#include "platform/runtime/shared_library.hpp"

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

// The store's functions, loaded with the first use of the store: the library and the
// object system it stands on are large, and most runs never read a key.
struct Secret {
    decltype(&::secret_password_lookup_sync) lookup = nullptr;
    decltype(&::secret_password_store_sync) store = nullptr;
    decltype(&::secret_password_clear_sync) clear = nullptr;
    decltype(&::secret_password_free) password_free = nullptr;
    decltype(&::g_error_free) error_free = nullptr;
    decltype(&::g_dbus_error_quark) dbus_error = nullptr;
    decltype(&::g_io_error_quark) io_error = nullptr;
    decltype(&::g_spawn_error_quark) spawn_error = nullptr;
};

const std::expected<Secret, std::string>& secret_library()
{
    static const auto loaded = []() -> std::expected<Secret, std::string> {
        auto library = runtime::SharedLibrary::open("libsecret-1.so.0");
        if (!library)
            return std::unexpected(std::move(library.error()));
        Secret secret;
        for (auto bound : {library->bind(secret.lookup, "secret_password_lookup_sync"),
                           library->bind(secret.store, "secret_password_store_sync"),
                           library->bind(secret.clear, "secret_password_clear_sync"),
                           library->bind(secret.password_free, "secret_password_free"),
                           library->bind(secret.error_free, "g_error_free"),
                           library->bind(secret.dbus_error, "g_dbus_error_quark"),
                           library->bind(secret.io_error, "g_io_error_quark"),
                           library->bind(secret.spawn_error, "g_spawn_error_quark")})
            if (!bound)
                return std::unexpected(std::move(bound.error()));
        return secret;
    }();
    return loaded;
}

// The library, or the store's unavailability when it cannot be loaded (it is what
// talks to the service).
[[nodiscard]] std::expected<const Secret*, SecretError> secret_api()
{
    const auto& library = secret_library();
    if (!library)
        return std::unexpected(SecretError{.unavailable = true, .text = std::string(unavailable_text)});
    return &*library;
}

struct ErrorFree {
    void operator()(GError* error) const { secret_library()->error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
    void operator()(gchar* text) const { secret_library()->password_free(text); }
};
using PasswordPtr = std::unique_ptr<gchar, PasswordFree>;

// Bus and I/O failures mean the service could not be reached at all (no session bus,
// no service that answers on it); failures of the service itself keep its message,
// which names the operation's trouble but never the value.
SecretError to_error(const Secret& api, const GError& error)
{
    if (error.domain == api.dbus_error() || error.domain == api.io_error() || error.domain == api.spawn_error())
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
    auto api = secret_api();
    if (!api)
        return std::unexpected(std::move(api.error()));
    const Names names{m_application, std::string(name)};
    GError* raw = nullptr;
    PasswordPtr value((*api)->lookup(schema(), nullptr, &raw, "application", names.application.c_str(), "name",
                                     names.name.c_str(), nullptr));
    ErrorPtr error(raw);
    if (error)
        return std::unexpected(to_error(**api, *error));
    if (!value)
        return std::optional<std::string>{};
    return std::optional<std::string>(value.get());
}

std::expected<void, SecretError> SecretStore::write(std::string_view name, std::string_view label,
                                                    std::string_view value) const
{
    auto api = secret_api();
    if (!api)
        return std::unexpected(std::move(api.error()));
    const Names names{m_application, std::string(name)};
    const std::string label_text(label);
    // The value is copied once for the C call; libsecret keeps its own copy in
    // non-pageable memory, ours is wiped before it is freed.
    std::string secret(value);
    GError* raw = nullptr;
    const gboolean stored =
        (*api)->store(schema(), SECRET_COLLECTION_DEFAULT, label_text.c_str(), secret.c_str(), nullptr, &raw,
                      "application", names.application.c_str(), "name", names.name.c_str(), nullptr);
    volatile char* wipe = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        wipe[i] = 0;
    ErrorPtr error(raw);
    if (error)
        return std::unexpected(to_error(**api, *error));
    if (!stored)
        return std::unexpected(SecretError{.unavailable = false, .text = "The protected key store failed: the entry was not stored"});
    return {};
}

std::expected<void, SecretError> SecretStore::remove(std::string_view name) const
{
    auto api = secret_api();
    if (!api)
        return std::unexpected(std::move(api.error()));
    const Names names{m_application, std::string(name)};
    GError* raw = nullptr;
    // False without an error means there was nothing to remove.
    (*api)->clear(schema(), nullptr, &raw, "application", names.application.c_str(), "name", names.name.c_str(),
                  nullptr);
    ErrorPtr error(raw);
    if (error)
        return std::unexpected(to_error(**api, *error));
    return {};
}

} // namespace platform::secrets
