#include "Platform/Language/LanguageRecognizer.h"

#include "Platform/Language/LanguageModule.h"
#include "Platform/System/LoadableModule.h"
#include "Platform/System/LogCategory.h"

#include <QByteArray>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <limits>

namespace Platform::LanguageRecognizer {

namespace {

std::atomic<bool> g_loaded{false};

const ModuleEntryPoints* entryPoints()
{
    static const ModuleEntryPoints* const points = [] {
        bool found = false;
        const ModuleEntryPoints* table =
            LoadableModule::entryPointTable<ModuleEntryPoints>(kModuleBaseName, kEntryPointsSymbol, kModuleVersion,
                                                               "language recognition", &found);
        g_loaded = found;
        return table;
    }();
    return points;
}

// Plain text for the recogniser: control characters other than line ends and
// tabs become spaces, and a lone surrogate (which has no UTF-8 form) U+FFFD.
QByteArray plainUtf8(QStringView text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cleaned.append(c);
            cleaned.append(text[++i]);
        } else if (c.isSurrogate()) {
            cleaned.append(QChar::ReplacementCharacter);
        } else if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t' && c != u'\r') ||
                   (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            cleaned.append(u' ');
        } else {
            cleaned.append(c);
        }
    }
    return cleaned.toUtf8();
}

}  // namespace

QString modernCode(const QString& code)
{
    if (code.isEmpty() || code == QLatin1String("un"))
        return {};
    if (code == QLatin1String("zh"))
        return QStringLiteral("zh-Hans");
    if (code == QLatin1String("iw"))
        return QStringLiteral("he");
    if (code == QLatin1String("in"))
        return QStringLiteral("id");
    if (code == QLatin1String("jw"))
        return QStringLiteral("jv");
    return code;
}

QList<Hypothesis> hypotheses(QStringView text)
{
    const ModuleEntryPoints* module = entryPoints();
    if (!module || text.isEmpty())
        return {};
    const QByteArray utf8 = plainUtf8(text);
    if (utf8.size() > std::numeric_limits<int>::max())
        return {};
    ModuleHypothesis raw[kMaximumHypotheses] = {};
    const int count = module->detect(utf8.constData(), int(utf8.size()), raw);
    QList<Hypothesis> result;
    for (int i = 0; i < count && i < kMaximumHypotheses; ++i) {
        const QString code = modernCode(QString::fromLatin1(raw[i].code));
        if (!code.isEmpty())
            result.append({code, raw[i].percent / 100.0});
    }
    return result;
}

bool isLoaded()
{
    return g_loaded;
}

}  // namespace Platform::LanguageRecognizer
