#include "Platform/Defaults/UserDefaults.h"

#include "Platform/Bundle/MainBundle.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/BoundedJson.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/System/LogCategory.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QThread>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace Platform {

namespace {

std::atomic<UserDefaults*> g_standardOverride{nullptr};

// Binary data and dates have no JSON form of their own; they are wrapped in a
// one-key object with a reserved key.
constexpr char kDataKey[] = "$data";
constexpr char kDateKey[] = "$date";

// The stored form of a value; nothing for a type the store cannot hold, a
// non-finite number or an invalid date anywhere inside the value.
std::optional<QJsonValue> toJson(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort: return QJsonValue(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = value.toULongLong();
        return u > qulonglong(std::numeric_limits<qint64>::max()) ? QJsonValue(double(u)) : QJsonValue(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        if (!std::isfinite(value.toDouble()))
            return std::nullopt;
        return QJsonValue(value.toDouble());
    case QMetaType::QString: return QJsonValue(value.toString());
    case QMetaType::QByteArray:
        return QJsonValue(QJsonObject{{kDataKey, QString::fromLatin1(value.toByteArray().toBase64())}});
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return std::nullopt;
        return QJsonValue(QJsonObject{{kDateKey, Json::secondsSinceReferenceDate(value.toDateTime())}});
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QString& s : value.toStringList())
            array.append(s);
        return QJsonValue(array);
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& v : value.toList()) {
            const std::optional<QJsonValue> element = toJson(v);
            if (!element)
                return std::nullopt;
            array.append(*element);
        }
        return QJsonValue(array);
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const std::optional<QJsonValue> element = toJson(it.value());
            if (!element)
                return std::nullopt;
            object.insert(it.key(), *element);
        }
        return QJsonValue(object);
    }
    default: return std::nullopt;
    }
}

QVariant fromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: {
        QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return v;
        return value.toDouble();
    }
    case QJsonValue::String: return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        const QJsonArray array = value.toArray();
        for (const QJsonValue v : array)
            list.append(fromJson(v));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.size() == 1 && object.contains(kDataKey) && object.value(kDataKey).isString())
            return QByteArray::fromBase64(object.value(kDataKey).toString().toLatin1());
        if (object.size() == 1 && object.contains(kDateKey) && object.value(kDateKey).isDouble())
            return Json::dateFromReferenceSeconds(object.value(kDateKey).toDouble());
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    default: return QVariant();
    }
}

// Leading-integer parse as the platform's string conversion does: optional white
// space, optional sign, digits; anything after them is ignored.
qint64 parseLeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 + digit;
    }
    if (overflow)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -value : value;
}

// Leading decimal number (optional white space, sign, digits with an optional
// fraction and exponent) read in the C locale, 0 when there is none. Words such
// as "nan" or "inf" are not numbers here; too large a number reads as infinity.
double parseLeadingDouble(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.'))
        return 0.0;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (stop == p)
        return 0.0;
    if (error == std::errc::result_out_of_range) {
        const std::string_view number(p, size_t(stop - p));
        const size_t exponent = number.find_first_of("eE");
        const bool tooSmall = exponent != std::string_view::npos ? number.substr(exponent + 1).starts_with('-')
                                                                 : number.starts_with('.') || number.starts_with("0.");
        value = tooSmall ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

qint64 saturatingInteger(double d)
{
    if (!std::isfinite(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);  // truncates toward zero
}

}  // namespace

namespace DefaultsConversion {

bool toBool(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble() != 0.0 && !std::isnan(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return value.toLongLong() != 0;
    case QMetaType::QString: {
        // "YES", "true" (any case) or a non-zero leading integer.
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return false;
        const QChar c = s[0].toLower();
        if (c == u'y' || c == u't')
            return true;
        return parseLeadingInteger(s) != 0;
    }
    default: return false;
    }
}

qint64 toInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: return saturatingInteger(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long: return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = value.toULongLong();
        return u > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    case QMetaType::QString: return parseLeadingInteger(value.toString());
    default: return 0;
    }
}

double toDouble(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return value.toDouble();
    case QMetaType::QString: return parseLeadingDouble(value.toString());
    default: return 0.0;
    }
}

std::optional<QString> toString(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return value.toString();
    default: return std::nullopt;
    }
}

}  // namespace DefaultsConversion

UserDefaults::UserDefaults() = default;

UserDefaults::UserDefaults(const QString& filePath) : m_path(filePath)
{
    load();
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

UserDefaults& UserDefaults::standard()
{
    if (UserDefaults* overridden = g_standardOverride.load())
        return *overridden;
    static UserDefaults* instance = [] {
        const QString id = MainBundle::identifier().value_or(QStringLiteral("app.nebrik"));
        const QString folder = StandardFolders::configuration(id);
        if (folder.isEmpty())
            qCWarning(lcPlatform, "defaults: no settings folder of this user (no usable home, or the folder is "
                                  "another user's); settings last for this run only");
        auto* defaults = folder.isEmpty() ? new UserDefaults() : new UserDefaults(folder + "/defaults.json");
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, defaults, [defaults] { defaults->synchronize(); });
        return defaults;
    }();
    return *instance;
}

void UserDefaults::setStandardForTesting(UserDefaults* defaults)
{
    g_standardOverride.store(defaults);
}

void UserDefaults::load()
{
    // A settings file kept elsewhere and linked to is the user's choice; a FIFO
    // or any other non-file must not hold up the start.
    const PrivateFile::ReadResult file =
        PrivateFile::read(m_path, PrivateFile::Links::follow, PrivateFile::Owner::anyone, maximumFileBytes);
    if (file.status == PrivateFile::ReadResult::Status::missing)
        return;
    QJsonObject object;
    bool readable = file.status == PrivateFile::ReadResult::Status::ok;
    QString reason = file.reason;
    if (readable) {
        // Every key belongs to some part of the program: all of them are kept.
        try {
            const QJsonValue value =
                Json::parseBounded(file.data, Json::Shape::any(),
                                   {.maxBytes = maximumFileBytes, .budget = readBudget, .maxDepth = 32})
                    .value;
            readable = value.isObject();
            if (!readable)
                reason = QStringLiteral("not a JSON object");
            object = value.toObject();
        } catch (const Json::DecodingError& error) {
            readable = false;
            reason = QString::fromStdString(error.what());
        }
    }
    if (!readable) {
        // Never overwrite what could not be read: keep it beside the new file,
        // and if even that fails, keep changes in memory only.
        const QString aside = AtomicFile::moveAside(m_path);
        if (aside.isEmpty()) {
            m_writeBlocked = true;
            qCWarning(lcPlatform,
                      "defaults: %s is unreadable (%s) and cannot be moved aside; changes will not be saved",
                      qPrintable(m_path), qPrintable(reason));
        } else {
            qCWarning(lcPlatform, "defaults: %s is unreadable (%s), moved aside to %s", qPrintable(m_path),
                      qPrintable(reason), qPrintable(aside));
        }
        return;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant value = fromJson(it.value());
        m_values.insert(it.key(), value);
        // A value this build cannot hold as it stands (a null inside a list, a
        // date out of range, data that is not base64) would be written back
        // altered: it goes back exactly as read until the key is set anew.
        if (toJson(value) != std::optional<QJsonValue>(it.value())) {
            m_unrepresentable.insert(it.key(), it.value());
            qCWarning(lcPlatform,
                      "defaults: the value of \"%s\" in %s is not one this version can represent; it is kept as stored",
                      qPrintable(it.key()), qPrintable(m_path));
        }
    }
}

void UserDefaults::registerDefaults(const QVariantMap& values)
{
    QMutexLocker locker(&m_mutex);
    for (auto it = values.begin(); it != values.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::object(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return it.value();
    return m_registered.value(key);
}

bool UserDefaults::hasPersistentValue(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.contains(key);
}

bool UserDefaults::boolValue(const QString& key) const
{
    return DefaultsConversion::toBool(object(key));
}
qint64 UserDefaults::integer(const QString& key) const
{
    return DefaultsConversion::toInteger(object(key));
}
double UserDefaults::doubleValue(const QString& key) const
{
    return DefaultsConversion::toDouble(object(key));
}
std::optional<QString> UserDefaults::string(const QString& key) const
{
    return DefaultsConversion::toString(object(key));
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

std::optional<QVariantList> UserDefaults::array(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString& s : v.toStringList())
            list.append(s);
        return list;
    }
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

std::optional<QStringList> UserDefaults::stringArray(const QString& key) const
{
    const auto list = array(key);
    if (!list)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& v : *list) {
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(v.toString());
    }
    return strings;
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

std::optional<QDateTime> UserDefaults::date(const QString& key) const
{
    const QVariant v = object(key);
    // A stored date out of range is kept in the file but is no date to read.
    if (v.typeId() != QMetaType::QDateTime || !v.toDateTime().isValid())
        return std::nullopt;
    return v.toDateTime();
}

bool UserDefaults::set(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return true;
    }
    // Keep the value as the file will give it back, so that this run and the
    // next one read the same thing.
    const std::optional<QJsonValue> stored = toJson(value);
    if (!stored)
        return false;
    {
        QMutexLocker locker(&m_mutex);
        m_values.insert(key, fromJson(*stored));
        m_unrepresentable.remove(key);
        m_dirty = true;
    }
    scheduleWrite();
    Q_EMIT valueChanged(key);
    return true;
}

void UserDefaults::remove(const QString& key)
{
    {
        QMutexLocker locker(&m_mutex);
        if (!m_values.remove(key))
            return;
        m_unrepresentable.remove(key);
        m_dirty = true;
    }
    scheduleWrite();
    Q_EMIT valueChanged(key);
}

QStringList UserDefaults::persistentKeys() const
{
    QMutexLocker locker(&m_mutex);
    return m_values.keys();
}

void UserDefaults::scheduleWrite()
{
    if (m_path.isEmpty())
        return;
    // Coalesce a burst of writes (a settings save touches many keys) into one
    // file write on the next turn of the event loop; without a running loop,
    // write at once.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        synchronize();
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        if (m_writeQueued)
            return;
        m_writeQueued = true;
    }
    QMetaObject::invokeMethod(
        this, [this] { synchronize(); }, Qt::QueuedConnection);
}

bool UserDefaults::synchronize()
{
    QMutexLocker writeLocker(&m_writeMutex);
    QByteArray bytes;
    {
        QMutexLocker locker(&m_mutex);
        m_writeQueued = false;
        if (!m_dirty || m_path.isEmpty() || m_writeBlocked)
            return !m_writeBlocked;
        QJsonObject object;
        for (auto it = m_values.begin(); it != m_values.end(); ++it) {
            const auto stored = m_unrepresentable.constFind(it.key());
            object.insert(it.key(),
                          stored != m_unrepresentable.constEnd() ? *stored : toJson(it.value()).value_or(QJsonValue()));
        }
        bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
        m_dirty = false;
    }
    QString error;
    if (!AtomicFile::write(m_path, bytes, &error, AtomicFile::Links::follow)) {
        qCWarning(lcPlatform, "defaults: cannot write %s: %s", qPrintable(m_path), qPrintable(error));
        QMutexLocker locker(&m_mutex);
        m_dirty = true;
        return false;
    }
    return true;
}

}  // namespace Platform
