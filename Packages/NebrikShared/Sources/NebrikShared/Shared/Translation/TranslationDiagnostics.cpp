#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/System/SystemInfo.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace NebrikShared {

namespace TranslationDiagnostics {

namespace {

struct State {
    std::mutex writeLock;
    qint64 bytesAppended = 0;
    int runCounter = 0;
    int fd = -1;
    // A log that cannot be opened is tried again with the next line, and said
    // on standard error once.
    bool reportedUnavailable = false;
    std::mutex globalsLock;
    QHash<QString, double> globals;
    std::mutex secretsLock;
    // Longest first, so that a key containing another is cut whole.
    QStringList secrets;
};

thread_local std::shared_ptr<Run> currentRun;

State& state()
{
    // Never destroyed: lines may still come from other threads while the process exits.
    static State* s = new State;
    return *s;
}

// Short version and build as "1.4.2 (87)", an em dash for a missing value.
QString versionDisplayString()
{
    const QString dash = QStringLiteral("\u2014");
    return Platform::MainBundle::shortVersion().value_or(dash) + QStringLiteral(" (") +
           Platform::MainBundle::buildNumber().value_or(dash) + QLatin1Char(')');
}

void writeToStandardError(const QByteArray& line)
{
    const QByteArray errorLine = "[Nebrik][Translate] " + line + '\n';
    Platform::PrivateFile::writeAll(STDERR_FILENO, errorLine);
}

// Opens translation.log as the launch log is opened (a private regular file of
// this user, rotated when large, anything else at its place moved aside) and
// writes the session header; -1 when it cannot be opened, said on standard
// error unless it was said before.
int openLog(bool& reported)
{
    const QString path = logURL().toLocalFile();
    if (path.isEmpty()) {
        if (std::exchange(reported, true))
            return -1;
        writeToStandardError("translation log unavailable: no log folder of this user (no usable home, or the "
                             "folder is another user's); lines go to standard error only");
        return -1;
    }
    const Platform::PrivateFile::LogFile file =
        Platform::PrivateFile::openLog(path, path + QStringLiteral(".1"), rotationThreshold);
    if (file.fd < 0) {
        if (std::exchange(reported, true))
            return -1;
        writeToStandardError("translation log unavailable: cannot open " +
                             LaunchDiagnostics::escapeControlCharacters(path).toUtf8() + ": " +
                             LaunchDiagnostics::escapeControlCharacters(file.error).toUtf8() +
                             "; lines go to standard error only");
        return -1;
    }
    QByteArray header = "\n=== session " + Platform::Json::iso8601(Platform::Scheduler::shared().now()).toUtf8() + ' ' +
                        BuildTarget::current().displayName().toUtf8() + ' ' + versionDisplayString().toUtf8() +
                        " ===\n";
    if (!file.movedAside.isEmpty())
        header += "note  translation.log was no regular file of this user; moved aside to " +
                  LaunchDiagnostics::escapeControlCharacters(file.movedAside).toUtf8() + '\n';
    Platform::PrivateFile::writeAll(file.fd, header);
    return file.fd;
}

}  // namespace

QUrl logURL()
{
    const QString folder = Platform::StandardFolders::logs(BuildTarget::current().bundleIdentifier());
    return folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(folder + QStringLiteral("/translation.log"));
}

void registerSecret(const QString& secret)
{
    if (secret.isEmpty())
        return;
    State& s = state();
    std::lock_guard guard(s.secretsLock);
    if (s.secrets.contains(secret))
        return;
    const auto place = std::find_if(s.secrets.begin(), s.secrets.end(),
                                    [&](const QString& known) { return known.size() < secret.size(); });
    s.secrets.insert(place, secret);
}

QString redacted(const QString& message)
{
    static const QString mark = QStringLiteral("[redacted]");
    QString text = message;
    {
        State& s = state();
        std::lock_guard guard(s.secretsLock);
        for (const QString& secret : std::as_const(s.secrets))
            text.replace(secret, mark);
    }
    // A header's credential: the scheme's token, or x-api-key's value after its
    // separator (": ", "=", a JSON key's quotes).
    thread_local const QRegularExpression credential(
        QStringLiteral("(\\bBearer +|\\bDeepL-Auth-Key +|x-api-key[\"']?\\s*[:=]\\s*[\"']?)(?!\\[redacted\\])"
                       "[^\\s\"',;]+"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(credential, QStringLiteral("\\1") + mark);
    return text;
}

namespace {

void writeLine(const QString& message, bool warning)
{
    // One line each, in the file and on the terminal: outside text (an
    // engine's output, a server's message) never acts on either.
    const QByteArray text = LaunchDiagnostics::escapeControlCharacters(redacted(message)).toUtf8();
    const QByteArray line =
        Platform::Scheduler::shared().now().toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8() + ' ' +
        text + '\n';
    if (warning)
        writeToStandardError(text);

    State& s = state();
    std::lock_guard guard(s.writeLock);
    // A line that does not fit is skipped whole; a later, shorter one may still fit.
    if (s.bytesAppended + line.size() > byteBudget)
        return;
    if (s.fd < 0)
        s.fd = openLog(s.reportedUnavailable);
    if (s.fd >= 0)
        Platform::PrivateFile::writeAll(s.fd, line);
    s.bytesAppended += line.size();
}

}  // namespace

void write(const QString& message)
{
    writeLine(message, false);
}

void writeWarning(const QString& message)
{
    writeLine(message, true);
}

void note(const QString& message)
{
    write(QStringLiteral("note  ") + message);
}

void warn(const QString& message)
{
    writeWarning(QStringLiteral("note  ") + message);
}

std::shared_ptr<Run> begin(const QString& label, const Platform::Scheduler& clock)
{
    State& s = state();
    int id = 0;
    {
        std::lock_guard guard(s.writeLock);
        id = ++s.runCounter;
    }
    auto run = std::make_shared<Run>(id, label, globals(), clock);
    const QList<NebrikCore::TranslationProviderConfiguration> engines = TranslationPreferences::providers();
    const NebrikCore::TranslationProviderConfiguration engine =
        engines.isEmpty() ? NebrikCore::TranslationProviderConfiguration::apple() : engines.first();
    const Platform::SystemInfo::OperatingSystemVersion os = Platform::SystemInfo::operatingSystemVersion();
    write(QStringLiteral("run#%1 BEGIN %2  provider=%3 (%4) target=%5 secondary=%6 os=%7.%8.%9")
              .arg(QString::number(id), label, engine.id, toRaw(engine.kind), TranslationPreferences::targetLanguage(),
                   TranslationPreferences::secondaryLanguage().value_or(QStringLiteral("nil")),
                   QString::number(os.major), QString::number(os.minor), QString::number(os.patch)));
    return run;
}

std::shared_ptr<Run> current()
{
    return currentRun;
}

CurrentRunBinding::CurrentRunBinding(std::shared_ptr<Run> run) : m_previous(std::exchange(currentRun, std::move(run)))
{}

CurrentRunBinding::~CurrentRunBinding()
{
    currentRun = std::move(m_previous);
}

void stage(const QString& name, const QString& detail)
{
    if (const std::shared_ptr<Run> run = currentRun)
        run->stage(name, detail);
}

void addTime(const QString& name, double seconds)
{
    if (const std::shared_ptr<Run> run = currentRun)
        run->addTime(name, seconds);
}

void count(const QString& name, qint64 amount)
{
    if (const std::shared_ptr<Run> run = currentRun)
        run->count(name, amount);
}

void global(const QString& name, double add)
{
    State& s = state();
    std::lock_guard guard(s.globalsLock);
    s.globals[name] += add;
}

QHash<QString, double> globals()
{
    State& s = state();
    std::lock_guard guard(s.globalsLock);
    return s.globals;
}

namespace Testing {
void reset()
{
    State& s = state();
    {
        std::lock_guard guard(s.globalsLock);
        s.globals.clear();
    }
    {
        std::lock_guard guard(s.secretsLock);
        s.secrets.clear();
    }
    std::lock_guard guard(s.writeLock);
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.bytesAppended = 0;
    s.runCounter = 0;
    s.reportedUnavailable = false;
}
}  // namespace Testing

}  // namespace TranslationDiagnostics

}  // namespace NebrikShared
