#include "StiktoApp/Board/NotSavedAtQuit.h"

#include "Platform/Files/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace StiktoApp {

NotSavedAtQuit::NotSavedAtQuit(const QString& dataFolder, std::shared_ptr<Platform::DesktopNotification> notification,
                               Log log)
    : m_markerPath(dataFolder.isEmpty() ? QString() : dataFolder + u'/' + QLatin1String(markerName))
    , m_notification(std::move(notification))
    , m_log(std::move(log))
{}

void NotSavedAtQuit::programEnds(const QString& summary, const QString& message)
{
    // First the marker: a session that ends the program during the
    // notification's call still leaves it.
    if (!m_markerPath.isEmpty()) {
        QString error;
        const QByteArray when = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + '\n';
        if (!Platform::AtomicFile::write(m_markerPath, when, &error) && m_log)
            m_log(QStringLiteral("the next start cannot be told that something was not saved: ") + error);
    }
    const bool shown = m_notification && m_notification->show(summary, message);
    if (m_log)
        m_log(shown ? QStringLiteral("the desktop notification says that something was not saved")
                    : QStringLiteral("no desktop notification could be shown"));
}

bool NotSavedAtQuit::takeLastRun()
{
    if (m_markerPath.isEmpty())
        return false;
    // Whatever is at the name (a file, a link, a folder) is the marker.
    const QFileInfo marker(m_markerPath);
    if (!marker.exists() && !marker.isSymLink())
        return false;
    if (!QFile::remove(m_markerPath) && m_log)
        m_log(QStringLiteral("the mark of a run that ended without saving everything cannot be removed: the next "
                             "start tells it again"));
    return true;
}

}  // namespace StiktoApp
