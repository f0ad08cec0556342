#include "StiktoApp/AppLifecycle/RequestReasons.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/Pinning/Journal/FileLooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>

namespace StiktoApp::RequestReasons {

namespace {

// What an answer may hold at most: far beyond one line per file of a call.
constexpr qsizetype maximumReasons = 4096;
constexpr qsizetype maximumArguments = 8;

bool hasControlCharacters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
    });
}

// Text from another process, safe to print: see the header.
QString shown(const QString& text)
{
    return hasControlCharacters(text) ? NebrikShared::LaunchDiagnostics::escapeControlCharacters(text) : text;
}

}  // namespace

QString text(const QList<RequestReason>& reasons)
{
    QStringList lines;
    for (const RequestReason& reason : reasons) {
        QList<NebrikShared::LocalizedArgument> arguments;
        for (const QVariant& argument : reason.arguments) {
            if (argument.typeId() == QMetaType::QString)
                arguments.append(argument.toString());
            else
                arguments.append(argument.toLongLong());
        }
        lines.append(NebrikShared::L(reason.key, arguments));
    }
    return lines.join(u'\n');
}

QString encoded(const QList<RequestReason>& reasons)
{
    QJsonArray all;
    for (const RequestReason& reason : reasons) {
        QJsonArray one{reason.key};
        for (const QVariant& argument : reason.arguments)
            one.append(argument.typeId() == QMetaType::QString ? QJsonValue(argument.toString())
                                                               : QJsonValue(argument.toLongLong()));
        all.append(one);
    }
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

std::optional<QList<RequestReason>> decoded(const QString& encodedReasons)
{
    if (!encodedReasons.startsWith(u'['))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(encodedReasons.toUtf8());
    if (!document.isArray() || document.array().isEmpty() || document.array().size() > maximumReasons)
        return std::nullopt;
    QList<RequestReason> reasons;
    for (const QJsonValue& value : document.array()) {
        const QJsonArray one = value.toArray();
        if (one.isEmpty() || one.size() > 1 + maximumArguments || !one.first().isString())
            return std::nullopt;
        RequestReason reason{shown(one.first().toString()), {}};
        for (qsizetype i = 1; i < one.size(); ++i) {
            if (one[i].isString())
                reason.arguments.append(shown(one[i].toString()));
            else if (one[i].isDouble() && one[i].toDouble() == double(one[i].toInteger()))
                reason.arguments.append(qint64(one[i].toInteger()));
            else
                return std::nullopt;
        }
        reasons.append(reason);
    }
    return reasons;
}

QString escapedLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = shown(line);
    return lines.join(u'\n');
}

std::optional<RequestReason> fileRefusal(const QString& path, bool logs)
{
    return fileRefusals({path}, logs).first();
}

QList<std::optional<RequestReason>> fileRefusals(const QStringList& paths, bool logs)
{
    const QList<std::optional<FileLooks::Look>> looks = FileLooks::look(paths);
    QList<std::optional<RequestReason>> refusals;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const std::optional<FileLooks::Look>& look = looks[i];
        const QString shown = NebrikShared::LaunchDiagnostics::escapeControlCharacters(paths[i]);
        if (!look) {
            if (logs)
                qCInfo(lcApp).noquote() << "the file" << shown << "did not answer a look within the bound";
            refusals.append(std::nullopt);
        } else if (!look->there) {
            refusals.append(RequestReason{QStringLiteral("stikto.service.fileMissing"), {shown}});
        } else if (look->refusal.isEmpty()) {
            refusals.append(std::nullopt);
        } else {
            if (logs)
                qCInfo(lcApp).noquote() << "not pinned:" << shown << "is" << look->refusal;
            const QString key = look->refusal == QLatin1String("a FIFO") ? QStringLiteral("stikto.service.fileIsFIFO")
                                : look->refusal == QLatin1String("a device")
                                    ? QStringLiteral("stikto.service.fileIsDevice")
                                    : QStringLiteral("stikto.service.fileIsSpecial");
            refusals.append(RequestReason{key, {shown}});
        }
    }
    return refusals;
}

}  // namespace StiktoApp::RequestReasons
