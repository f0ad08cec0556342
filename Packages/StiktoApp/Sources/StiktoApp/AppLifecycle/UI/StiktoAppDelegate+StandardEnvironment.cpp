// The delegate's desktop: the widgets and services it reaches only through its
// Environment.
//
// Part of the composition root: AppServices takes it whole, and it names the
// desktop's screens, clipboard and window stack for the delegate's windows.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "NebrikShared/Shared/Settings/SystemAppearance.h"
#include "NebrikShared/Shared/System/LaunchAtLoginController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/System/DesktopNotification.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11DragWatch.h"
#include "Platform/X11/X11Pointer.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/AppLifecycle/UI/NoticeWindows.h"
#include "StiktoApp/AppLifecycle/UI/StickerMenuActions.h"
#include "StiktoApp/AppLifecycle/UI/TrayStatusItem.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/HighlightRingWindow.h"
#include "StiktoApp/MainWindow/UI/MainWindowWidget.h"
#include "StiktoApp/Pinning/Drops/UI/DropZoneView.h"
#include "StiktoApp/Pinning/Composer/UI/PinComposerPanel.h"
#include "StiktoApp/Pinning/SetAside/UI/SetAsideWindow.h"
#include "StiktoApp/Settings/UI/StiktoSettingsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <utility>

namespace StiktoApp {

namespace {

using NebrikShared::L;

// The open panel, while it is open.
QPointer<QFileDialog>& openPanel()
{
    static QPointer<QFileDialog> panel;
    return panel;
}

// Opens the panel without a loop of its own: the requests of other programs
// (a quit among them) go on while the person chooses.
void chooseFilesToPin(std::function<void(const QList<QUrl>&)> chosen)
{
    auto* dialog = new QFileDialog(nullptr, L("stikto.openPanel.message"), QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setLabelText(QFileDialog::Accept, L("stikto.openPanel.prompt"));
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    // Once, whichever way the panel ends.
    auto once = std::make_shared<std::function<void(const QList<QUrl>&)>>(std::move(chosen));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, once](int result) {
        const QList<QUrl> urls = result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>();
        if (*once)
            std::exchange(*once, {})(urls);
    });
    openPanel() = dialog;
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
}

// A message box that does not wait: the launch goes on behind it. It keeps at
// the alerts' level, above the stickers: above those already up and above
// those the restore brings back after it, which a window merely kept above
// other programs' windows is not.
void showMessage(const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), message, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("stiktoNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A notice still open when Stikto quits goes with the application, not
    // left behind without an owner.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, box, &QObject::deleteLater);
    box->setWindowModality(Qt::NonModal);
    Platform::FloatingWindow* floating =
        Platform::makeFloating(*box, Platform::FloatingWindow::Kind::framed, Platform::WindowLevel::dialog,
                               Platform::WindowStack::shared());
    // Its button takes Return and Escape once the person clicks it.
    floating->setAcceptsKeyFocus(true);
    floating->show();
    // Its size is known once shown: beside the other notices, never over them.
    NoticeWindows::place(*box);
}

// The same box with the choices as its buttons, Return taking the one marked
// default (the first when none is); any way of closing it that is no choice
// (Escape, the frame's close button) is the last choice. A choice runs once
// the box has closed.
void showChoices(const QString& message, const QList<StiktoAppDelegate::Environment::Choice>& choices)
{
    auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), message,
                                QMessageBox::NoButton);
    box->setObjectName(QStringLiteral("stiktoChoiceNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    const bool anyDefault =
        std::any_of(choices.cbegin(), choices.cend(),
                    [](const StiktoAppDelegate::Environment::Choice& one) { return one.isDefault; });
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const QMessageBox::ButtonRole role = i == 0                    ? QMessageBox::AcceptRole
                                             : i == choices.size() - 1 ? QMessageBox::RejectRole
                                                                       : QMessageBox::ActionRole;
        QPushButton* button = box->addButton(choices[i].title, role);
        buttons.append(button);
        if (anyDefault ? choices[i].isDefault : i == 0)
            box->setDefaultButton(button);
        if (i == choices.size() - 1)
            box->setEscapeButton(button);
    }
    // The frame's close button clicks no button: the escape button is the one taken.
    QObject::connect(box, &QDialog::finished, box, [box, buttons, choices] {
        const qsizetype taken = buttons.indexOf(box->clickedButton());
        const qsizetype chosen = taken >= 0 ? taken : choices.size() - 1;
        if (chosen >= 0 && choices[chosen].chosen)
            choices[chosen].chosen();
    });
    Platform::FloatingWindow* floating =
        Platform::makeFloating(*box, Platform::FloatingWindow::Kind::framed, Platform::WindowLevel::dialog,
                               Platform::WindowStack::shared());
    floating->setAcceptsKeyFocus(true);
    floating->show();
    NoticeWindows::place(*box);
}

// A save panel that does not hold the event loop.
void chooseFileToSave(const QString& suggested, std::function<void(const QString&)> chosen)
{
    auto* dialog = new QFileDialog(nullptr, L("stikto.setAside.saveAs.title"), suggested);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggested);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    auto once = std::make_shared<std::function<void(const QString&)>>(std::move(chosen));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, once](int result) {
        const QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (*once)
            std::exchange(*once, {})(files.isEmpty() ? QString() : files.first());
    });
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
}

}  // namespace

StiktoAppEnvironment StiktoAppEnvironment::standard(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler,
                                                    const NebrikShared::LocalizationManager& localization)
{
    StiktoAppEnvironment environment;
    environment.pasteboard = &Platform::Pasteboard::general();
    environment.makeStatusItem = [] { return std::make_unique<TrayStatusItem>(); };
    environment.beep = [] { QApplication::beep(); };
    environment.chooseFiles = &chooseFilesToPin;
    environment.closeFileChooser = [] {
        if (openPanel())
            openPanel()->reject();
    };
    environment.applyLaunchAtLogin = [](bool enabled) { NebrikShared::LaunchAtLoginController::apply(enabled); };
    environment.applyAppearance = [](NebrikShared::AppearanceMode mode) {
        // Application-wide, so that menus, pickers and stickers follow it too.
        const QPalette palette = NebrikShared::applicationPalette(mode, NebrikShared::SystemAppearance::isDark());
        QApplication::setPalette(palette);
        // Tooltips keep a palette of their own.
        QToolTip::setPalette(palette);
    };
    // Ends the event loop without asking the stickers to close (see main).
    environment.quit = [] { QCoreApplication::exit(0); };
    environment.makeComposerPanel = [](PinComposerModel& model) -> std::unique_ptr<PinComposerPresenting> {
        return std::make_unique<PinComposerPanel>(model);
    };
    environment.tellUser = &showMessage;
    environment.offerChoices = &showChoices;
    environment.chooseSaveFile = &chooseFileToSave;
    environment.makeSetAsideWindow = [](SetAsidePins& pins,
                                        SetAsideActions actions) -> std::unique_ptr<SetAsidePresenting> {
        return std::make_unique<SetAsideWindow>(pins, std::move(actions), Platform::WindowStack::shared());
    };
    environment.desktopNotification = Platform::DesktopNotification::onBus();
    environment.makeDropZoneView = [](DropZonePanel& panel) -> std::unique_ptr<DropZonePresenting> {
        return std::make_unique<DropZoneView>(panel);
    };
    environment.anyMouseButtonPressed = &Platform::X11Pointer::anyButtonPressed;
    environment.watchDrags = [](std::function<void(bool)> report) {
        auto* watch = new Platform::X11DragWatch(qApp);
        QObject::connect(watch, &Platform::X11DragWatch::dragOwnerChanged, watch, std::move(report));
    };
    environment.makeMenuActions = &makeStickerMenuActions;
    environment.askNewGroupName = [](const QString& defaultName) { return StiktoApp::askNewGroupName(defaultName); };
    environment.makeSettingsWindow =
        [&defaults](std::function<void()> onUserClose) -> std::unique_ptr<SettingsWindowHost> {
        return std::make_unique<StiktoSettingsWindow>(std::move(onUserClose), Platform::ScreenList::system(),
                                                      Platform::Pasteboard::general(), Platform::WindowStack::shared(),
                                                      defaults);
    };
    environment.makeMainWindow = [&scheduler,
                                  &localization](NebrikShared::PinnedImageManager& stickers, BoardServices& board,
                                                 MainWindowActions actions) -> std::unique_ptr<MainWindowPresenting> {
        // The journal's waiting pins follow the board's waiting stickers.
        StickerListModel::Waiting waiting{{}, {}, [pinInPlace = actions.pinInPlaceOfWaiting](const QUuid& id) {
                                              if (pinInPlace)
                                                  pinInPlace(id);
                                          }};
        StickerBoardController& controller = board.board();
        waiting.stickers = [&controller, pins = actions.waitingPins] {
            QList<WaitingSticker> all = controller.waitingStickers();
            if (pins)
                all += pins();
            return all;
        };
        waiting.drop = [&controller, drop = actions.dropWaitingPin](const QUuid& id) {
            if (!controller.dropWaiting(id) && drop)
                drop(id);
        };
        auto window = std::make_unique<StiktoMainWindow>(
            stickers, board.history(), board.store(), board.groups(), std::move(actions),
            [](StiktoMainWindow& controller) { return std::make_unique<MainWindowWidget>(controller); },
            [] { return std::make_unique<HighlightRingWindow>(Platform::WindowStack::shared()); }, scheduler,
            localization, Platform::ScreenList::system());
        // The board outlives the window (the delegate ends the window first).
        window->desktop().setWaiting(std::move(waiting));
        return window;
    };
    return environment;
}

}  // namespace StiktoApp
