#include "Platform/Translation/OnDeviceTranslationEngine.h"

#include <QStandardPaths>
#include <QString>

namespace Platform::OnDeviceTranslationEngine {

bool isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty();
}

}  // namespace Platform::OnDeviceTranslationEngine
