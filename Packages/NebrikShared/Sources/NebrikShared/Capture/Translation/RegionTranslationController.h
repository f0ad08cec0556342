#pragma once
// Every floating translation card on screen: opens a card for a selected
// region (closing the transient ones first) or for a translation re-opened
// from the history (kept on screen, closing nothing), places it at the top
// right of the screen that holds the selection, clear of the other cards,
// levels it (transient cards above the settings window with menus and pop-ups,
// kept ones at the settings level), and closes transient cards at a click
// anywhere outside our pop-up-level windows. Main thread only.
#include "NebrikShared/Capture/Translation/TranslationCardServices.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "Platform/Input/GlobalMouseMonitor.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class TranslationResultPanel;

class RegionTranslationController final : public QObject {
    Q_OBJECT
public:
    using Actions = TranslationResultModel::Actions;

    // A window of ours where a click landed, as the outside-click rule sees it.
    struct WindowAtClick {
        QRectF frame;
        bool visible = true;
        // Transient cards, menus and other pop-ups.
        bool popupLevel = false;
    };
    // Whether a press at `point` closes the transient cards: yes unless it
    // lands on a visible window of ours at the pop-up level.
    static bool closesTransientCards(QPointF point, const QList<WindowAtClick>& windows);

    // The cards' windows join `stack`.
    RegionTranslationController(TranslationCardServices services, Platform::ScreenList& screens,
                                Platform::WindowStack& stack, QObject* parent = nullptr);
    ~RegionTranslationController() override;

    // A card for a selected region (y-up screen rectangle): recognises and
    // translates it. userTime: the X time of the selection's last click.
    void present(const QImage& image, const QRectF& screenRect, Actions actions, quint32 userTime = 0);
    // A history entry re-opened at the pointer; false (nothing opens) without
    // host actions.
    bool present(const QString& source, const QString& translation, const NebrikCore::TranslationLanguagePair& pair,
                 const QString& engine);
    // Gives the hooks of re-opened cards.
    std::function<std::optional<Actions>()> hostActions;

    bool isPresenting() const;
    void dismissTransient();
    void dismiss() { dismissTransient(); }
    void dismissAll();
    QList<TranslationResultPanel*> panels() const;
    bool isWatchingClicks() const { return m_clickMonitor.has_value(); }

    // The cards' colours for the settings: their appearance (the desktop's
    // when it follows the system) and accent.
    static PanelTheme themeFor(const AppSettings& settings, bool systemIsDark);
    // Every card takes the theme; the process's live settings set it when
    // they exist, at first and at each change.
    void setTheme(const PanelTheme& theme);
    const PanelTheme& theme() const { return m_theme; }

    // A press anywhere (Qt's global coordinates) at an X time (0: unknown);
    // what the click monitor calls.
    void handleGlobalPress(QPointF position, quint32 time = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // For whoever reports on the cards: one was shown, and closed.
    void cardShown(NebrikShared::TranslationResultPanel* panel);
    void cardClosed(NebrikShared::TranslationResultPanel* panel, bool kept);

private:
    struct Card {
        QPointer<TranslationResultPanel> panel;
        std::unique_ptr<TranslationResultModel> model;
    };
    void install(std::unique_ptr<TranslationResultModel> model, const QRectF& near, bool start, quint32 userTime);
    void close(TranslationResultPanel* panel);
    void closeCard(Card& card);
    void removeClickMonitorIfIdle();

    TranslationCardServices m_services;
    Platform::ScreenList& m_screens;
    Platform::WindowStack& m_stack;
    std::vector<Card> m_cards;
    // Closed cards until their deferred deletion: gone with the controller at the latest.
    QList<QPointer<TranslationResultPanel>> m_closing;
    std::optional<Platform::GlobalMouseMonitor::Token> m_clickMonitor;
    PanelTheme m_theme;
    std::optional<LiveAppSettings::ObservationToken> m_settingsObservation;
    // X times of the latest presses Qt delivered to our pop-up-level windows:
    // the pointer may have left them (a drag) before the press is read here.
    QList<quint32> m_ownPressTimes;
    // Counts region cards opened: a press heard before one is not checked after.
    quint64 m_pressGeneration = 0;
    // X times: the latest input our windows had, and that when the newest
    // region card opened (presses up to it came before the card).
    quint32 m_lastInputTime = 0;
    quint32 m_openedAfter = 0;
};

}  // namespace NebrikShared
