#include "NebrikShared/Shared/UI/ScrollbarStyle.h"

#include "NebrikCore/UI/ScrollbarStylePolicy.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace NebrikShared::ScrollbarStyle {

namespace Policy = NebrikCore::ScrollbarStylePolicy;

namespace {

// The application's style with its scroll bars made transient or not.
class ScrollbarProxyStyle final : public QProxyStyle {
public:
    explicit ScrollbarProxyStyle(bool transient) : m_transient(transient) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ScrollBar_Transient)
            return m_transient ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    bool m_transient;
};

}  // namespace

void applyOverride(Platform::UserDefaults& defaults, const std::optional<QString>& globalSetting)
{
    const Policy::Decision decision = Policy::decide(globalSetting);
    if (const auto* set = std::get_if<Policy::Decision::Set>(&decision.value)) {
        const QVariant stored = defaults.object(Policy::defaultsKey);
        if (stored.typeId() == QMetaType::QString && stored.toString() == set->value)
            return;
        defaults.set(Policy::defaultsKey, set->value);
        return;
    }
    if (defaults.object(Policy::defaultsKey).isValid())
        defaults.remove(Policy::defaultsKey);
}

bool showsOnlyWhileScrolling(const Platform::UserDefaults& defaults)
{
    const QVariant stored = defaults.object(Policy::defaultsKey);
    return stored.typeId() == QMetaType::QString && stored.toString() == Policy::whenScrolling;
}

void applyToApplication(const Platform::UserDefaults& defaults)
{
    // The application takes ownership of the style.
    QApplication::setStyle(new ScrollbarProxyStyle(showsOnlyWhileScrolling(defaults)));
}

}  // namespace NebrikShared::ScrollbarStyle
