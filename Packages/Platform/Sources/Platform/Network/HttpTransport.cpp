#include "Platform/Network/HttpTransport.h"

#include "Platform/Network/HttpModule.h"
#include "Platform/System/LoadableModule.h"

#include <atomic>

namespace Platform {

namespace {

std::atomic<bool> g_loaded{false};

}  // namespace

HttpTransport* HttpTransport::system()
{
    static HttpTransport* const transport = [] {
        bool found = false;
        const HttpModule::ModuleEntryPoints* table =
            LoadableModule::entryPointTable<HttpModule::ModuleEntryPoints>(HttpModule::kModuleBaseName,
                                                                           HttpModule::kEntryPointsSymbol,
                                                                           HttpModule::kModuleVersion, "http", &found);
        g_loaded = found;
        return table ? table->transport() : nullptr;
    }();
    return transport;
}

bool HttpTransport::isLoaded()
{
    return g_loaded;
}

}  // namespace Platform
