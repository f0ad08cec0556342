#include "NebrikShared/Capture/Translation/RegionTranslationController.h"

#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultPanel.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultView.h"
#include "NebrikShared/Shared/Settings/SystemAppearance.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/FloatingWindow.h"

#include <QApplication>
#include <QInputEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace NebrikShared {

namespace {

constexpr double pressSettleSeconds = 0.05;

Platform::WindowLevel levelFor(bool kept)
{
    return kept ? Platform::WindowLevel::settings : Platform::WindowLevel::dialog;
}

}  // namespace

bool RegionTranslationController::closesTransientCards(QPointF point, const QList<WindowAtClick>& windows)
{
    return std::none_of(windows.begin(), windows.end(), [&](const WindowAtClick& window) {
        return window.visible && window.popupLevel && window.frame.contains(point);
    });
}

RegionTranslationController::RegionTranslationController(TranslationCardServices services,
                                                         Platform::ScreenList& screens, Platform::WindowStack& stack,
                                                         QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_screens(screens), m_stack(stack)
{
    qApp->installEventFilter(this);
    if (m_services.settings) {
        LiveAppSettings& live = *m_services.settings;
        m_theme = themeFor(live.settings(), SystemAppearance::isDark());
        QPointer<RegionTranslationController> self(this);
        m_settingsObservation = live.observe([self](const AppSettings& settings) {
            if (self)
                self->setTheme(themeFor(settings, SystemAppearance::isDark()));
        });
    }
}

PanelTheme RegionTranslationController::themeFor(const AppSettings& settings, bool systemIsDark)
{
    bool dark = systemIsDark;
    switch (settings.appearanceMode) {
    case AppearanceMode::light: dark = false; break;
    case AppearanceMode::dark: dark = true; break;
    case AppearanceMode::system: break;
    }
    return PanelTheme{dark, settings.accentColor};
}

namespace {
bool isPopupLevel(const QWidget* window)
{
    const auto* panel = qobject_cast<const TranslationResultPanel*>(window);
    return window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip ||
           (panel && !panel->model().state().isKeptOnScreen);
}
}  // namespace

bool RegionTranslationController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::KeyPress)
        m_lastInputTime = std::max(m_lastInputTime, quint32(static_cast<QInputEvent*>(event)->timestamp()));
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (isPopupLevel(window)) {
            m_ownPressTimes.append(quint32(static_cast<QInputEvent*>(event)->timestamp()));
            while (m_ownPressTimes.size() > 8)
                m_ownPressTimes.removeFirst();
        }
    }
    return QObject::eventFilter(watched, event);
}

RegionTranslationController::~RegionTranslationController()
{
    dismissAll();
    // The cards end with their controller, closed ones whose deletion is still
    // queued included: their windows, and the calls they have queued (a height
    // change), use the screens and services this controller was given.
    for (const QPointer<TranslationResultPanel>& panel : std::exchange(m_closing, {}))
        delete panel.data();
}

void RegionTranslationController::present(const QImage& image, const QRectF& screenRect, Actions actions,
                                          quint32 userTime)
{
    // The selection's own presses, still unread, belong before this card.
    Platform::GlobalMouseMonitor::flush();
    ++m_pressGeneration;
    // The presses that chose this region (up to its last release) came before it.
    m_openedAfter = m_lastInputTime;
    dismissTransient();
    install(std::make_unique<TranslationResultModel>(image, screenRect, std::move(actions), m_services), screenRect,
            true, userTime);
}

bool RegionTranslationController::present(const QString& source, const QString& translation,
                                          const NebrikCore::TranslationLanguagePair& pair, const QString& engine)
{
    const std::optional<Actions> actions = hostActions ? hostActions() : std::nullopt;
    if (!actions)
        return false;
    const QRectF anchor(m_screens.pointerLocation(), QSizeF(1, 1));
    auto model =
        std::make_unique<TranslationResultModel>(source, translation, pair, engine, anchor, *actions, m_services);
    model->setKeptOnScreen(true);
    install(std::move(model), anchor, false, 0);
    return true;
}

void RegionTranslationController::install(std::unique_ptr<TranslationResultModel> model, const QRectF& near, bool start,
                                          quint32 userTime)
{
    auto* panel = new TranslationResultPanel(*model, m_screens, m_stack);
    // Filters run newest first, and the card's own one takes its Ctrl+drag
    // presses: ours goes in front again so that it sees every press.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    panel->view()->setTheme(m_theme);
    TranslationResultModel& card = *model;
    QPointer<TranslationResultPanel> weakPanel(panel);
    QPointer<RegionTranslationController> self(this);
    card.onDismiss = [self, weakPanel] {
        if (self && weakPanel)
            self->close(weakPanel);
    };
    card.onKeptOnScreenChanged = [weakPanel](bool kept) {
        if (!weakPanel)
            return;
        weakPanel->setLevel(levelFor(kept));
        weakPanel->floating()->raise();
    };
    panel->setLevel(levelFor(card.state().isKeptOnScreen));

    QList<QRectF> occupied;
    for (const Card& other : m_cards)
        if (other.panel)
            occupied.append(other.panel->frame());
    panel->sizing().place(near, occupied);
    m_cards.push_back({panel, std::move(model)});
    panel->present(userTime);
    panel->startListeningForPinch();

    if (!m_clickMonitor)
        m_clickMonitor = Platform::GlobalMouseMonitor::add([self](const Platform::GlobalMouseEvent& event) {
            if (!self)
                return;
            // Our own connection may hear a press before Qt delivers it to a
            // card: give Qt a moment, so that the press is known as the card's.
            self->m_services.scheduler->after(pressSettleSeconds, [self, event, generation = self->m_pressGeneration] {
                // A card opened since: the press came before it.
                if (self && self->m_pressGeneration == generation)
                    self->handleGlobalPress(event.position, event.time);
            });
        });
    Q_EMIT cardShown(panel);
    if (start)
        card.start();
}

void RegionTranslationController::handleGlobalPress(QPointF position, quint32 time)
{
    if (time != 0 && (m_ownPressTimes.contains(time) || time <= m_openedAfter))
        return;
    // A drag that began on one of our pop-ups (the card's grip, say) holds it.
    if (const QWidget* grabber = QWidget::mouseGrabber(); grabber && isPopupLevel(grabber->window()))
        return;
    QList<WindowAtClick> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append({QRectF(window->frameGeometry()), window->isVisible(), isPopupLevel(window)});
    if (closesTransientCards(position, windows))
        dismissTransient();
}

bool RegionTranslationController::isPresenting() const
{
    return std::any_of(m_cards.begin(), m_cards.end(),
                       [](const Card& card) { return !card.model->state().isKeptOnScreen; });
}

void RegionTranslationController::closeCard(Card& card)
{
    const bool kept = card.model->state().isKeptOnScreen;
    card.model->cancel();
    if (card.panel) {
        card.panel->stopListeningForPinch();
        card.panel->hide();
        Q_EMIT cardClosed(card.panel, kept);
        card.panel->deleteLater();
    }
    // The model goes with the card; the panel (deleted later) must not outlive
    // it by touching it: it only reads it while shown.
}

void RegionTranslationController::close(TranslationResultPanel* panel)
{
    const auto found =
        std::find_if(m_cards.begin(), m_cards.end(), [panel](const Card& card) { return card.panel == panel; });
    if (found == m_cards.end())
        return;
    Card card = std::move(*found);
    m_cards.erase(found);
    closeCard(card);
    // The model is deleted once its panel is, so late signals find it alive.
    if (card.panel)
        card.panel->setProperty("closing", true);
    QObject* keeper = card.panel ? static_cast<QObject*>(card.panel.data()) : nullptr;
    if (keeper) {
        card.model.release()->setParent(keeper);
        m_closing.removeAll(nullptr);
        m_closing.append(card.panel);
    }
    removeClickMonitorIfIdle();
}

void RegionTranslationController::dismissTransient()
{
    std::vector<TranslationResultPanel*> transient;
    for (const Card& card : m_cards)
        if (!card.model->state().isKeptOnScreen)
            transient.push_back(card.panel);
    for (TranslationResultPanel* panel : transient)
        close(panel);
}

void RegionTranslationController::dismissAll()
{
    std::vector<TranslationResultPanel*> all;
    for (const Card& card : m_cards)
        all.push_back(card.panel);
    for (TranslationResultPanel* panel : all)
        close(panel);
    m_cards.clear();
    removeClickMonitorIfIdle();
}

QList<TranslationResultPanel*> RegionTranslationController::panels() const
{
    QList<TranslationResultPanel*> list;
    for (const Card& card : m_cards)
        if (card.panel)
            list.append(card.panel);
    return list;
}

void RegionTranslationController::removeClickMonitorIfIdle()
{
    if (!m_cards.empty() || !m_clickMonitor)
        return;
    Platform::GlobalMouseMonitor::remove(*m_clickMonitor);
    m_clickMonitor.reset();
}

void RegionTranslationController::setTheme(const PanelTheme& theme)
{
    m_theme = theme;
    for (const Card& card : m_cards)
        if (card.panel)
            card.panel->view()->setTheme(theme);
}

}  // namespace NebrikShared
