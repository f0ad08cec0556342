#pragma once
// The file paths that the board ("board") and the history ("history") still
// reference, each part replaced whole by its owner on the main thread; their
// union is what the bookmark store keeps, asked for from any thread.
#include <QMutex>
#include <QSet>
#include <QString>
#include <map>

namespace StiktoApp {

class LockedPathSet {
public:
    // The union of every part's paths.
    QSet<QString> current() const;
    void setPaths(const QSet<QString>& paths, const QString& part);

private:
    mutable QMutex m_lock;
    std::map<QString, QSet<QString>> m_parts;
};

}  // namespace StiktoApp
