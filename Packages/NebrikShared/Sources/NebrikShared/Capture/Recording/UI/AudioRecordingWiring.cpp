#include "NebrikShared/Capture/Recording/UI/AudioRecordingWiring.h"

#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Recording/AudioTrackFinalizer.h"
#include "NebrikShared/Capture/Recording/MovieRemuxer.h"
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/X11/X11Window.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimeZone>
#include <algorithm>

namespace NebrikShared {

namespace AudioRecordingWiring {

namespace {

QString audioFolder(const QString& inProgressFolder)
{
    if (inProgressFolder.isEmpty())
        return {};
    const QString folder = inProgressFolder + QStringLiteral("/Audio");
    return Platform::StandardFolders::ensureOwnFolder(folder) ? folder : QString();
}

QString recoveredName(const QDateTime& start)
{
    QString name = RecordingDestination::audioFileName(start, QStringLiteral("m4a"), QTimeZone::systemTimeZone());
    return name.chopped(4) + QStringLiteral(" (recovered).m4a");
}

}  // namespace

QList<RecordingsInProgress::Recovered> recoverLeftovers(const QString& audioFolder, const QString& saveFolder)
{
    QList<RecordingsInProgress::Recovered> recovered;
    if (audioFolder.isEmpty())
        return recovered;
    for (const QString& name : QDir(audioFolder).entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name)) {
        const QString path = audioFolder + u'/' + name;
        if (RecordingsInProgress::isHeld(path))
            continue;
        RecordingsInProgress::Recovered item{path, {}, {}};
        try {
            item.path =
                AudioTrackFinalizer::finalize(path, saveFolder, recoveredName(RecordingsInProgress::startOf(path)));
            qCInfo(lcShared).noquote() << "[Nebrik] recovered audio recording " + path + " as " + item.path;
        } catch (const RecordingError& error) {
            item.error = error.description();
            qCWarning(lcShared).noquote() << "[Nebrik] could not recover audio recording " + path + ": " + item.error;
            // Nothing in it to play: kept no longer, or it fails at every start.
            if (error.kind() == RecordingError::Kind::noAudioCaptured)
                RecordingsInProgress::remove(path);
        }
        recovered.append(item);
    }
    // The start notes of movies a discard or a failed start removed.
    for (const QString& note : QDir(audioFolder).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const QString path = audioFolder + u'/' + note;
        if (!QFileInfo::exists(path.chopped(5) + QStringLiteral(".mov")))
            QFile::remove(path);
    }
    return recovered;
}

QPoint besideBar(const QRect& bar, const QSize& box, const QRect& screen)
{
    constexpr int kGap = 12;
    int x = bar.center().x() - box.width() / 2;
    int y = bar.top() - kGap - box.height();
    if (y < screen.top())
        y = bar.bottom() + 1 + kGap;
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - box.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - box.height()));
    return {x, y};
}

void askDiscard(QWidget* window, std::function<void(bool discard)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, L("audio.discard.title"), L("audio.discard.title"),
                                QMessageBox::NoButton, window && window->isVisible() ? window : nullptr);
    box->setInformativeText(L("audio.discard.body"));
    // The window manager cuts a title that does not fit its title bar (with
    // its buttons) short: the box is made wide enough for it in any language.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QFontMetrics metrics(box->font());
        label->setMinimumWidth(std::min(metrics.horizontalAdvance(L("audio.discard.title")) + 160, 640));
    }
    QPushButton* discard = box->addButton(L("audio.discard.confirm"), QMessageBox::DestructiveRole);
    box->addButton(L("common.cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(discard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const bool sheet = window && window->isVisible();
    box->setWindowModality(sheet ? Qt::WindowModal : Qt::ApplicationModal);
    auto told = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::finished, box, [box, discard, answer, told] {
        if (std::exchange(*told, true))
            return;
        answer(box->clickedButton() == discard);
    });
    box->show();
    // The bar stays above every other window: the question goes beside it,
    // where the bar covers none of its buttons.
    if (window && window->isVisible() && window->screen()) {
        box->adjustSize();
        const QSize frame = box->frameGeometry().size().expandedTo(box->size() + QSize(0, 32));
        box->move(besideBar(window->frameGeometry(), frame, window->screen()->availableGeometry()));
    }
    if (!sheet) {
        // No window of ours is active: ask the window manager to bring it forward.
        box->raise();
        box->activateWindow();
        Platform::X11::Window(Platform::X11::WindowId(box->winId())).requestActivation(0);
    }
}

AudioRecordingPorts ports(Platform::Scheduler& scheduler, Platform::UserDefaults& defaults,
                          const QString& inProgressFolder)
{
    AudioRecordingPorts made;
    made.makeEngine = [] { return std::make_shared<AudioCaptureEngine>(); };
    made.scheduler = &scheduler;
    auto queue = std::make_shared<Platform::SerialQueue>(QStringLiteral("app.nebrik.audio.recording"));
    made.background = [queue](std::function<void()> work) { queue->async(std::move(work)); };
    const QString folder = audioFolder(inProgressFolder);
    made.newMovie = [folder](const QDateTime& start) {
        // Unique however many start within one second.
        return RecordingsInProgress::newMovie(folder.isEmpty() ? QDir::tempPath() : folder, start);
    };
    made.recoverLeftovers = [folder, &defaults] {
        if (folder.isEmpty() || QDir(folder).isEmpty(QDir::Files))
            return;
        try {
            CaptureSaveFolder::captures().withFolder(defaults,
                                                     [&](const QString& save) { recoverLeftovers(folder, save); });
        } catch (const CaptureFolderError& error) {
            qCWarning(lcShared).noquote()
                << "[Nebrik] audio recordings not recovered: " + QString::fromUtf8(error.what());
        }
    };
    made.deliver = [&defaults](const QString& movie, const QDateTime& finished) {
        try {
            return CaptureSaveFolder::captures().withFolder(defaults, [&](const QString& save) {
                return AudioTrackFinalizer::finalize(movie, save,
                                                     RecordingDestination::audioFileName(finished,
                                                                                         QStringLiteral("m4a"),
                                                                                         QTimeZone::systemTimeZone()));
            });
        } catch (const CaptureFolderError& error) {
            throw RecordingError::writerFailed(QString::fromUtf8(error.what()));
        }
    };
    made.keep = [&defaults](const QString& movie, const QDateTime& finished) -> QString {
        if (!QFileInfo::exists(movie))
            return {};
        const QString name =
            RecordingDestination::audioFileName(finished.isValid() ? finished : QDateTime::currentDateTime(),
                                                QStringLiteral("mov"), QTimeZone::systemTimeZone());
        try {
            const QString moved = CaptureSaveFolder::captures().withFolder(defaults, [&](const QString& save) {
                return Platform::FileMove::moveWithoutReplacing(movie, save, name, Platform::FileMove::documentMode())
                    .path;
            });
            if (!moved.isEmpty()) {
                RecordingsInProgress::remove(movie);
                return moved;
            }
        } catch (const CaptureFolderError&) {}
        // The save folder cannot take it: it stays where it was recorded.
        return movie;
    };
    made.heldSeconds = [](const QString& file) -> std::optional<double> {
        if (const auto held = MovieRemuxer::contents(file))
            return held->duration;
        return std::nullopt;
    };
    made.removeIfEmpty = [](const QString& movie) {
        if (!MovieRemuxer::holdsNothing(movie))
            return false;
        RecordingsInProgress::remove(movie);
        return true;
    };
    made.askDiscard = askDiscard;
    return made;
}

}  // namespace AudioRecordingWiring

}  // namespace NebrikShared
