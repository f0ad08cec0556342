#pragma once
// The translation log of a test, read back from translation.log in a private
// home: the stage lines (name and detail) and the free notes, in order.
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Shared/System/LaunchLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QRegularExpression>
#include <QStringList>

class TranslationLogFixture {
public:
    TranslationLogFixture()
    {
        NebrikShared::TranslationDiagnostics::Testing::reset();
        Platform::UserDefaults::setStandardForTesting(&m_defaults);
    }
    ~TranslationLogFixture()
    {
        NebrikShared::TranslationDiagnostics::Testing::reset();
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }
    TranslationLogFixture(const TranslationLogFixture&) = delete;
    TranslationLogFixture& operator=(const TranslationLogFixture&) = delete;

    // "name: detail" of each stage line, in order.
    QStringList stages() const
    {
        static const QRegularExpression stage(
            QStringLiteral("^run#\\d+ (\\S+)\\s+\\+\\s*\\d+ms  \u0394\\s*\\d+ms  (.*)$"));
        QStringList found;
        for (const QString& line : lines()) {
            const auto match = stage.match(line);
            if (match.hasMatch())
                found.append(match.captured(1) + QStringLiteral(": ") + match.captured(2));
        }
        return found;
    }
    // The free notes, without their "note  ".
    QStringList notes() const
    {
        QStringList found;
        for (const QString& line : lines()) {
            if (line.startsWith(QLatin1String("note  ")))
                found.append(line.mid(6));
        }
        return found;
    }
    QStringList lines() const
    {
        const QString path = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/translation.log");
        QStringList result;
        for (const QString& line : QString::fromUtf8(TestSupport::readFile(path)).split(QLatin1Char('\n'))) {
            if (line.isEmpty() || line.startsWith(QLatin1String("=== session ")))
                continue;
            result.append(line.mid(13));
        }
        return result;
    }

private:
    TestSupport::ScopedHome m_home;
    NebrikShared::StandardErrorCapture m_stderr;
    Platform::UserDefaults m_defaults;
};
