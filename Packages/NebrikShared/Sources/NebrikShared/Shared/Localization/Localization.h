#pragma once
// Localised text lookup by dotted key: the current language's table, then the
// English table, then the key itself; "{appName}" becomes the product's name.
#include <QList>
#include <QString>
#include <variant>

// One argument of a formatted lookup. Table texts hold printf-style directives
// (%@, %d, %ld, %1$@ ...) that are filled by our own type-checked formatter.
class LocalizedArgument {
public:
    LocalizedArgument(const QString& text) : m_value(text) {}
    LocalizedArgument(const char* text) : m_value(QString::fromUtf8(text)) {}
    LocalizedArgument(int value) : m_value(qint64(value)) {}
    LocalizedArgument(long value) : m_value(qint64(value)) {}
    LocalizedArgument(long long value) : m_value(qint64(value)) {}
    LocalizedArgument(unsigned value) : m_value(qint64(value)) {}
    LocalizedArgument(double value) : m_value(value) {}
    const std::variant<QString, qint64, double>& value() const { return m_value; }

private:
    std::variant<QString, qint64, double> m_value;
};

QString L(const QString& key);
QString L(const QString& key, const QList<LocalizedArgument>& arguments);

template <typename First, typename... Rest>
QString L(const QString& key, const First& first, const Rest&... rest)
{
    return L(key, QList<LocalizedArgument>{LocalizedArgument(first), LocalizedArgument(rest)...});
}
