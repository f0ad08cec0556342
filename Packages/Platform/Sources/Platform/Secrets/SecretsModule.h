#pragma once
// What libstikto-secrets.so exports: one function that answers a table of the
// module's entry points. Shared by the module and its loader only. Plain C
// types, no Qt: the module's GLib headers and Qt's keywords do not mix.
#include <cstddef>

namespace Platform::SecretService {

struct ModuleEntryPoints {
    // Raised whenever an entry point changes, so that a stale module is refused.
    int version;
    // Each answers a status (SecretService.h) and, on failure other than "no
    // such item", a message in *error (freed with freeText). Texts are UTF-8.
    // lookup: on success the secret's bytes in *secret, *size (freed with
    // freeSecret, which wipes them).
    int (*lookup)(const char* service, const char* account, char** secret, std::size_t* size, char** error);
    // Adds the item to the default collection, or replaces the secret of the
    // item with the same attributes.
    int (*store)(const char* service, const char* account, const char* label, const char* secret, std::size_t size,
                 char** error);
    int (*remove)(const char* service, const char* account, char** error);
    void (*freeSecret)(char* secret, std::size_t size);
    void (*freeText)(char* text);
};

inline constexpr int kModuleVersion = 1;
inline constexpr char kModuleBaseName[] = "stikto-secrets";
inline constexpr char kEntryPointsSymbol[] = "stiktoSecretsEntryPoints";
using EntryPointsFunction = const ModuleEntryPoints* (*)();

// The statuses, as the keychain's result codes number them.
inline constexpr int kSuccess = 0;
inline constexpr int kItemNotFound = -25300;
inline constexpr int kNotAvailable = -25291;
inline constexpr int kAuthFailed = -25293;
inline constexpr int kInteractionNotAllowed = -25308;
inline constexpr int kInternalFailure = -2070;

}  // namespace Platform::SecretService
