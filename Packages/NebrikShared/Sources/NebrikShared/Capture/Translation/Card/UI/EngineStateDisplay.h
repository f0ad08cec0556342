#pragma once
// What a translation card shows of one engine instead of its translation: the
// missing pair with its Download button, the target choice when the text is
// already in the target language, the engine's failure, or the running line
// with the seconds it has taken. Both layouts use it: a stacked card's engine
// sections and the side-by-side translation column.
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace NebrikShared {

class ProgressSpinner;

class EngineStateDisplay final : public QWidget {
    Q_OBJECT
public:
    explicit EngineStateDisplay(TranslationResultModel& model, QWidget* parent = nullptr);
    // Shows the state of engine `id`; false (and hidden) when the engine's
    // editable translation shows instead.
    bool refresh(const QString& id, const PanelTheme& theme);

    QLabel* message() const { return m_message; }
    // Turns beside the message while the engine translates; none without a scheduler.
    ProgressSpinner* spinner() const { return m_spinner; }
    QPushButton* downloadButton() const { return m_download; }
    const QList<QPushButton*>& targetButtons() const { return m_targetButtons; }

private:
    TranslationResultModel& m_model;
    QString m_id;
    QLabel* m_message;
    ProgressSpinner* m_spinner = nullptr;
    QPushButton* m_download;
    QWidget* m_targets;
    QHBoxLayout* m_targetsLayout;
    QList<QPushButton*> m_targetButtons;
    QStringList m_targetsFor;
};

}  // namespace NebrikShared
