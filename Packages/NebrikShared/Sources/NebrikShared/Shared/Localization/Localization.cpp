#include "NebrikShared/Shared/Localization/Localization.h"

// Placeholder until the localisation tables land: the key itself.
QString L(const QString& key)
{
    return key;
}

QString L(const QString& key, const QList<LocalizedArgument>&)
{
    return key;
}
