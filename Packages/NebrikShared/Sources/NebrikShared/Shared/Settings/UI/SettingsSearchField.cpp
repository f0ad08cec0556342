#include "NebrikShared/Shared/Settings/UI/SettingsSearchField.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/PlaceholderWidth.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace NebrikShared {

namespace {

constexpr double fieldRadius = 8;
constexpr double focusSeconds = 0.12;
constexpr double symbolSize = 12;

QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A symbol at a fixed size in a colour chosen when it is drawn.
class SymbolView final : public QWidget {
public:
    SymbolView(QString name, std::function<QColor()> color, QWidget* parent)
        : QWidget(parent), m_name(std::move(name)), m_color(std::move(color))
    {
        setFixedSize(int(symbolSize + 2), int(symbolSize + 2));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SymbolImage::paint(painter, m_name, QRectF(1, 1, symbolSize, symbolSize), m_color());
    }

private:
    QString m_name;
    std::function<QColor()> m_color;
};

class ClearButton final : public QAbstractButton {
public:
    explicit ClearButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(int(symbolSize + 2), int(symbolSize + 2));
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("settingsSearchClear"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SymbolImage::paint(painter, QStringLiteral("xmark.circle.fill"), QRectF(1, 1, symbolSize, symbolSize),
                           semanticColors(this).secondary());
    }
};

}  // namespace

SettingsSearchField::SettingsSearchField(Platform::Scheduler& scheduler, SettingsBinding<QString> text, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_edit(new QLineEdit(this))
    , m_magnifier(new SymbolView(
          QStringLiteral("magnifyingglass"), [this] { return magnifierColor(); }, this))
    , m_clear(new ClearButton(this))
    , m_focus(std::make_unique<SettingsFade>(scheduler, [this] { update(); }))
{
    setObjectName(QStringLiteral("settingsSearchField"));
    setCursor(Qt::IBeamCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 7, 9, 7);
    row->setSpacing(6);
    row->addWidget(m_magnifier, 0, Qt::AlignVCenter);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_edit->setFrame(false);
    m_edit->setFont(settingsFont(13));
    setPlaceholder(L("settings.search.placeholder"));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setObjectName(QStringLiteral("settingsSearchText"));
    // The field is not focused when the window opens; a click gives it the focus.
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_edit->installEventFilter(this);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& value) { m_text.setValue(value); });
    connect(static_cast<QAbstractButton*>(m_clear), &QAbstractButton::clicked, this,
            [this] { m_text.setValue(QString()); });
    m_text.observe(this, [this] { follow(); });
    follow();
}

SettingsSearchField::~SettingsSearchField() = default;

bool SettingsSearchField::isFocused() const
{
    return m_edit->hasFocus();
}

void SettingsSearchField::setPlaceholder(const QString& text)
{
    m_edit->setPlaceholderText(text);
    m_edit->setAccessibleName(text);
    fitPlaceholder(*m_edit);
}

bool SettingsSearchField::isActive() const
{
    return isFocused() || !m_text.value().isEmpty();
}

QColor SettingsSearchField::magnifierColor() const
{
    const SemanticColors colors = semanticColors(this);
    return isActive() ? colors.accent : colors.secondary();
}

void SettingsSearchField::follow()
{
    const QString value = m_text.value();
    if (m_edit->text() != value)
        m_edit->setText(value);
    m_clear->setVisible(!value.isEmpty());
    m_magnifier->update();
    update();
}

bool SettingsSearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape leaves the search: the window stays open.
            m_text.setValue(QString());
            m_edit->clearFocus();
            follow();
            event->accept();
            return true;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            m_focus->setTarget(event->type() == QEvent::FocusIn, focusSeconds);
            m_magnifier->update();
        }
    }
    return false;
}

void SettingsSearchField::mousePressEvent(QMouseEvent* event)
{
    // A click on the margins focuses the text too.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void SettingsSearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    const double t = m_focus->amount();
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    path.addRoundedRect(box, fieldRadius, fieldRadius);
    painter.fillPath(path, blend(colors.primary(0.06), colors.textBackground(), t));
    if (t > 0) {
        painter.setPen(QPen(colors.accentAt(0.25 * t), 4));
        painter.drawPath(path);
    }
    painter.setPen(QPen(blend(colors.primary(0.12), colors.accent, t), 1 + t));
    painter.drawPath(path);
    QPalette palette = m_edit->palette();
    if (palette.color(QPalette::Text) != colors.primary()) {
        palette.setColor(QPalette::Text, colors.primary());
        palette.setColor(QPalette::PlaceholderText, colors.tertiary());
        m_edit->setPalette(palette);
    }
}

}  // namespace NebrikShared
