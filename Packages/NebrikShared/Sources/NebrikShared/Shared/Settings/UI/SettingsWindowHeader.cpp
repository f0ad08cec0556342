#include "NebrikShared/Shared/Settings/UI/SettingsWindowHeader.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"

#include "NebrikShared/Shared/Hotkeys/HotkeyRecorderGroup.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWindow>

namespace NebrikShared {

namespace {

constexpr double navSymbolSize = 13;
constexpr double closeDiameter = 13;
constexpr double closeHitGrowth = 6;
constexpr int logoSize = 22;

// The logo: the program's icon, else the product's symbol in the accent colour.
class HeaderLogo final : public QWidget {
public:
    explicit HeaderLogo(QWidget* parent) : QWidget(parent) { setFixedSize(logoSize, logoSize); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintProductIcon(painter, rect(), QRectF(3, 3, 16, 16), semanticColors(this).accent);
    }
};

// The logo and title; every click counts towards the hidden prompt.
class TitleRow final : public QWidget {
public:
    TitleRow(PanelSettingsHeader* header, QWidget* parent) : QWidget(parent), m_header(header)
    {
        setObjectName(QStringLiteral("settingsTitle"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new HeaderLogo(this), 0, Qt::AlignVCenter);
        auto* title = new SettingsLabel(L("settings.title"), SettingsTextStyle::title2, SettingsLabel::Role::primary,
                                        false, this);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title, 0, Qt::AlignVCenter);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_header->registerTitleClick();
        event->accept();
    }
    // A double click is two clicks here.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

private:
    PanelSettingsHeader* m_header;
};

}  // namespace

HistoryNavButton::HistoryNavButton(const QString& systemName, const QString& help, QWidget* parent)
    : SettingsHoverButton(parent), m_systemName(systemName)
{
    setToolTip(help);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor HistoryNavButton::symbolColor() const
{
    const SemanticColors colors = semanticColors(this);
    return isEnabled() ? colors.primary() : colors.secondary(0.35);
}

void HistoryNavButton::paintLabel(QPainter& painter, const QRectF& rect)
{
    const QRectF symbol(rect.center() - QPointF(navSymbolSize / 2, navSymbolSize / 2),
                        QSizeF(navSymbolSize, navSymbolSize));
    SymbolImage::paint(painter, m_systemName, symbol, symbolColor());
}

void HistoryNavButton::changeEvent(QEvent* event)
{
    SettingsHoverButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

TrafficLightCloseButton::TrafficLightCloseButton(QWidget* parent) : QAbstractButton(parent)
{
    setToolTip(L("settings.close"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("settingsClose"));
}

void TrafficLightCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(QRectF(rect()).center() - QPointF(closeDiameter / 2, closeDiameter / 2),
                      QSizeF(closeDiameter, closeDiameter));
    painter.setPen(QPen(QColor(0, 0, 0, 38), 0.5));
    painter.setBrush(QColor::fromRgbF(1.0f, 95 / 255.0f, 87 / 255.0f));
    painter.drawEllipse(disc);
    if (m_hovered)
        SymbolImage::paint(painter, QStringLiteral("xmark"), disc.adjusted(2.5, 2.5, -2.5, -2.5),
                           QColor::fromRgbF(115 / 255.0f, 14 / 255.0f, 0, 0.9f));
}

bool TrafficLightCloseButton::hitButton(const QPoint& pos) const
{
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const double radius = closeDiameter / 2 + closeHitGrowth;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void TrafficLightCloseButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TrafficLightCloseButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

PanelSettingsHeader::PanelSettingsHeader(SettingsNavigator* navigator, std::function<void()> onClose,
                                         Platform::Scheduler& scheduler, Platform::UserDefaults& defaults,
                                         QWidget* parent)
    : QWidget(parent)
    , m_navigator(navigator)
    , m_onClose(std::move(onClose))
    , m_defaults(defaults)
    , m_clicks(scheduler)
    , m_close(new TrafficLightCloseButton(this))
    , m_back(new HistoryNavButton(QStringLiteral("chevron.backward"), L("settings.back"), this))
    , m_forward(new HistoryNavButton(QStringLiteral("chevron.forward"), L("settings.forward"), this))
    , m_drag(new SettingsWindowDragArea(this))
    , m_titleRow(new TitleRow(this, this))
{
    setObjectName(QStringLiteral("settingsHeader"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 14, 20, 8);
    grid->setSpacing(0);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    bottom->addWidget(m_close, 0, Qt::AlignVCenter);
    auto* history = new QHBoxLayout;
    history->setSpacing(2);
    history->addWidget(m_back);
    history->addWidget(m_forward);
    bottom->addLayout(history);
    bottom->addWidget(m_drag, 1);
    grid->addLayout(bottom, 0, 0);
    grid->addWidget(m_titleRow, 0, 0, Qt::AlignCenter);
    grid->setRowMinimumHeight(0, 30);
    setFixedHeight(14 + 30 + 8);
    m_titleRow->raise();

    m_back->setObjectName(QStringLiteral("settingsBack"));
    m_forward->setObjectName(QStringLiteral("settingsForward"));
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_navigator)
            m_navigator->goBack();
    });
    connect(m_forward, &QAbstractButton::clicked, this, [this] {
        if (m_navigator)
            m_navigator->goForward();
    });
    if (m_navigator) {
        connect(m_navigator, &SettingsNavigator::canGoBackChanged, this, &PanelSettingsHeader::followNavigator);
        connect(m_navigator, &SettingsNavigator::canGoForwardChanged, this, &PanelSettingsHeader::followNavigator);
    }
    followNavigator();
}

PanelSettingsHeader::~PanelSettingsHeader()
{
    delete m_prompt.data();
}

void PanelSettingsHeader::followNavigator()
{
    m_back->setEnabled(m_navigator && m_navigator->canGoBack());
    m_forward->setEnabled(m_navigator && m_navigator->canGoForward());
}

void PanelSettingsHeader::registerTitleClick()
{
    if (m_clicks.registerClick())
        showCaptureVisibilityPrompt();
}

void PanelSettingsHeader::showCaptureVisibilityPrompt()
{
    if (m_prompt)
        return;
    const CaptureVisibilityPrompt texts = CaptureVisibilityPrompt::current(m_defaults);
    auto* box = new QMessageBox(window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("captureVisibilityPrompt"));
    box->setWindowTitle(texts.title);
    box->setText(texts.title);
    box->setInformativeText(texts.message);
    QPushButton* confirm = box->addButton(texts.confirmTitle, QMessageBox::AcceptRole);
    box->addButton(texts.cancelTitle, QMessageBox::RejectRole);
    box->setWindowModality(Qt::WindowModal);
    connect(confirm, &QAbstractButton::clicked, this, [this] { CaptureVisibilityPrompt::confirm(m_defaults); });
    m_prompt = box;
    box->open();
}

SettingsTabKeyCycler::SettingsTabKeyCycler(QWidget* window, std::function<void(bool)> onTab, QObject* parent)
    : QObject(parent), m_window(window), m_onTab(std::move(onTab))
{
    qApp->installEventFilter(this);
}

SettingsTabKeyCycler::~SettingsTabKeyCycler() = default;

bool SettingsTabKeyCycler::isOurs(QObject* receiver) const
{
    if (!m_window)
        return false;
    // The press reaches the window first and then its focus widget; either
    // belongs to the settings window, nothing else does.
    if (receiver->isWindowType())
        return receiver == m_window->windowHandle();
    return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == m_window;
}

bool SettingsTabKeyCycler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    if (!isOurs(watched))
        return false;
    // Tab keeps its meaning while text is edited, and a recorder takes it as a key.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == m_window) {
        const auto* combo = qobject_cast<const QComboBox*>(focus);
        if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
            qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
            (combo && combo->isEditable()))
            return false;
    }
    if (HotkeyRecorderGroup::isAnyRecording())
        return false;
    const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    if (m_onTab)
        m_onTab(backward);
    return true;
}

}  // namespace NebrikShared
