// The Secret Service through libsecret. GLib only: this file includes no Qt
// header, since GLib's `signals` names clash with Qt's keywords.
#include "Platform/Secrets/SecretsModule.h"

#include <cstdlib>
#include <cstring>
#include <libsecret/secret.h>

namespace {

namespace S = Platform::SecretService;

// Items carry two attributes. The schema's name is not matched on lookup, so
// items are found by service and account alone, as secret-tool finds them.
const SecretSchema* schema()
{
    static const SecretSchema value = [] {
        SecretSchema s{};
        s.name = "app.nebrik.Secret";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &value;
}

GHashTable* attributes(const char* service, const char* account)
{
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(service));
    g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(account));
    return table;
}

char* copyText(const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

// The status of a failure, its message for the caller's log.
int failure(GError* error, char** message)
{
    int status = S::kInternalFailure;
    if (error->domain == G_DBUS_ERROR &&
        (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
         error->code == G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND || error->code == G_DBUS_ERROR_SPAWN_EXEC_FAILED ||
         error->code == G_DBUS_ERROR_SPAWN_CHILD_EXITED || error->code == G_DBUS_ERROR_NO_SERVER ||
         error->code == G_DBUS_ERROR_DISCONNECTED))
        status = S::kNotAvailable;
    else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        status = S::kAuthFailed;
    else if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
        status = S::kAuthFailed;
    if (message)
        *message = copyText(error->message ? error->message : "unknown error");
    g_error_free(error);
    return status;
}

int lookup(const char* service, const char* account, char** secret, std::size_t* size, char** message)
{
    *secret = nullptr;
    *size = 0;
    GHashTable* table = attributes(service, account);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookupv_binary_sync(schema(), table, nullptr, &error);
    g_hash_table_unref(table);
    if (error)
        return failure(error, message);
    if (!value)
        return S::kItemNotFound;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    char* copy = static_cast<char*>(std::malloc(length ? length : 1));
    if (!copy) {
        secret_value_unref(value);
        return S::kInternalFailure;
    }
    if (length)
        std::memcpy(copy, bytes, length);
    secret_value_unref(value);
    *secret = copy;
    *size = length;
    return S::kSuccess;
}

int store(const char* service, const char* account, const char* label, const char* secret, std::size_t size,
          char** message)
{
    GHashTable* table = attributes(service, account);
    SecretValue* value = secret_value_new(secret, gssize(size), "text/plain");
    GError* error = nullptr;
    const gboolean stored =
        secret_password_storev_binary_sync(schema(), table, SECRET_COLLECTION_DEFAULT, label, value, nullptr, &error);
    secret_value_unref(value);
    g_hash_table_unref(table);
    if (error)
        return failure(error, message);
    return stored ? S::kSuccess : S::kInternalFailure;
}

int remove(const char* service, const char* account, char** message)
{
    GHashTable* table = attributes(service, account);
    GError* error = nullptr;
    const gboolean removed = secret_password_clearv_sync(schema(), table, nullptr, &error);
    g_hash_table_unref(table);
    if (error)
        return failure(error, message);
    return removed ? S::kSuccess : S::kItemNotFound;
}

void freeSecret(char* secret, std::size_t size)
{
    if (!secret)
        return;
    volatile char* bytes = secret;
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = 0;
    std::free(secret);
}

void freeText(char* text)
{
    std::free(text);
}

constexpr S::ModuleEntryPoints kEntryPoints{S::kModuleVersion, lookup, store, remove, freeSecret, freeText};

}  // namespace

extern "C" __attribute__((visibility("default"))) const Platform::SecretService::ModuleEntryPoints*
stiktoSecretsEntryPoints()
{
    return &kEntryPoints;
}
