#include "StiktoApp/Board/FilesToldMissing.h"

#include "Platform/Files/AtomicFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <optional>
#include <utility>

namespace StiktoApp {

FilesToldMissing::FilesToldMissing(const QString& boardDirectory, std::shared_ptr<BoardFileGuard> guard)
    : m_path(boardDirectory.isEmpty() ? QString() : boardDirectory + u'/' + QLatin1String(fileName))
    , m_guard(std::move(guard))
{}

void FilesToldMissing::load()
{
    if (std::exchange(m_loaded, true) || m_path.isEmpty())
        return;
    // As every file of the folder: only a plain file of ours is read (a FIFO
    // would hold the start, a link may lead anywhere), and what is not is set
    // aside; a copy locked out reads nothing.
    const std::optional<QByteArray> bytes = m_guard ? m_guard->read(m_path, maximumFileBytes) : std::nullopt;
    if (!bytes)
        return;
    const QJsonObject lists = QJsonDocument::fromJson(*bytes).object().value(u"told").toObject();
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        QStringList files;
        for (const QJsonValue& each : it.value().toArray())
            if (each.isString())
                files.append(each.toString());
        m_told.insert(it.key(), files);
    }
}

QStringList FilesToldMissing::untold(const QString& source, const QStringList& missing)
{
    load();
    const QStringList before = m_told.value(source);
    const QSet<QString> told(before.cbegin(), before.cend());
    QStringList untold;
    for (const QString& file : missing)
        if (!told.contains(file))
            untold.append(file);
    if (before == missing || m_path.isEmpty())
        return untold;
    if (missing.isEmpty())
        m_told.remove(source);
    else
        m_told.insert(source, missing);
    // A copy that may not write keeps nothing: its next start tells again.
    if (m_guard && !m_guard->ensureLock())
        return untold;
    QJsonObject lists;
    for (auto it = m_told.constBegin(); it != m_told.constEnd(); ++it)
        lists.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QString error;
    if (!Platform::AtomicFile::write(
            m_path,
            QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("told"), lists}}).toJson(),
            &error) &&
        m_guard)
        m_guard->log(QStringLiteral("which missing files the person was told of cannot be kept: ") + error);
    return untold;
}

}  // namespace StiktoApp
