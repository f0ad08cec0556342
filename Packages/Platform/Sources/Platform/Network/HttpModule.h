#pragma once
// What libstikto-http.so exports: one function that answers a table of the
// module's entry points. Shared by the module and its loader only.

namespace Platform {

class HttpTransport;

namespace HttpModule {

struct ModuleEntryPoints {
    // Raised whenever an entry point changes, so that a stale module is refused.
    int version;
    // The module's one transport, made on first call, living until the process ends.
    HttpTransport* (*transport)();
};

inline constexpr int kModuleVersion = 1;
inline constexpr char kModuleBaseName[] = "stikto-http";
inline constexpr char kEntryPointsSymbol[] = "stiktoHttpEntryPoints";

}  // namespace HttpModule

}  // namespace Platform
