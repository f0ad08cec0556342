#include "NebrikShared/Shared/Translation/UI/TranslationPackDownloadWindow.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/FloatingWindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace NebrikShared {

namespace {

constexpr int kWidth = 380;

QFont sized(const QWidget& widget, int pixels)
{
    QFont font = widget.font();
    font.setPixelSize(pixels);
    return font;
}

// The downloader's handle: the widget goes with deleteLater, since the person's
// close arrives from inside the widget's own event.
class WindowHandle final : public TranslationPackDownloader::Window {
public:
    explicit WindowHandle(TranslationPackDownloadWindow* window) : m_window(window)
    {
        m_window->onClosed = [this] {
            if (const auto closed = onClosed)
                closed();
        };
        m_window->onInstall = [this] {
            if (const auto install = onInstall)
                install();
        };
    }
    ~WindowHandle() override
    {
        if (!m_window)
            return;
        m_window->onClosed = nullptr;
        m_window->onInstall = nullptr;
        m_window->hide();
        m_window->deleteLater();
    }
    void dismiss() override
    {
        if (!m_window)
            return;
        m_window->onClosed = nullptr;
        m_window->hide();
    }
    void setInstalling(bool installing) override
    {
        if (m_window)
            m_window->setInstalling(installing);
    }

private:
    QPointer<TranslationPackDownloadWindow> m_window;
};

}  // namespace

TranslationPackDownloadWindow::TranslationPackDownloadWindow(const TranslationPackDownloader::Content& content,
                                                             Platform::Pasteboard* pasteboard,
                                                             Platform::WindowStack& stack, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("translationPackDownloadWindow"));
    setWindowTitle(content.title);
    setFixedWidth(kWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);

    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(10);
    auto* spinner = new QProgressBar(this);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(40, 10);
    auto* hint = new QLabel(content.hint, this);
    hint->setFont(sized(*this, 13));
    hint->setWordWrap(true);
    hintRow->addStretch();
    hintRow->addWidget(spinner, 0, Qt::AlignVCenter);
    hintRow->addWidget(hint, 0, Qt::AlignVCenter);
    hintRow->addStretch();
    layout->addLayout(hintRow);

    auto* detail = new QLabel(content.detail, this);
    detail->setFont(sized(*this, 11));
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignHCenter);
    QPalette secondary = detail->palette();
    secondary.setColor(QPalette::WindowText, semanticColors(this).secondary());
    detail->setPalette(secondary);
    layout->addWidget(detail);

    auto* commandRow = new QHBoxLayout;
    commandRow->setSpacing(6);
    m_command = new QLineEdit(content.command, this);
    m_command->setObjectName(QStringLiteral("packCommand"));
    m_command->setReadOnly(true);
    m_command->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_command->setCursorPosition(0);
    commandRow->addWidget(m_command, 1);
    m_copy = new QPushButton(L(QStringLiteral("translate.pack.window.copy")), this);
    m_copy->setObjectName(QStringLiteral("packCopy"));
    connect(m_copy, &QPushButton::clicked, this, [this, pasteboard] {
        if (!pasteboard)
            return;
        pasteboard->clearContents();
        pasteboard->write({{QStringLiteral("text/plain"), m_command->text().toUtf8()}});
    });
    m_copy->setVisible(pasteboard != nullptr);
    commandRow->addWidget(m_copy);
    layout->addLayout(commandRow);

    // The command stays readable whole; PackageKit's button goes below it.
    m_install = new QPushButton(L(QStringLiteral("translate.pack.window.install")), this);
    m_install->setObjectName(QStringLiteral("packInstall"));
    m_install->setVisible(content.canInstall);
    connect(m_install, &QPushButton::clicked, this, [this] {
        if (const auto install = onInstall)
            install();
    });
    if (content.canInstall)
        layout->addWidget(m_install, 0, Qt::AlignRight);

    adjustSize();
    // Nothing to gain from another size: no maximise or resize.
    setFixedSize(size());
    create();
    m_floating = new Platform::FloatingWindow(windowHandle(), Platform::FloatingWindow::Kind::panel,
                                              Platform::WindowLevel::dialog, stack);
    m_floating->setParent(this);
    // The command is there to be selected and copied.
    m_floating->setAcceptsKeyFocus(true);
}

void TranslationPackDownloadWindow::present()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_floating->show(true);
    m_copy->setFocus();
}

void TranslationPackDownloadWindow::setInstalling(bool installing)
{
    m_install->setEnabled(!installing);
}

void TranslationPackDownloadWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (const auto closed = onClosed)
        closed();
}

TranslationPackDownloader::WindowFactory TranslationPackDownloadWindow::factory(Platform::Pasteboard* pasteboard,
                                                                                Platform::WindowStack& stack)
{
    return
        [pasteboard, &stack](
            const TranslationPackDownloader::Content& content) -> std::unique_ptr<TranslationPackDownloader::Window> {
            auto* window = new TranslationPackDownloadWindow(content, pasteboard, stack);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            auto handle = std::make_unique<WindowHandle>(window);
            window->present();
            return handle;
        };
}

}  // namespace NebrikShared
