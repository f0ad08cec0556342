#include "StiktoApp/MainWindow/UI/MainWindowWidget.h"

#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/PlaceholderWidth.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Windows/AboveWhileFocused.h"
#include "StiktoApp/AppLifecycle/UI/NoticeWindows.h"
#include "StiktoApp/Groups/UI/GroupNameDialog.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/DesktopPane.h"
#include "StiktoApp/MainWindow/UI/HistoryPane.h"
#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"
#include "StiktoApp/MainWindow/UI/MenuItems.h"
#include "StiktoApp/MainWindow/UI/SidebarView.h"
#include "StiktoApp/MainWindow/UI/WindowDropView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace StiktoApp {

namespace {

constexpr int searchWidth = 220;
// The window's usual smallest size; a translation's texts may need more.
constexpr QSize minimumWindowSize(600, 380);

using NebrikShared::L;
using Section = StiktoMainModel::Section;

constexpr int toolbarHeight = 38;

// X's Lock modifier bit in a key event's native state.
constexpr quint32 xLockMask = 0x2;

void fill(QMenu& menu, const QList<MainWindowMenuItem>& items)
{
    menu.clear();
    appendMenuItems(menu, items);
}

// The virtual key code of the physical key pressed; from the Qt key when the
// event was made by a program without one.
quint32 physicalKey(const QKeyEvent& event)
{
    if (event.nativeScanCode() > 8)
        if (const std::optional<quint32> code = Platform::KeyCodes::virtualKeyCode(int(event.nativeScanCode()) - 8))
            return *code;
    return Platform::KeyCodes::virtualKeyCodeForQtKey(event.key()).value_or(Platform::KeyCodes::unknown);
}

}  // namespace

MainWindowWidget::MainWindowWidget(StiktoMainWindow& controller) : m_controller(controller)
{
    setObjectName(QStringLiteral("StiktoMainWindow"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    buildMenuBar();

    auto* toolbar = new QWidget(this);
    toolbar->setFixedHeight(toolbarHeight);
    auto* bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(8, 0, 8, 0);
    m_pinButton = new QToolButton(toolbar);
    m_pinButton->setObjectName(QStringLiteral("pinMenu"));
    m_pinButton->setToolTip(L("stikto.main.pin"));
    m_pinButton->setAccessibleName(L("stikto.main.pin"));
    m_pinButton->setPopupMode(QToolButton::InstantPopup);
    auto* pinMenu = new QMenu(m_pinButton);
    fill(*pinMenu, controller.pinMenu());
    m_pinButton->setMenu(pinMenu);
    m_actionsButton = new QToolButton(toolbar);
    m_actionsButton->setObjectName(QStringLiteral("actionsMenu"));
    m_actionsButton->setToolTip(L("stikto.main.more"));
    m_actionsButton->setAccessibleName(L("stikto.main.more"));
    m_actionsButton->setPopupMode(QToolButton::InstantPopup);
    // Its menu opens on a click, without the indicator the pin menu has.
    m_actionsButton->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:3px;}"
                                                  "QToolButton:hover{background:rgba(128,128,128,0.2);"
                                                  "border-radius:4px;}"
                                                  "QToolButton::menu-indicator{image:none;}"));
    auto* actionsMenu = new QMenu(m_actionsButton);
    // Built each time it opens, for the filter, section and list sizes of the moment.
    connect(actionsMenu, &QMenu::aboutToShow, this,
            [this, actionsMenu] { fill(*actionsMenu, m_controller.actionsMenu()); });
    m_actionsButton->setMenu(actionsMenu);
    m_search = new QLineEdit(toolbar);
    m_search->setObjectName(QStringLiteral("search"));
    // Its usual width, wider where the placeholder's translation needs it.
    m_search->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    NebrikShared::fitPlaceholder(*m_search, searchWidth);
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setQuery(text); });
    // Notices keep clear of it where there is room.
    NoticeWindows::keepClear(*this);
    // The pins set aside, while no tray icon lists them.
    m_setAsideButton = new QPushButton(toolbar);
    m_setAsideButton->setObjectName(QStringLiteral("setAside"));
    m_setAsideButton->hide();
    connect(m_setAsideButton, &QPushButton::clicked, this, [this] {
        if (m_controller.actions().performCommand)
            m_controller.actions().performCommand(ApplicationCommand::showSetAside);
    });
    bar->addWidget(m_pinButton);
    bar->addStretch();
    bar->addWidget(m_setAsideButton);
    bar->addWidget(m_actionsButton);
    bar->addWidget(m_search);
    layout->addWidget(toolbar);

    auto* split = new QSplitter(this);
    m_sidebar = new SidebarView(controller, controller.scheduler(), split);
    m_sidebar->setMinimumWidth(190);
    m_sidebar->setMaximumWidth(260);
    m_content = new QStackedWidget(split);
    // No minimum of its own: one would hide the panes' own minimum, which keeps
    // their texts whole (see keepMinimumSize).
    m_desktop = new DesktopPane(controller, m_content);
    m_history = new HistoryPane(controller, Section::history, m_content);
    m_favorites = new HistoryPane(controller, Section::favorites, m_content);
    m_content->addWidget(m_desktop);
    m_content->addWidget(m_history);
    m_content->addWidget(m_favorites);
    split->addWidget(m_sidebar);
    split->addWidget(m_content);
    split->setStretchFactor(1, 1);
    split->setSizes({210, 550});
    layout->addWidget(split, 1);

    // Each raise of the token moves keyboard focus into the shown list.
    connect(&controller.model(), &StiktoMainModel::focusListTokenChanged, this, [this] {
        switch (m_controller.section()) {
        case Section::desktop: m_desktop->focusList(); break;
        case Section::history: m_history->focusList(); break;
        case Section::favorites: m_favorites->focusList(); break;
        }
    });
    qApp->installEventFilter(this);

    // Content dragged onto the window is pinned.
    auto* dropTarget = new WindowDropView(*this);
    dropTarget->onDrop = [this](const QMimeData& data) { return m_controller.drop(data); };

    updateIcons();
    keepMinimumSize();
    resize(760, 540);
}

MainWindowWidget::~MainWindowWidget()
{
    qApp->removeEventFilter(this);
}

void MainWindowWidget::showWindow(quint32)
{
    // In the interface language of the moment.
    buildMenuBar();
    reload();
    show();
    // The stickers stay on top of other programs' windows: the window comes
    // above them while the person works in it.
    if (!m_aboveWhileFocused && windowHandle())
        m_aboveWhileFocused = std::make_unique<Platform::AboveWhileFocused>(*windowHandle());
    raise();
    activateWindow();
}

void MainWindowWidget::closeWindow()
{
    close();
}

bool MainWindowWidget::isWindowVisible() const
{
    return isVisible() && !isMinimized();
}

bool MainWindowWidget::isWindowActive() const
{
    return isActiveWindow();
}

void MainWindowWidget::setWindowTitle(const QString& title)
{
    QWidget::setWindowTitle(title);
}

QRect MainWindowWidget::frame() const
{
    return geometry();
}

void MainWindowWidget::setFrame(const QRect& frame)
{
    // Only a frame that a screen shows enough of to grab it again.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(frame);
        if (shown.width() >= 100 && shown.height() >= 60) {
            setGeometry(QRect(frame.topLeft(),
                              frame.size().expandedTo(minimumSize()).boundedTo(screen->availableGeometry().size())));
            return;
        }
    }
}

void MainWindowWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    m_controller.frameDidChange();
}

void MainWindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_controller.frameDidChange();
}

void MainWindowWidget::setDarkAppearance(std::optional<bool> dark)
{
    if (!dark) {
        setPalette(QApplication::palette());
        return;
    }
    QPalette palette = QApplication::style()->standardPalette();
    if (*dark) {
        const QColor window(40, 40, 42);
        const QColor base(30, 30, 32);
        const QColor text(235, 235, 240);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, window);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Button, QColor(58, 58, 62));
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::PlaceholderText, QColor(152, 152, 158));
        // Selection colours dark enough for white text (4.5:1).
        palette.setColor(QPalette::Highlight, QColor(0x26, 0x6d, 0xbf));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::Mid, QColor(80, 80, 84));
        palette.setColor(QPalette::Midlight, QColor(64, 64, 68));
        palette.setColor(QPalette::ToolTipBase, window);
        palette.setColor(QPalette::ToolTipText, text);
    } else {
        palette.setColor(QPalette::Highlight, QColor(0x23, 0x6e, 0xc2));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 133));
    }
    setPalette(palette);
}

void MainWindowWidget::setSearchText(const QString& text)
{
    if (m_search->text() != text)
        m_search->setText(text);
}

void MainWindowWidget::setSearchPlaceholder(const QString& text)
{
    m_search->setPlaceholderText(text);
    NebrikShared::fitPlaceholder(*m_search, searchWidth);
}

void MainWindowWidget::focusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

void MainWindowWidget::showSetAsideCount(int count)
{
    m_setAsideButton->setText(count > 0 ? L("stikto.menu.setAside", count) : QString());
    m_setAsideButton->setVisible(count > 0);
}

void MainWindowWidget::reload()
{
    m_sidebar->reload();
    switch (m_controller.section()) {
    case Section::desktop:
        m_content->setCurrentWidget(m_desktop);
        m_desktop->reload();
        break;
    case Section::history:
        m_content->setCurrentWidget(m_history);
        m_history->reload();
        break;
    case Section::favorites:
        m_content->setCurrentWidget(m_favorites);
        m_favorites->reload();
        break;
    }
}

void MainWindowWidget::askName(const QString& message, const QString& initial, const QString& confirm,
                               std::function<void(const QString&)> then)
{
    auto* dialog = new GroupNameDialog(message, initial, confirm, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [dialog, then] { then(dialog->name()); });
    dialog->open();
}

void MainWindowWidget::confirm(const QString& message, const QString& information, const QString& confirm,
                               std::function<void()> then)
{
    auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setInformativeText(information);
    QPushButton* destructive = box->addButton(confirm, QMessageBox::DestructiveRole);
    box->addButton(L("stikto.composer.cancel"), QMessageBox::RejectRole);
    connect(box, &QMessageBox::buttonClicked, this, [destructive, then](QAbstractButton* button) {
        if (button == destructive)
            then();
    });
    box->open();
}

bool MainWindowWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_search) {
        const auto* key = static_cast<QKeyEvent*>(event);
        using Command = StiktoMainWindow::SearchCommand;
        const bool hasText = !m_search->text().isEmpty();
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Down)
                return m_controller.handleSearchCommand(Command::moveDown, hasText);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                return m_controller.handleSearchCommand(Command::insertNewline, hasText);
            if (key->key() == Qt::Key_Escape)
                return m_controller.handleSearchCommand(Command::cancel, hasText);
        }
    }
    if (event->type() == QEvent::InputMethod) {
        // Marked text: the input method's preedit, until it commits or clears it.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            m_composing = static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty() ? nullptr : widget;
    }
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool capsLock = key->nativeModifiers() & xLockMask;
            // An input method composing in a field keeps its keys.
            const bool composing = m_composing == widget;
            if (m_controller.handleKey(physicalKey(*key), key->modifiers(), capsLock, composing))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindowWidget::buildMenuBar()
{
    m_menuBar->clear();
    for (const MainMenuSection& section : MainMenu::build()) {
        QMenu* menu = m_menuBar->addMenu(section.title);
        for (const MainMenuItem& item : section.items) {
            if (item.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            // The key is written in the interface language's words ("Strg+N"):
            // a text after a tab is what the menu shows in place of Qt's English one.
            const QString shortcut =
                item.shortcut.isEmpty() ? QString() : NebrikShared::ShortcutText::of(item.shortcut[0]);
            QAction* action = menu->addAction(shortcut.isEmpty() ? item.title : item.title + u'\t' + shortcut);
            action->setShortcut(item.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            if (const std::optional<ApplicationCommand> command = item.command)
                connect(action, &QAction::triggered, this, [this, command] {
                    if (m_controller.actions().performCommand)
                        m_controller.actions().performCommand(*command);
                });
            else
                connect(action, &QAction::triggered, this, [this, command = *item.windowCommand] { perform(command); });
        }
    }
}

void MainWindowWidget::retranslate()
{
    buildMenuBar();
    m_pinButton->setToolTip(L("stikto.main.pin"));
    m_pinButton->setAccessibleName(L("stikto.main.pin"));
    m_actionsButton->setToolTip(L("stikto.main.more"));
    m_actionsButton->setAccessibleName(L("stikto.main.more"));
    if (QMenu* pinMenu = m_pinButton->menu())
        fill(*pinMenu, m_controller.pinMenu());
}

void MainWindowWidget::perform(MainWindowCommand command)
{
    // The editing commands go to the focused field, as its own keys would.
    QWidget* focused = QApplication::focusWidget();
    const auto invoke = [focused](const char* slot) {
        if (focused && focused->window() && focused->metaObject()->indexOfSlot(slot) >= 0) {
            const QByteArray name(slot);
            QMetaObject::invokeMethod(focused, name.left(name.indexOf('(')).constData());
        }
    };
    switch (command) {
    case MainWindowCommand::closeWindow: close(); return;
    case MainWindowCommand::undo: invoke("undo()"); return;
    case MainWindowCommand::redo: invoke("redo()"); return;
    case MainWindowCommand::cut: invoke("cut()"); return;
    case MainWindowCommand::copy: invoke("copy()"); return;
    case MainWindowCommand::paste: invoke("paste()"); return;
    case MainWindowCommand::selectAll: invoke("selectAll()"); return;
    case MainWindowCommand::minimize: showMinimized(); return;
    }
}

void MainWindowWidget::updateIcons()
{
    const QColor color = palette().color(QPalette::ButtonText);
    m_pinButton->setIcon(MainWindowSymbols::icon(QStringLiteral("plus"), color));
    m_actionsButton->setIcon(MainWindowSymbols::icon(QStringLiteral("ellipsis.circle"), color));
}

bool MainWindowWidget::event(QEvent* event)
{
    // The layout has taken the request when the window sees it.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        keepMinimumSize();
    return handled;
}

void MainWindowWidget::keepMinimumSize()
{
    // A minimum of the window's own replaces the layout's, so the two are joined
    // here: never below the usual size, never so small that a text is cut.
    const QSize needed = minimumWindowSize.expandedTo(layout()->totalMinimumSize());
    if (minimumSize() != needed)
        setMinimumSize(needed);
}

void MainWindowWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        updateIcons();
    QWidget::changeEvent(event);
}

void MainWindowWidget::closeEvent(QCloseEvent* event)
{
    m_controller.windowWillClose();
    event->accept();
}

}  // namespace StiktoApp
