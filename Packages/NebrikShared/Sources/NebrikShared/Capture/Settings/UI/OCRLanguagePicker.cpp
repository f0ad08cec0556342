#include "NebrikShared/Capture/Settings/UI/OCRLanguagePicker.h"

#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QMenu>

namespace NebrikShared {

OCRLanguagePicker::OCRLanguagePicker(const QStringList& supported, const OCRLanguagePreference::InstallHints& hints,
                                     Platform::UserDefaults& defaults, QWidget* parent)
    : QToolButton(parent), m_selection(supported, OCRLanguagePreference::languages(defaults)), m_defaults(defaults)
{
    setObjectName(QStringLiteral("ocrLanguagePicker"));
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    for (const QString& code : m_selection.supported()) {
        QAction* action = menu->addAction(LanguageDisplayName::of(code));
        action->setData(code);
        action->setCheckable(true);
        action->setEnabled(OCRLanguageSelection::canSwitch(code));
        connect(action, &QAction::triggered, this, [this, code](bool on) { toggle(code, on); });
    }
    const auto addHint = [](QMenu& to, const OCRLanguagePreference::InstallHint& hint) {
        QAction* action =
            to.addAction(L(QStringLiteral("ocr.languages.install"), LanguageDisplayName::of(hint.code), hint.package));
        action->setEnabled(false);
    };
    if (!hints.wanted.isEmpty() || !hints.others.isEmpty())
        menu->addSeparator();
    for (const OCRLanguagePreference::InstallHint& hint : hints.wanted)
        addHint(*menu, hint);
    if (!hints.others.isEmpty()) {
        QMenu* others = menu->addMenu(L(QStringLiteral("ocr.languages.more")));
        others->setObjectName(QStringLiteral("ocrLanguagesToInstall"));
        for (const OCRLanguagePreference::InstallHint& hint : hints.others)
            addHint(*others, hint);
    }
    setMenu(menu);
    refresh();
}

void OCRLanguagePicker::toggle(const QString& code, bool on)
{
    OCRLanguagePreference::setLanguages(m_selection.toggle(code, on), m_defaults);
    refresh();
}

void OCRLanguagePicker::refresh()
{
    for (QAction* action : menu()->actions())
        if (action->isCheckable())
            action->setChecked(m_selection.isOn(action->data().toString()));
    setText(m_selection.summary([](const QString& code) { return LanguageDisplayName::of(code); }));
}

}  // namespace NebrikShared
