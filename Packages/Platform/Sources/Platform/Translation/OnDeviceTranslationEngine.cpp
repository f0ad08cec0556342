#include "Platform/Translation/OnDeviceTranslationEngine.h"

#include "Platform/Text/PrintableText.h"
#include "Platform/Text/UnicodeText.h"
#include "Platform/Translation/ApertiumBatch.h"
#include "Platform/Translation/ApertiumModes.h"
#include "Platform/Translation/ApertiumPackages.h"
#include "Platform/Translation/ApertiumProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <mutex>
#include <sys/stat.h>

namespace Platform::OnDeviceTranslationEngine {

namespace {

// The modes folder's identity and last change; a new or removed mode file
// changes the folder's modification time.
struct FolderState {
    QString path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    friend bool operator==(const FolderState&, const FolderState&) = default;
};

FolderState folderState(const QString& path)
{
    FolderState state;
    state.path = path;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        state.exists = true;
        state.device = info.st_dev;
        state.inode = info.st_ino;
        state.seconds = info.st_mtim.tv_sec;
        state.nanoseconds = info.st_mtim.tv_nsec;
    }
    return state;
}

std::mutex modesMutex;
std::optional<FolderState> listedState;
QStringList listed;

QStringList readModes(const QString& folder)
{
    QStringList modes;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.mode")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.completeBaseName();
        if (ApertiumModes::isPlainModeName(name))
            modes.append(name);
    }
    return modes;
}

QString prefixOf(const QString& program)
{
    return QFileInfo(QFileInfo(program).absolutePath()).absolutePath();
}

// Whether shown output reads as words: at most one character in eight is a
// replacement mark or a control's picture. Random bytes are mostly such marks.
bool readsAsText(QStringView shown)
{
    qsizetype marks = 0;
    for (const QChar c : shown)
        if (c == QChar::ReplacementCharacter || (c.unicode() >= 0x2400 && c.unicode() <= 0x2421))
            ++marks;
    return !shown.isEmpty() && marks * 8 <= shown.size();
}

}  // namespace

bool isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty();
}

QString program()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("apertium"));
    if (found.isEmpty())
        return {};
    const QString canonical = QFileInfo(found).canonicalFilePath();
    return canonical.isEmpty() ? found : canonical;
}

QString modesFolder(const QString& program)
{
    return prefixOf(program) + QStringLiteral("/share/apertium/modes");
}

QStringList listedModes()
{
    const QString path = program();
    if (path.isEmpty())
        return {};
    const FolderState state = folderState(modesFolder(path));
    const std::lock_guard lock(modesMutex);
    if (listedState != state) {
        listed = state.exists ? readModes(state.path) : QStringList();
        listedState = state;
    }
    return listed;
}

PackStatus status(const QString& source, const QString& target)
{
    if (mode(source, target))
        return PackStatus::installed;
    if (package(source, target))
        return PackStatus::downloadable;
    return PackStatus::unsupported;
}

std::optional<QString> mode(const QString& source, const QString& target)
{
    return ApertiumModes::modeFor(listedModes(), source, target);
}

std::optional<QString> package(const QString& source, const QString& target)
{
    return ApertiumPackages::packageFor(source, target);
}

BatchOutcome translate(const QString& mode, const QStringList& texts, std::stop_token stop)
{
    BatchOutcome outcome;
    const QString path = program();
    if (path.isEmpty()) {
        outcome.failure = QStringLiteral("apertium is not on the PATH");
        return outcome;
    }
    // Only a listed mode is ever handed over, whatever the caller passed.
    if (!ApertiumModes::isPlainModeName(mode) || !listedModes().contains(mode)) {
        outcome.failure = QStringLiteral("no installed mode %1").arg(mode);
        return outcome;
    }
    QStringList sent;
    QList<qsizetype> sentIndexes;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!UnicodeText::isBlank(texts[i])) {
            sent.append(texts[i]);
            sentIndexes.append(i);
        }
    }
    outcome.translations = texts;
    if (sent.isEmpty()) {
        outcome.end = BatchOutcome::End::translated;
        return outcome;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The wrapper reads its modes where they were listed.
    environment.insert(QStringLiteral("APERTIUM_DATADIR"), prefixOf(path) + QStringLiteral("/share/apertium"));
    environment.insert(QStringLiteral("APERTIUM_PATH"), QFileInfo(path).absolutePath());
    const ApertiumProcess::Outcome run =
        ApertiumProcess::run(path, {QStringLiteral("-u"), QStringLiteral("-f"), QStringLiteral("html"), mode},
                             ApertiumBatch::input(sent), environment, stop);

    // What the process said, as a person may read it: control characters
    // never reach a message, and output that is no text (binary) is left out
    // whole rather than shown as a line of replacement marks.
    const auto said = [&run] {
        constexpr qsizetype longest = 400;
        const auto words = [](const QByteArray& bytes) {
            const QString shown =
                PrintableText::fromOutside(QByteArrayView(bytes).first(std::min(bytes.size(), longest * 4)), longest);
            return readsAsText(shown) ? shown : QString();
        };
        return PrintableText::shown(QString(words(run.standardError) + u' ' + words(run.standardOutput)), longest);
    };
    switch (run.end) {
    case ApertiumProcess::Outcome::End::cancelled:
        outcome.end = BatchOutcome::End::cancelled;
        outcome.translations.clear();
        return outcome;
    case ApertiumProcess::Outcome::End::failedToStart:
        outcome.failure = run.errorText;
        outcome.translations.clear();
        return outcome;
    case ApertiumProcess::Outcome::End::crashed:
        outcome.failure = QStringLiteral("apertium crashed: %1").arg(run.errorText);
        outcome.translations.clear();
        return outcome;
    case ApertiumProcess::Outcome::End::exited: break;
    }
    if (run.exitCode != 0) {
        const QString text = said();
        outcome.failure = text.isEmpty() ? QStringLiteral("apertium exited with status %1").arg(run.exitCode) : text;
        outcome.translations.clear();
        return outcome;
    }
    const QStringList received = ApertiumBatch::split(run.standardOutput);
    bool complete = received.size() == sent.size();
    for (qsizetype i = 0; complete && i < received.size(); ++i)
        complete = !received[i].isEmpty();
    if (!complete) {
        // A pipeline that crashed inside still lets the wrapper exit with 0.
        const QString text = said();
        outcome.failure = QStringLiteral("apertium gave %1 of %2 translations").arg(received.size()).arg(sent.size());
        if (!text.isEmpty() && received.isEmpty())
            outcome.failure += QStringLiteral(": ") + text;
        outcome.translations.clear();
        return outcome;
    }
    for (qsizetype i = 0; i < sentIndexes.size(); ++i)
        outcome.translations[sentIndexes[i]] = received[i];
    outcome.end = BatchOutcome::End::translated;
    return outcome;
}

}  // namespace Platform::OnDeviceTranslationEngine
