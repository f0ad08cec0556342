#pragma once
// The settings row of one direction of a language pair: "English → Spanish"
// with its state under it and, at its end, a spinner while checking, a green
// mark when installed, Download when a package would install it (disabled
// while its window is open), a dimmed cross when nothing provides it, and
// Retry after a failed install. The row checks its pair when it gets one.
#include "NebrikShared/Capture/Translation/Settings/LanguagePackRowModel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "Platform/Concurrency/Scheduler.h"

namespace NebrikShared {

class SettingsPushButton;
class SmallSpinner;
class SymbolMark;

class LanguagePackRow final : public SettingsRow {
    Q_OBJECT
public:
    LanguagePackRow(TranslationSettingsServices services, Platform::Scheduler& scheduler, QWidget* parent = nullptr);

    LanguagePackRowModel& model() { return *m_model; }
    void setPair(const QString& source, const QString& target) { m_model->setPair(source, target); }

    SmallSpinner* spinner() const { return m_spinner; }
    SymbolMark* mark() const { return m_mark; }
    SettingsPushButton* downloadButton() const { return m_download; }
    SettingsPushButton* retryButton() const { return m_retry; }

private:
    struct Parts {
        QWidget* box;
        SmallSpinner* spinner;
        SymbolMark* mark;
        SettingsPushButton* download;
        SettingsPushButton* retry;
    };
    static Parts makeParts(Platform::Scheduler& scheduler);
    LanguagePackRow(TranslationSettingsServices services, const Parts& parts, QWidget* parent);
    void follow();

    LanguagePackRowModel* m_model;
    SmallSpinner* m_spinner;
    SymbolMark* m_mark;
    SettingsPushButton* m_download;
    SettingsPushButton* m_retry;
};

}  // namespace NebrikShared
