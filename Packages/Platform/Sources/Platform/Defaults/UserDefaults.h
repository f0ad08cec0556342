#pragma once
// The user defaults: a typed key-value store with a registration domain that is
// never written, stored as one JSON file written atomically.
//
// Typed reads follow the usual conversions: a number or a string such as "YES",
// "true" or "42" reads as a bool or integer; a number reads as a string; a missing
// key reads as false, 0, 0.0 or absent. Integers read from non-finite numbers are 0
// and from out-of-range numbers saturate.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Platform {

class UserDefaults : public QObject {
    Q_OBJECT
public:
    // A store kept in memory only (for tests and ephemeral domains).
    UserDefaults();
    // A store backed by the JSON file at path. A file that cannot be read or parsed
    // (or is no regular file: a FIFO is never waited on) is moved aside
    // ("<path>.corrupt-<time>") and the store starts empty; when it cannot even be
    // moved, the store keeps its changes in memory and never writes. A stored
    // value this build cannot represent (a null inside a list, a date out of
    // range, data that is not base64) reads as best it can and is written back
    // exactly as it was read, until its key is set or removed.
    //
    // The file is read within bounds (see Json/BoundedJson.h): one larger than
    // maximumFileBytes, nested deeper than 32 levels or whose values would take
    // more than readBudget bytes to hold counts as unreadable. The settings of
    // every part of the program together are a few hundred kilobytes at most.
    static constexpr qint64 maximumFileBytes = qint64(16) * 1024 * 1024;
    static constexpr qint64 readBudget = qint64(64) * 1024 * 1024;
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults() override;

    // The process's own defaults: $XDG_CONFIG_HOME/<bundle id>/defaults.json.
    static UserDefaults& standard();
    // Replaces what standard() returns (nullptr restores the real one). Tests only.
    static void setStandardForTesting(UserDefaults* defaults);

    QString filePath() const { return m_path; }

    // Merges values into the registration domain (read when a key was never set).
    void registerDefaults(const QVariantMap& values);

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant object(const QString& key) const;
    // True when the persistent domain holds the key (registered values don't count).
    bool hasPersistentValue(const QString& key) const;

    bool boolValue(const QString& key) const;
    qint64 integer(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QVariantList> array(const QString& key) const;
    std::optional<QStringList> stringArray(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    // Absent for a stored date out of range, which only the file keeps.
    std::optional<QDateTime> date(const QString& key) const;

    // Stores a value (bool, integer, double, QString, QByteArray, QDateTime,
    // QVariantList, QVariantMap or QStringList, nested freely). An invalid QVariant
    // removes the key. Other types, non-finite numbers and invalid dates (anywhere
    // in the value) are refused: the old value stays and false is returned.
    // The value is kept in the form a reload gives back (integers as qint64, float
    // as double, string lists as lists of strings, dates to the millisecond).
    bool set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Every key of the persistent domain.
    QStringList persistentKeys() const;

    // Writes pending changes now (changes are otherwise written together on the
    // next turn of the main event loop). Returns false when the file could not be
    // written.
    bool synchronize();

Q_SIGNALS:
    // Emitted after a key was set or removed in the persistent domain.
    void valueChanged(const QString& key);

private:
    void load();
    void scheduleWrite();

    mutable QMutex m_mutex;
    QMutex m_writeMutex;  // keeps file writes in snapshot order
    QString m_path;
    QVariantMap m_registered;
    QVariantMap m_values;
    // The stored form of loaded values this build cannot represent, written back
    // unchanged while their key is not set anew.
    QHash<QString, QJsonValue> m_unrepresentable;
    bool m_dirty = false;
    bool m_writeQueued = false;
    bool m_writeBlocked = false;
};

// Conversions shared with the typed reads, usable on any QVariant.
namespace DefaultsConversion {
bool toBool(const QVariant& value);
qint64 toInteger(const QVariant& value);
double toDouble(const QVariant& value);
std::optional<QString> toString(const QVariant& value);
}  // namespace DefaultsConversion

}  // namespace Platform
