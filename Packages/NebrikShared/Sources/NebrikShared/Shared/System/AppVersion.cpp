#include "NebrikShared/Shared/System/AppVersion.h"

#include "Platform/Bundle/MainBundle.h"

namespace NebrikShared {

namespace AppVersion {

QString displayString(const std::optional<QString>& shortVersion, const std::optional<QString>& buildNumber)
{
    const QString missing(QChar(0x2014));
    return shortVersion.value_or(missing) + QStringLiteral(" (") + buildNumber.value_or(missing) + QLatin1Char(')');
}

QString displayString()
{
    return displayString(Platform::MainBundle::shortVersion(), Platform::MainBundle::buildNumber());
}

}  // namespace AppVersion

}  // namespace NebrikShared
