#include "Platform/System/LoadableModule.h"

#include "Platform/Build/BuildPaths.h"
#include "Platform/System/LogCategory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMutex>
#include <memory>
#include <vector>

namespace Platform::LoadableModule {

namespace {

// The handles of the modules loaded so far, released at exit; releasing a handle
// leaves its module loaded.
struct LoadedModules {
    QMutex mutex;
    std::vector<std::unique_ptr<QLibrary>> handles;
};

LoadedModules& loadedModules()
{
    static LoadedModules loaded;
    return loaded;
}

}  // namespace

QStringList folders()
{
    QStringList folders;
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty()) {
        folders << appDir << QDir::cleanPath(appDir + QStringLiteral("/../lib/stikto"));
        // Executables run from the build tree find the module where it was built.
        const QString buildRoot = QDir::cleanPath(BuildPaths::binaryDir());
        if (QDir::cleanPath(appDir).startsWith(buildRoot + QLatin1Char('/')))
            folders << buildRoot + QStringLiteral("/modules");
    }
    return folders;
}

void* resolve(const char* baseName, const char* symbol)
{
    const QString fileName = QStringLiteral("lib%1.so").arg(QLatin1String(baseName));
    for (const QString& folder : folders()) {
        const QString candidate = folder + QLatin1Char('/') + fileName;
        if (!QFile::exists(candidate))
            continue;
        // Never unloaded: the module may be asked again for the rest of the run,
        // and its libraries keep per-thread state.
        auto library = std::make_unique<QLibrary>(candidate);
        if (QFunctionPointer function = library->resolve(symbol)) {
            LoadedModules& loaded = loadedModules();
            const QMutexLocker locker(&loaded.mutex);
            loaded.handles.push_back(std::move(library));
            return reinterpret_cast<void*>(function);
        }
    }
    return nullptr;
}

void warnUnusable(const char* what)
{
    qCWarning(lcPlatform).noquote() << what << ": the module is missing or does not match this build";
}

}  // namespace Platform::LoadableModule
