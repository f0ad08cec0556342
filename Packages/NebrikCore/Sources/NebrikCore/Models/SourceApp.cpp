#include "NebrikCore/Models/SourceApp.h"

#include "Platform/Json/JsonCodec.h"

namespace NebrikCore {

QJsonObject SourceApp::toJson() const
{
    QJsonObject object;
    Platform::Json::putOptional(object, QStringLiteral("bundleID"), bundleID);
    Platform::Json::putOptional(object, QStringLiteral("name"), name);
    return object;
}

SourceApp SourceApp::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    return SourceApp{reader.optionalString(u"bundleID"), reader.optionalString(u"name")};
}

size_t qHash(const SourceApp& app, size_t seed)
{
    return qHashMulti(seed, app.bundleID.has_value(), app.bundleID.value_or(QString()), app.name.has_value(),
                      app.name.value_or(QString()));
}

}  // namespace NebrikCore
