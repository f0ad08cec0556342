#include "Platform/Secrets/SecretService.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/System/LoadableModule.h"
#include "Platform/System/LogCategory.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace Platform::SecretService {

namespace {

std::atomic<bool> g_loaded{false};

const ModuleEntryPoints* entryPoints()
{
    static const ModuleEntryPoints* const points = [] {
        bool found = false;
        const ModuleEntryPoints* table =
            LoadableModule::entryPointTable<ModuleEntryPoints>(kModuleBaseName, kEntryPointsSymbol, kModuleVersion,
                                                               "secret service", &found);
        g_loaded = found;
        return table;
    }();
    return points;
}

// The module's message, taken over and released.
QString takeError(const ModuleEntryPoints& module, char* error)
{
    if (!error)
        return {};
    const QString text = QString::fromUtf8(error);
    module.freeText(error);
    return text;
}

// The module, or the answer that stands for it.
const ModuleEntryPoints* usableModule(Answer& answer)
{
    if (MainThread::isCurrent()) {
        answer = {kInteractionNotAllowed, {}, QStringLiteral("the Secret Service is never asked on the main thread")};
        return nullptr;
    }
    const ModuleEntryPoints* module = entryPoints();
    if (!module)
        answer = {kNotAvailable, {}, QStringLiteral("the secrets module is missing")};
    return module;
}

}  // namespace

Answer lookup(const QString& service, const QString& account)
{
    Answer answer;
    const ModuleEntryPoints* module = usableModule(answer);
    if (!module)
        return answer;
    char* secret = nullptr;
    std::size_t size = 0;
    char* error = nullptr;
    answer.status = module->lookup(service.toUtf8().constData(), account.toUtf8().constData(), &secret, &size, &error);
    answer.error = takeError(*module, error);
    if (secret) {
        if (answer.status == kSuccess)
            answer.secret = QByteArray(secret, qsizetype(size));
        module->freeSecret(secret, size);
    }
    return answer;
}

Answer store(const QString& service, const QString& account, const QString& label, const QByteArray& secret)
{
    Answer answer;
    const ModuleEntryPoints* module = usableModule(answer);
    if (!module)
        return answer;
    char* error = nullptr;
    answer.status = module->store(service.toUtf8().constData(), account.toUtf8().constData(),
                                  label.toUtf8().constData(), secret.constData(), std::size_t(secret.size()), &error);
    answer.error = takeError(*module, error);
    return answer;
}

Answer remove(const QString& service, const QString& account)
{
    Answer answer;
    const ModuleEntryPoints* module = usableModule(answer);
    if (!module)
        return answer;
    char* error = nullptr;
    answer.status = module->remove(service.toUtf8().constData(), account.toUtf8().constData(), &error);
    answer.error = takeError(*module, error);
    return answer;
}

bool isLoaded()
{
    return g_loaded;
}

}  // namespace Platform::SecretService
