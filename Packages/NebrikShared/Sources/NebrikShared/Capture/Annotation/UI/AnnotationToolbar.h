#pragma once
// The floating toolbar of the annotation editor: a main row of tool buttons
// (their letters in the tooltips; the mosaic slot is the mosaic/blur censor
// button), the recognition, translate and switch buttons a host asks for, and
// the pin, save, cancel and copy actions; and a second row that follows the
// tool or the selected element (AnnotationToolbarModel::secondRow): style
// controls, the watermark row, or the host's recognition or translate row. The
// main row is always the row next to the canvas.
//
// It keeps no editing state: every control reads the controller and calls it.
// The controller publishes at drag rate, so the toolbar refreshes its controls
// in place once per event-loop turn after a change, and rebuilds the second row
// only when the row or its groups change. It binds no keys and draws no
// background; its host embeds it and gives it a window. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationAction.h"
#include "NebrikShared/Capture/Annotation/AnnotationToolbarModel.h"

#include "Platform/Concurrency/Scheduler.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace Platform {
class ScreenList;
}

namespace NebrikShared {

class AnnotationColorPanel;
class AnnotationEditorController;
class AnnotationTooltip;
class BarButton;
class RecentAnnotationColors;
class ToolbarDragFilter;

class AnnotationToolbar final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        AnnotationTooltip& tooltip;
        AnnotationColorPanel& colorPanel;
        // The recent colours the swatches follow, when the host keeps them.
        RecentAnnotationColors* recentColors = nullptr;
        Platform::Scheduler& scheduler;
        Platform::ScreenList& screens;
    };
    struct Options {
        bool showsPinAction = true;
        // Present: the switch buttons show and call them.
        std::function<void()> onSwitchToRecording;
        std::function<void()> onSwitchToScrollCapture;
    };

    AnnotationToolbar(AnnotationEditorController& controller, Services services, Options options,
                      QWidget* parent = nullptr);
    // With the pin action and without switch buttons.
    AnnotationToolbar(AnnotationEditorController& controller, Services services, QWidget* parent = nullptr);
    ~AnnotationToolbar() override;

    std::function<void(AnnotationAction)> onFinish;
    std::function<void()> onCancel;
    // Present: the toolbar can be dragged by any point (translation in Qt's
    // global points since the press, y down; isFirst once per drag).
    void setOnDrag(std::function<void(QSizeF translation, bool isFirst)> onDrag, std::function<void()> onDragEnded);

    // The recognition and translate buttons show while the controller's
    // supportsOCR / supportsTranslation are set. Recognition's host supplies
    // what it does; the translate button asks the controller's translation
    // capability, and is disabled with its reason while it gives one.
    std::function<void()> onToggleRecognition;
    // Makes the recognition or translate row's content (the host's); an empty row without.
    std::function<QWidget*(QWidget* parent)> makeRecognitionRow;
    std::function<QWidget*(QWidget* parent)> makeTranslateRow;

    // Brings every control in line with the controller now (normally once per
    // event-loop turn after a change).
    void refresh();

    // For tests and hosts.
    const QList<BarButton*>& toolButtons() const { return m_toolButtons; }
    BarButton* censorButton() const { return m_censorButton; }
    BarButton* actionButton(AnnotationAction action) const;
    BarButton* cancelButton() const { return m_cancelButton; }
    BarButton* recognitionButton() const { return m_recognitionButton; }
    BarButton* translateButton() const { return m_translateButton; }
    // The separators of the main row, in order (one or two).
    QList<QWidget*> separators() const;
    QWidget* mainRow() const { return m_mainRow; }
    QWidget* secondRowWidget() const { return m_secondRow; }
    const AnnotationToolbarModel::SecondRowLayout& secondRowLayout() const { return m_layout; }
    // How many times the second row was built; tests see rebuilds by it.
    int secondRowBuilds() const { return m_secondRowBuilds; }

private:
    struct MainRowShape {
        bool allowsCrop = false;
        bool recognition = false;
        bool translate = false;
        bool operator==(const MainRowShape&) const = default;
    };
    MainRowShape mainRowShape() const;
    void scheduleRefresh();
    void buildMainRow();
    void refreshMainRow();
    void rebuildSecondRow();
    void arrangeRows();
    BarButton* addButton(QHBoxLayout& row, const QString& symbol, const QString& caption, std::function<void()> action);
    QWidget* addSeparator(QHBoxLayout& row);

    // Second-row builders.
    void buildStyleRow(QHBoxLayout& row);
    void buildWatermarkRow(QHBoxLayout& row);
    void addCensorSwitch(QHBoxLayout& row);
    void addColorControls(QHBoxLayout& row);
    QWidget* addWidthSlider(QHBoxLayout& row);
    QWidget* addFontSizeSlider(QHBoxLayout& row);
    QWidget* addIntensitySlider(QHBoxLayout& row);
    QWidget* addPercentSlider(QHBoxLayout& row, bool veil);
    void addLineToggles(QHBoxLayout& row);
    void addTextToggles(QHBoxLayout& row);
    void addEffectToggles(QHBoxLayout& row);
    void addWatermarkToggles(QHBoxLayout& row);
    void addOpacityDial(QHBoxLayout& row);
    void addLeaderDashToggle(QHBoxLayout& row);
    void presentColorPanel(std::optional<NebrikAnnotation::RGBAColor> initial);
    // A refresh step of a second-row control, run on every refresh.
    void onRefresh(std::function<void()> step) { m_rowRefreshers.append(std::move(step)); }

    QPointer<AnnotationEditorController> m_controller;
    Services m_services;
    Options m_options;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_mainRow = nullptr;
    QWidget* m_secondRow = nullptr;
    QList<BarButton*> m_toolButtons;
    QHash<BarButton*, NebrikAnnotation::AnnotationTool> m_toolOf;
    BarButton* m_censorButton = nullptr;
    BarButton* m_recognitionButton = nullptr;
    BarButton* m_translateButton = nullptr;
    BarButton* m_pinButton = nullptr;
    BarButton* m_saveButton = nullptr;
    BarButton* m_cancelButton = nullptr;
    BarButton* m_copyButton = nullptr;
    QWidget* m_firstSeparator = nullptr;
    QWidget* m_secondSeparator = nullptr;
    MainRowShape m_mainShape;
    AnnotationToolbarModel::SecondRowLayout m_layout;
    bool m_hasLayout = false;
    bool m_placedAbove = false;
    QList<std::function<void()>> m_rowRefreshers;
    int m_secondRowBuilds = 0;
    bool m_refreshPending = false;
    Platform::ScheduledAction m_pendingRefresh;
    ToolbarDragFilter* m_drag = nullptr;
};

}  // namespace NebrikShared
