#pragma once
// The annotation toolbar's translate row: the run's status (or the compact
// dictionary line of a single word), translate again, copy the translations,
// the engine and target-language menus and, when a language pair is missing,
// the button that installs it. A status too long for its place wraps onto a
// second line, and the whole of it shows in the bar's tooltip while the
// pointer is over it. It follows the controller by itself (refreshed
// once per event-loop turn after a change); every text it shows is plain
// text, since statuses and translations come from engines and services.
// Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationTranslateRowModel.h"

#include <QPointer>
#include <QWidget>

#include "Platform/Concurrency/Scheduler.h"

class QFont;
class QHBoxLayout;
class QLabel;

namespace Platform {
class ScreenList;
}

namespace NebrikShared {

class AnnotationEditorController;
class AnnotationTooltip;
class BarButton;
class BarMenuButton;
class DictionaryEntryView;
class WordSpeaker;

class AnnotationTranslateRow final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        AnnotationTooltip& tooltip;
        Platform::ScreenList& screens;
        Platform::Scheduler& scheduler;
        // None: the status line stands in for the dictionary line.
        WordSpeaker* speaker = nullptr;
        AnnotationTranslateRowModel::Targets targets = AnnotationTranslateRowModel::Targets::standard();
    };
    static constexpr double statusMaximumWidth = 260;
    static constexpr int statusMaximumLines = 2;
    static constexpr double dictionaryMaximumWidth = 300;
    static constexpr double copiedFeedbackSeconds = 2.0;

    AnnotationTranslateRow(AnnotationEditorController& controller, Services services, QWidget* parent = nullptr);

    void refresh();

    // The status as the row shows it in `width`: on one line when it fits,
    // else wrapped at word breaks onto two, the second cut at its end with an
    // ellipsis when still too long. The whole text shows on hover.
    static QString fittedStatus(const QString& text, const QFont& font, double width);

    // For tests.
    QLabel* statusLabel() const { return m_status; }
    // The whole status, as the hover tooltip shows it.
    QString statusText() const { return m_statusText; }
    DictionaryEntryView* dictionaryView() const { return m_dictionary; }
    BarButton* redoButton() const { return m_redo; }
    BarButton* copyButton() const { return m_copy; }
    BarMenuButton* engineMenu() const { return m_engines; }
    BarMenuButton* targetMenu() const { return m_targets; }
    BarButton* packButton() const { return m_pack; }
    bool showsCopiedFeedback() const { return m_copied; }

protected:
    // The status's colours follow the bar the row sits on.
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void copy();

    QPointer<AnnotationEditorController> m_controller;
    Services m_services;
    QLabel* m_status = nullptr;
    DictionaryEntryView* m_dictionary = nullptr;
    BarButton* m_redo = nullptr;
    BarButton* m_copy = nullptr;
    BarMenuButton* m_engines = nullptr;
    BarMenuButton* m_targets = nullptr;
    BarButton* m_pack = nullptr;
    QString m_statusText;
    bool m_copied = false;
    bool m_refreshPending = false;
};

}  // namespace NebrikShared
