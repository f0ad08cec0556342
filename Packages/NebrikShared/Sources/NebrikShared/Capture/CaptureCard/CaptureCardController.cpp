#include "NebrikShared/Capture/CaptureCard/CaptureCardController.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"

#include <algorithm>
#include <limits>

namespace NebrikShared {

namespace {
constexpr double slideInSeconds = 0.18;
constexpr double restackSeconds = 0.16;
constexpr double fadeOutSeconds = 0.15;
constexpr double springBackSeconds = 0.18;
// Delays a QTimer cannot hold count as "never".
constexpr double longestDelay = double(std::numeric_limits<int>::max()) / 1000;
}  // namespace

struct CaptureCardController::Card {
    std::unique_ptr<CaptureCardPanel> panel;
    std::optional<CaptureCardItem> item;
    QPointF restingOrigin;
    Platform::ScheduledAction timer;
    double duration = 0;
    bool isHovered = false;
    bool fileDragging = false;
    // Removed while its file drag ran: goes once the drag ends.
    bool leaveAfterDrag = false;
};

void CaptureCardHandle::update(const CaptureCardItem& item, const AppSettings& settings) const
{
    const auto self = std::static_pointer_cast<CaptureCardController*>(m_controller.lock());
    const auto card = std::static_pointer_cast<CaptureCardController::Card>(m_card.lock());
    if (!self || !card || !(*self)->inStack(card))
        return;
    (*self)->render(card, item, settings);
}

void CaptureCardHandle::dismiss() const
{
    const auto self = std::static_pointer_cast<CaptureCardController*>(m_controller.lock());
    const auto card = std::static_pointer_cast<CaptureCardController::Card>(m_card.lock());
    if (self && card && (*self)->inStack(card))
        (*self)->remove(card, true);
}

CaptureCardController::CaptureCardController(Environment environment)
    : m_environment(std::move(environment)), m_self(std::make_shared<CaptureCardController*>(this))
{}

CaptureCardController::~CaptureCardController()
{
    m_self.reset();
    for (const CardPtr& card : m_cards)
        card->timer.cancel();
}

bool CaptureCardController::inStack(const CardPtr& card) const
{
    return std::find(m_cards.begin(), m_cards.end(), card) != m_cards.end();
}

PanelTheme CaptureCardController::theme(const AppSettings& settings, bool systemIsDark)
{
    PanelTheme theme;
    theme.isDark = settings.appearanceMode == AppearanceMode::system ? systemIsDark
                                                                     : settings.appearanceMode == AppearanceMode::dark;
    theme.accentColor = settings.accentColor;
    return theme;
}

QPointF CaptureCardController::stackedOrigin(int index, int count, CaptureCardCorner corner, const QRectF& rect)
{
    QPointF origin = cardOrigin(corner, CaptureCardMetrics::size, rect, CaptureCardMetrics::screenInset);
    const double step = (count - 1 - index) * (CaptureCardMetrics::size.height() + CaptureCardMetrics::stackSpacing);
    origin.ry() += isTop(corner) ? -step : step;
    return origin;
}

std::optional<CaptureCardHandle> CaptureCardController::show(const CaptureCardItem& item, const AppSettings& settings,
                                                             const std::optional<QString>& screenName)
{
    if (!settings.captureCardEnabled)
        return std::nullopt;
    const QList<Platform::ScreenInfo> screens = m_environment.screens.screens();
    std::optional<Platform::ScreenInfo> screen;
    if (screenName)
        for (const Platform::ScreenInfo& candidate : screens)
            if (candidate.name == *screenName)
                screen = candidate;
    if (!screen)
        screen = m_environment.screens.screenContaining(m_environment.screens.pointerLocation());
    if (!screen)
        screen = m_environment.screens.mainScreen();
    const QRectF rect = screen ? screen->visibleFrame : QRectF();

    while (int(m_cards.size()) >= maxStack)
        remove(m_cards.front(), true);

    auto card = std::make_shared<Card>();
    card->panel = m_environment.makePanel();
    m_cards.push_back(card);
    m_corner = settings.captureCardCorner;
    m_screen = screen ? std::optional<QString>(screen->name) : std::nullopt;
    render(card, item, settings);

    const int count = int(m_cards.size());
    card->restingOrigin = stackedOrigin(count - 1, count, m_corner, rect);
    const QRectF resting(card->restingOrigin, CaptureCardMetrics::size);
    card->panel->setFrame(resting);
    card->panel->setAlpha(0);
    card->panel->setFrame(resting.translated(slideInDX(m_corner), 0));
    card->panel->orderFront();
    card->panel->animate(resting, 1.0, slideInSeconds, CaptureCardPanel::Timing::easeOut, {});
    // The new card is already in its place; the older ones move one step in.
    for (int i = 0; i < count - 1; ++i) {
        const CardPtr& older = m_cards[size_t(i)];
        older->restingOrigin = stackedOrigin(i, count, m_corner, rect);
        older->panel->animate(QRectF(older->restingOrigin, CaptureCardMetrics::size), std::nullopt, restackSeconds,
                              CaptureCardPanel::Timing::easeOut, {});
    }
    scheduleAutoHide(card, double(settings.captureCardDismissSeconds));

    CaptureCardHandle handle;
    handle.m_controller = m_self;
    handle.m_card = card;
    return handle;
}

void CaptureCardController::render(const CardPtr& card, const CaptureCardItem& item, const AppSettings& settings)
{
    card->item = item;
    const std::weak_ptr<CaptureCardController*> weakSelf = m_self;
    const std::weak_ptr<Card> weakCard = card;
    // Runs the operation while both the controller and the card exist.
    const auto forward = [weakSelf, weakCard](auto operation) {
        return [weakSelf, weakCard, operation](auto... arguments) {
            const auto self = weakSelf.lock();
            const auto target = weakCard.lock();
            if (self && target)
                operation(**self, target, arguments...);
        };
    };
    CaptureCardViewPorts actions;
    actions.onHoverChange = forward([](CaptureCardController& c, const CardPtr& t, bool on) { c.setHovered(t, on); });
    actions.onDismiss = forward([](CaptureCardController& c, const CardPtr& t) {
        if (c.inStack(t))
            c.remove(t, true);
    });
    actions.onSwipe = forward([](CaptureCardController& c, const CardPtr& t, double offset) { c.swipe(t, offset); });
    actions.onSwipeEnd = forward([](CaptureCardController& c, const CardPtr& t, double offset, double velocity) {
        c.endSwipe(t, offset, velocity);
    });
    actions.onSwipeCancel = forward([](CaptureCardController& c, const CardPtr& t) {
        if (c.inStack(t))
            c.springBack(t);
    });
    actions.onFileDrag = forward([](CaptureCardController& c, const CardPtr& t, bool on) { c.setFileDrag(t, on); });
    card->panel->render(item, m_corner, theme(settings, m_environment.systemIsDark()), std::move(actions));
}

void CaptureCardController::settingsChanged(const AppSettings& settings)
{
    for (const CardPtr& card : std::vector<CardPtr>(m_cards))
        if (card->item)
            render(card, *card->item, settings);
}

void CaptureCardController::remove(CardPtr card, bool animated)
{
    card->timer.cancel();
    const auto it = std::find(m_cards.begin(), m_cards.end(), card);
    if (it == m_cards.end())
        return;
    m_cards.erase(it);
    if (card->fileDragging) {
        // Its view runs the drag's loop: the window goes once the drag ends.
        card->leaveAfterDrag = true;
        m_leaving.push_back(card);
    } else if (animated) {
        CaptureCardPanel* panel = card->panel.get();
        panel->animate(std::nullopt, 0.0, fadeOutSeconds, CaptureCardPanel::Timing::linear, [card] {
            card->panel->orderOut();
            card->panel->clearContent();
        });
    } else {
        card->panel->orderOut();
        card->panel->clearContent();
    }
    if (stackVisibleFrame())
        layout(animated);
}

void CaptureCardController::dismiss(bool animated)
{
    for (const CardPtr& card : std::vector<CardPtr>(m_cards))
        remove(card, animated);
}

void CaptureCardController::layout(bool animated)
{
    const std::optional<QRectF> rect = stackVisibleFrame();
    if (!rect)
        return;
    const int count = int(m_cards.size());
    for (int i = 0; i < count; ++i) {
        const CardPtr& card = m_cards[size_t(i)];
        card->restingOrigin = stackedOrigin(i, count, m_corner, *rect);
        const QRectF frame(card->restingOrigin, CaptureCardMetrics::size);
        if (animated)
            card->panel->animate(frame, std::nullopt, restackSeconds, CaptureCardPanel::Timing::easeOut, {});
        else
            card->panel->setFrame(frame);
    }
}

std::optional<QRectF> CaptureCardController::stackVisibleFrame() const
{
    std::optional<QRectF> stackScreen, survivor, fallback;
    const QList<Platform::ScreenInfo> screens = m_environment.screens.screens();
    if (m_screen)
        for (const Platform::ScreenInfo& screen : screens)
            if (screen.name == *m_screen)
                stackScreen = screen.visibleFrame;
    if (!m_cards.empty())
        survivor = m_cards.front()->panel->screenVisibleFrame();
    if (const std::optional<Platform::ScreenInfo> main = m_environment.screens.mainScreen())
        fallback = main->visibleFrame;
    return captureStackFrame(stackScreen, survivor, fallback);
}

void CaptureCardController::scheduleAutoHide(const CardPtr& card, double seconds)
{
    card->timer.cancel();
    card->timer = {};
    card->duration = seconds;
    if (!(seconds > 0) || seconds > longestDelay || card->fileDragging)
        return;
    const std::weak_ptr<CaptureCardController*> weakSelf = m_self;
    const std::weak_ptr<Card> weakCard = card;
    card->timer = m_environment.scheduler.after(seconds, [weakSelf, weakCard] {
        const auto self = weakSelf.lock();
        const auto target = weakCard.lock();
        if (self && target && (*self)->inStack(target))
            (*self)->remove(target, true);
    });
}

void CaptureCardController::setHovered(const CardPtr& card, bool hovered)
{
    card->isHovered = hovered;
    if (!(card->duration > 0) || !inStack(card))
        return;
    if (hovered) {
        card->timer.cancel();
        card->timer = {};
    } else {
        scheduleAutoHide(card, card->duration);
    }
}

void CaptureCardController::setFileDrag(const CardPtr& card, bool dragging)
{
    card->fileDragging = dragging;
    if (dragging) {
        card->timer.cancel();
        card->timer = {};
        return;
    }
    if (card->leaveAfterDrag) {
        card->leaveAfterDrag = false;
        card->panel->orderOut();
        card->panel->clearContent();
        // Let go on the next turn: the view's drag is still unwinding.
        const auto it = std::find(m_leaving.begin(), m_leaving.end(), card);
        if (it != m_leaving.end()) {
            CardPtr kept = *it;
            m_leaving.erase(it);
            m_environment.scheduler.after(0, [kept] {});
        }
        return;
    }
    if (inStack(card) && !card->isHovered)
        scheduleAutoHide(card, card->duration);
}

void CaptureCardController::swipe(const CardPtr& card, double offset)
{
    if (!inStack(card))
        return;
    card->panel->setFrame(QRectF(card->restingOrigin + QPointF(offset, 0), CaptureCardMetrics::size));
    card->panel->setAlpha(CaptureCardDrag::opacity(offset));
    card->timer.cancel();
    card->timer = {};
}

void CaptureCardController::springBack(const CardPtr& card)
{
    const std::weak_ptr<CaptureCardController*> weakSelf = m_self;
    const std::weak_ptr<Card> weakCard = card;
    card->panel->animate(QRectF(card->restingOrigin, CaptureCardMetrics::size), 1.0, springBackSeconds,
                         CaptureCardPanel::Timing::easeOut, [weakSelf, weakCard] {
                             const auto self = weakSelf.lock();
                             const auto target = weakCard.lock();
                             if (self && target && (*self)->inStack(target) && !target->isHovered)
                                 (*self)->scheduleAutoHide(target, target->duration);
                         });
}

void CaptureCardController::endSwipe(const CardPtr& card, double offset, double velocity)
{
    if (!inStack(card))
        return;
    if (!CaptureCardDrag::commits(offset, velocity, m_corner)) {
        springBack(card);
        return;
    }
    const double target = offset + card->panel->frame().width() * outwardX(m_corner);
    const std::weak_ptr<CaptureCardController*> weakSelf = m_self;
    const std::weak_ptr<Card> weakCard = card;
    card->panel->animate(QRectF(card->restingOrigin + QPointF(target, 0), CaptureCardMetrics::size), 0.0,
                         CaptureCardDrag::escapeDuration(velocity), CaptureCardPanel::Timing::easeIn,
                         [weakSelf, weakCard] {
                             const auto self = weakSelf.lock();
                             const auto gone = weakCard.lock();
                             if (self && gone && (*self)->inStack(gone))
                                 (*self)->remove(gone, false);
                         });
}

bool CaptureCardController::isVisible() const
{
    return !m_cards.empty();
}

int CaptureCardController::visibleCount() const
{
    return int(m_cards.size());
}

std::vector<CaptureCardPanel*> CaptureCardController::panels() const
{
    std::vector<CaptureCardPanel*> list;
    for (const CardPtr& card : m_cards)
        list.push_back(card->panel.get());
    return list;
}

}  // namespace NebrikShared
