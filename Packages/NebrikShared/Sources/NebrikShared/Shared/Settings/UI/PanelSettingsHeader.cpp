#include "NebrikShared/Shared/Settings/UI/PanelSettingsHeader.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/HistoryNavButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowDragArea.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "NebrikShared/Shared/Settings/UI/TrafficLightCloseButton.h"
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
#include <QWidget>
#include <QWindow>

namespace NebrikShared {

namespace {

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

PanelSettingsHeader::PanelSettingsHeader(SettingsNavigator* navigator, std::function<void()> onClose,
                                         Platform::Scheduler& scheduler, Platform::UserDefaults& defaults,
                                         QWidget* parent)
    : QWidget(parent)
    , m_navigator(navigator)
    , m_onClose(std::move(onClose))
    , m_defaults(defaults)
    , m_clicks(scheduler)
    , m_close(new TrafficLightCloseButton(this))
    , m_back(new HistoryNavButton(QStringLiteral("chevron.backward"), L("settings.back"), scheduler, this))
    , m_forward(new HistoryNavButton(QStringLiteral("chevron.forward"), L("settings.forward"), scheduler, this))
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

}  // namespace NebrikShared
