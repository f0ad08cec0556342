#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultView.h"

#include "NebrikShared/Capture/Translation/Card/UI/CardActionRow.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardDictionaryBlock.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardResizeGrip.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardScrollBars.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbol.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbolButton.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationColumn.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationEngineSection.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationTargetReach.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Appearance/SystemColorScheme.h"
#include "Platform/Input/CommandKey.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace NebrikShared {

using Model = TranslationResultModel;
using NebrikCore::TranslationCardLayout;

namespace {
constexpr double cornerRadius = 12;

QIcon symbolIcon(const QString& symbol, const QColor& color, QSize size)
{
    const double scale = qApp->devicePixelRatio();
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, symbol, QRectF(QPointF(0, 0), QSizeF(size)), color);
    return QIcon(pixmap);
}
}  // namespace

TranslationResultView::TranslationResultView(TranslationResultModel& model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(6);

    auto* header = new QWidget(this);
    header->setFixedHeight(22);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 0, 0, 0);
    headerRow->setSpacing(8);
    m_icon = new CardSymbol(QStringLiteral("translate"), QSize(14, 14), header);
    m_title = new QLabel(header);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("card-title"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    for (QWidget* drag : {static_cast<QWidget*>(m_title), header}) {
        drag->setCursor(Qt::OpenHandCursor);
        drag->installEventFilter(this);
    }
    m_layoutButton = new CardSymbolButton(QString(), header);
    m_languageButton = new CardSymbolButton(QStringLiteral("globe"), header);
    m_languageButton->setToolTip(L("annotation.translate.target"));
    m_keepButton = new CardSymbolButton(QStringLiteral("pin"), header);
    m_keepButton->setRotation(45);
    headerRow->addWidget(m_icon);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_layoutButton);
    headerRow->addWidget(m_languageButton);
    headerRow->addWidget(m_keepButton);
    root->addWidget(header);
    connect(m_layoutButton, &QAbstractButton::clicked, this,
            [this] { m_model.setLayout(NebrikCore::CardLayout::toggled(m_model.state().layout)); });
    connect(m_keepButton, &QAbstractButton::clicked, this,
            [this] { m_model.setKeptOnScreen(!m_model.state().isKeptOnScreen); });
    m_menu = new QMenu(this);
    connect(m_languageButton, &QAbstractButton::clicked, this,
            [this] { languageMenu()->popup(m_languageButton->mapToGlobal(QPoint(0, m_languageButton->height()))); });

    m_hint = new QToolButton(this);
    m_hint->setObjectName(QStringLiteral("language-hint"));
    m_hint->setAutoRaise(true);
    m_hint->setPopupMode(QToolButton::InstantPopup);
    m_hint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_hint->setIconSize(QSize(10, 10));
    QFont hintFont = m_hint->font();
    hintFont.setPointSizeF(11);
    m_hint->setFont(hintFont);
    m_hintMenu = new QMenu(m_hint);
    m_hint->setMenu(m_hintMenu);
    connect(m_hintMenu, &QMenu::aboutToShow, this, [this] { fillLanguageMenu(*m_hintMenu); });
    root->addWidget(m_hint, 0, Qt::AlignLeft);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* container = new QWidget(m_scroll);
    container->setAutoFillBackground(false);
    // Only the card's own background shows behind its panels, in both themes.
    m_scroll->setObjectName(QStringLiteral("card-scroll"));
    m_scroll->viewport()->setObjectName(QStringLiteral("card-viewport"));
    container->setObjectName(QStringLiteral("card-content"));
    m_scroll->setStyleSheet(
        QStringLiteral("#card-scroll, #card-viewport, #card-content { background: transparent; border: none; }"));
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom, container);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(6);

    m_sourceSection = new QWidget(container);
    m_sourceSection->setObjectName(QStringLiteral("sourceSection"));
    m_sourceSection->setAttribute(Qt::WA_StyledBackground);
    auto* source = new QVBoxLayout(m_sourceSection);
    source->setContentsMargins(0, 0, 0, 0);
    source->setSpacing(0);
    // The title row: it names the column, marks an edited text, and moves the card.
    m_sourceTitleRow = new QWidget(m_sourceSection);
    m_sourceTitleRow->setFixedHeight(22);
    m_sourceTitleRow->setCursor(Qt::OpenHandCursor);
    m_sourceTitleRow->installEventFilter(this);
    auto* titleRow = new QHBoxLayout(m_sourceTitleRow);
    titleRow->setContentsMargins(8, 6, 8, 0);
    titleRow->setSpacing(6);
    m_sourceTitle = new QLabel(L("translate.card.source"), m_sourceTitleRow);
    m_edited = new QLabel(L("translate.card.edited"), m_sourceTitleRow);
    for (QLabel* label : {m_sourceTitle, m_edited}) {
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        font.setPointSizeF(10);
        label->setFont(font);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        titleRow->addWidget(label);
    }
    QFont sourceTitleFont = m_sourceTitle->font();
    sourceTitleFont.setWeight(QFont::DemiBold);
    m_sourceTitle->setFont(sourceTitleFont);
    titleRow->addStretch(1);
    source->addWidget(m_sourceTitleRow);
    m_source = new CardTextEditor(m_sourceSection);
    m_source->setObjectName(QStringLiteral("source-editor"));
    m_source->onSubmit = [this] { m_model.retranslate(); };
    connect(m_source, &CardTextEditor::edited, this, [this](const QString& text) { m_model.editSource(text); });
    connect(m_source, &CardTextEditor::neededHeightChanged, this, [this](int height) {
        m_sourceHeight = height;
        applySourceHeight();
    });
    m_sourceActions = new CardActionRow(L("translate.card.pinSource"), L("translate.card.copySource"), m_sourceSection);
    connect(m_sourceActions->pin(), &QAbstractButton::clicked, this,
            [this] { m_model.pinText(Model::CopiedColumn::source, false); });
    connect(m_sourceActions->copy(), &QAbstractButton::clicked, this, [this] { m_model.copySource(); });
    // Its buttons show while the pointer is over the source.
    m_sourceSection->installEventFilter(this);
    m_sourceDictionary =
        new CardDictionaryBlock(model.services().speaker, model.services().scheduler, false, m_sourceSection);
    m_sourceDictionaryScrolled =
        new CardDictionaryBlock(model.services().speaker, model.services().scheduler, true, m_sourceSection);
    source->addWidget(m_source, 1);
    source->addWidget(m_sourceDictionary);
    source->addWidget(m_sourceDictionaryScrolled, 1);
    source->addWidget(m_sourceActions);
    m_columns->addWidget(m_sourceSection);
    m_divider = new QWidget(container);
    m_divider->setFixedWidth(1);
    m_columns->addWidget(m_divider);
    m_translation = new TranslationColumn(model, container);
    // Side by side, the two columns share the width equally, whatever they hold.
    for (QWidget* column : {m_sourceSection, static_cast<QWidget*>(m_translation)}) {
        QSizePolicy policy = column->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        column->setSizePolicy(policy);
    }
    m_translation->onDragStart = [this](QPointF press) {
        if (onDragStart)
            onDragStart(press);
    };
    m_columns->addWidget(m_translation, 1);

    m_engines = new QWidget(container);
    m_enginesLayout = new QVBoxLayout(m_engines);
    m_enginesLayout->setContentsMargins(0, 0, 0, 0);
    m_enginesLayout->setSpacing(6);
    m_columns->addWidget(m_engines);
    m_tail = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_columns->addSpacerItem(m_tail);
    m_scroll->setWidget(container);
    container->installEventFilter(this);
    root->addWidget(m_scroll, 1);

    m_grip = new CardResizeGrip(this);
    m_grip->raise();

    // Every published change rebuilds what the card shows.
    connect(&m_model, &Model::changed, this, &TranslationResultView::refresh);
    connect(&m_model, &Model::statusesChanged, this, &TranslationResultView::refresh);
    refresh();
}

void TranslationResultView::setTheme(const PanelTheme& theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    // What the style draws outside the scrolled content (the grip among it)
    // matches the card, not the desktop.
    setPalette(Platform::SystemColorScheme::palette(theme.isDark ? Platform::SystemColorScheme::Scheme::dark
                                                                 : Platform::SystemColorScheme::Scheme::light));
    refresh();
}

QString TranslationResultView::headerTitle() const
{
    return m_model.title();
}

QColor TranslationResultView::borderColor() const
{
    if (!m_model.state().isKeptOnScreen)
        return m_theme.stroke();
    QColor accent = m_theme.accent();
    accent.setAlphaF(0.6);
    return accent;
}

QMenu* TranslationResultView::languageMenu()
{
    fillLanguageMenu(*m_menu);
    return m_menu;
}

QMenu* TranslationResultView::openLanguageMenu() const
{
    return m_menu->isVisible() ? m_menu : nullptr;
}

void TranslationResultView::fillLanguageMenu(QMenu& menu)
{
    menu.clear();
    const QString current = m_model.targets().current();
    const TranslationTargetReach::Languages languages = m_model.targets().languages();
    if (languages.showsReason)
        menu.addAction(TranslationTargetReach::reason())->setEnabled(false);
    for (const TranslationTargetReach::Language& language : languages.entries) {
        QAction* action =
            menu.addAction(TranslationTargetReach::title(language, LanguageDisplayName::of(language.code)));
        action->setData(language.code);
        action->setCheckable(true);
        action->setChecked(language.isChecked);
        action->setEnabled(language.isEnabled);
        connect(action, &QAction::triggered, this, [this, code = language.code] { m_model.chooseTarget(code); });
    }
    menu.addSeparator();
    QAction* makeDefault = menu.addAction(L("translate.target.setDefault", LanguageDisplayName::of(current)));
    makeDefault->setEnabled(m_model.targets().canMakeCurrentDefault());
    connect(makeDefault, &QAction::triggered, this, [this] { m_model.makeDefaultTarget(); });
}

void TranslationResultView::refresh()
{
    m_title->setText(headerTitle());
    QPalette text = palette();
    text.setColor(QPalette::WindowText, m_theme.fgPrimary());
    m_title->setPalette(text);
    m_icon->setColor(m_theme.fgSecondary());

    const bool vertical = m_model.state().layout == TranslationCardLayout::vertical;
    m_layoutButton->setSymbol(NebrikCore::CardLayout::switchSymbol(m_model.state().layout));
    m_layoutButton->setToolTip(L(NebrikCore::CardLayout::switchTooltipKey(m_model.state().layout)));
    const bool kept = m_model.state().isKeptOnScreen;
    m_keepButton->setSymbol(kept ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    m_keepButton->setTint(kept ? std::optional<QColor>(m_theme.vividAccent()) : std::nullopt);
    m_keepButton->setToolTip(kept ? L("translate.card.unkeep") : L("translate.card.keep"));
    QColor hoverFill = m_theme.fgPrimary();
    hoverFill.setAlphaF(0.1);
    for (CardSymbolButton* button : {m_layoutButton, m_languageButton, m_keepButton})
        button->setColors(m_theme.fgSecondary(), m_theme.fgPrimary(), hoverFill);

    m_hint->setVisible(m_model.state().showsLanguageHint() && m_model.state().phase == Model::Phase::ready);
    m_hint->setText(L("translate.card.languageHint", LanguageDisplayName::of(m_model.targets().current())));
    m_hint->setStyleSheet(QStringLiteral("QToolButton { color: %1; text-decoration: underline; border: none; }"
                                         "QToolButton::menu-indicator { image: none; width: 0; }")
                              .arg(m_theme.fgSecondary().name()));
    m_hint->setIcon(symbolIcon(QStringLiteral("globe"), m_theme.fgSecondary(), m_hint->iconSize()));

    m_sourceSection->setStyleSheet(QStringLiteral("#sourceSection { background: %1; border-radius: 8px; }")
                                       .arg(m_theme.backgroundSecondary().name(QColor::HexArgb)));
    m_source->show(m_model.sourceDraft(), m_model.fontSize(), L("translate.card.sourcePlaceholder"), m_theme);
    m_sourceActions->refresh(m_model.copyMarks().column() == Model::CopiedColumn::source, m_theme);
    updateSourceActions();

    m_sourceTitle->setStyleSheet(QStringLiteral("color: %1;").arg(m_theme.fgSecondary().name(QColor::HexArgb)));
    m_edited->setStyleSheet(QStringLiteral("color: %1;").arg(m_theme.accent().name(QColor::HexArgb)));
    m_edited->setVisible(m_model.state().sourceWasEdited);
    refreshSourceDictionary(vertical);

    m_columns->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    themeScrollBars(*m_scroll, m_theme);
    applyScrolling(vertical);
    m_columns->setStretchFactor(m_sourceSection, vertical ? 0 : 1);
    m_tail->changeSize(0, 0, QSizePolicy::Minimum, vertical ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    m_engines->setVisible(vertical);
    m_divider->setVisible(!vertical);
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(m_theme.line().name(QColor::HexArgb)));
    m_translation->setVisible(!vertical);
    if (!vertical)
        m_translation->refresh(m_theme);
    m_columns->invalidate();
    refreshSections();
    update();
    reportHeight();
}

CardSymbolButton* TranslationResultView::sourcePin() const
{
    return m_sourceActions->pin();
}

CardSymbolButton* TranslationResultView::sourceCopy() const
{
    return m_sourceActions->copy();
}

CardDictionaryBlock* TranslationResultView::sourceDictionary() const
{
    return m_model.state().layout == TranslationCardLayout::vertical ? m_sourceDictionary : m_sourceDictionaryScrolled;
}

void TranslationResultView::refreshSourceDictionary(bool vertical)
{
    const std::optional<NebrikCore::DictionaryEntry>& entry =
        m_model.dictionaries().entry(TranslationCardDictionary::Side::source);
    std::function<void()> request;
    if (entry && !entry->isBilingual() && m_model.services().isAnyEngineReady())
        request = [this] { m_model.requestBilingualDictionary(); };
    const std::optional<QString> detected =
        m_model.state().lastPair ? m_model.state().lastPair->source : std::optional<QString>();
    CardDictionaryBlock* shown = vertical ? m_sourceDictionary : m_sourceDictionaryScrolled;
    CardDictionaryBlock* other = vertical ? m_sourceDictionaryScrolled : m_sourceDictionary;
    other->display({});
    shown->display({entry, m_theme, detected, m_model.dictionaries().isLoadingBilingual(), std::move(request)});
    applySourceHeight();
}

void TranslationResultView::applySourceHeight()
{
    if (m_model.state().layout == TranslationCardLayout::vertical) {
        // Nothing measured yet (0) gives the least height.
        m_source->setFixedHeight(std::clamp(m_sourceHeight, sourceMinimumHeight, sourceMaximumHeight));
        return;
    }
    // Side by side the editor fills its column; an entry leaves it a few lines
    // and scrolls below it.
    m_source->setMinimumHeight(0);
    m_source->setMaximumHeight(m_sourceDictionaryScrolled->isVisibleTo(m_sourceSection) ? 64 : QWIDGETSIZE_MAX);
}

int TranslationResultView::trailingPadding() const
{
    if (m_model.state().layout != TranslationCardLayout::vertical || !m_model.state().contentScrolls)
        return 0;
    // A scroll bar that floats over the content needs room kept for it; a
    // permanent one takes its room beside the viewport itself.
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    if (!bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
        return 0;
    return bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
}

void TranslationResultView::applyScrolling(bool vertical)
{
    // Stacked, everything scrolls together, and the scroll bar shows only while
    // the card is shorter than its content; side by side the columns fill the
    // card. The wheel scrolls whether the bar shows or not.
    m_scroll->setVerticalScrollBarPolicy(vertical && m_model.state().contentScrolls ? Qt::ScrollBarAsNeeded
                                                                                    : Qt::ScrollBarAlwaysOff);
    const int padding = trailingPadding();
    if (m_columns->contentsMargins().right() != padding)
        m_columns->setContentsMargins(0, 0, padding, 0);
}

void TranslationResultView::refreshSections()
{
    const QList<NebrikCore::TranslationProviderConfiguration> engines = m_model.services().providers();
    QStringList ids;
    for (const auto& engine : engines)
        ids.append(engine.id);
    // Sections are kept by engine id: an editor keeps its caret and undo.
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        if (!ids.contains(it.key())) {
            it.value()->deleteLater();
            it = m_sections.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = 0; index < engines.size(); ++index) {
        const QString& id = engines[index].id;
        TranslationEngineSection* section = m_sections.value(id);
        if (!section) {
            section = new TranslationEngineSection(
                m_model, id, m_reorder, [this](int from, int to) { commitReorder(from, to); },
                [this] { showReorder(); }, m_engines);
            m_sections.insert(id, section);
        }
        if (m_enginesLayout->indexOf(section) != index) {
            m_enginesLayout->removeWidget(section);
            m_enginesLayout->insertWidget(index, section);
        }
        section->refresh(engines[index], index, int(engines.size()), m_theme);
        m_reorder.heights.insert(index, section->sizeHint().height());
    }
}

void TranslationResultView::showReorder()
{
    for (int index = 0; index < m_enginesLayout->count(); ++index) {
        QLayoutItem* item = m_enginesLayout->itemAt(index);
        if (auto* section = qobject_cast<TranslationEngineSection*>(item->widget()))
            section->showReorder(item->geometry().topLeft(), m_reorder.offset(index),
                                 m_reorder.session && m_reorder.session->startIndex == index);
    }
}

void TranslationResultView::commitReorder(int from, int to)
{
    TranslationPreferences::setProviders(
        NebrikCore::TranslationProviderList::moved(TranslationPreferences::providers(), from, to));
    Q_EMIT m_model.changed(Model::Field::providers);
}

int TranslationResultView::contentHeight() const
{
    // The chrome allowance covers the header; the hint row counts as content.
    const int hint = m_hint->isHidden() ? 0 : m_hint->sizeHint().height() + 6;
    return m_scroll->widget()->sizeHint().height() + hint;
}

void TranslationResultView::reportHeight()
{
    if (m_heightPosted)
        return;
    m_heightPosted = true;
    // Measured after the layout settles, and outside the current update.
    QTimer::singleShot(0, this, [this] {
        m_heightPosted = false;
        if (m_model.state().layout != TranslationCardLayout::vertical)
            return;
        // Nested layouts settle first, so the measure is the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int height = contentHeight();
        if (height == m_lastHeight)
            return;
        m_lastHeight = height;
        if (onContentHeight)
            onContentHeight(height);
    });
}

void TranslationResultView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, m_theme.background());
    // A hairline of half a point, never thinner than one device pixel, drawn
    // inside the edge.
    const double line = std::max(0.5, 1.0 / devicePixelRatioF());
    QPainterPath border;
    border.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), cornerRadius - line / 2,
                          cornerRadius - line / 2);
    painter.setPen(QPen(borderColor(), line));
    painter.drawPath(border);
}

void TranslationResultView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grip->move(width() - m_grip->width() - 3, height() - m_grip->height() - 3);
    m_grip->raise();
}

void TranslationResultView::updateSourceActions()
{
    m_sourceActions->setShown(!m_model.sourceDraft().trimmed().isEmpty(), m_sourceHovered);
}

bool TranslationResultView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_scroll)
        return QWidget::eventFilter(watched, event);
    if (watched == m_sourceSection) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            m_sourceHovered = event->type() == QEvent::Enter;
            updateSourceActions();
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_scroll->widget() && event->type() == QEvent::LayoutRequest)
        reportHeight();
    if (watched != m_scroll->widget() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && onDragStart) {
            onDragStart(mouse->globalPosition());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace NebrikShared
