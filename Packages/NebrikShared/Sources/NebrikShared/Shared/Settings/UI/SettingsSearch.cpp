#include "NebrikShared/Shared/Settings/UI/SettingsSearch.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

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

SettingsSearchField::SettingsSearchField(SettingsBinding<QString> text, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_edit(new QLineEdit(this))
    , m_magnifier(new SymbolView(
          QStringLiteral("magnifyingglass"), [this] { return magnifierColor(); }, this))
    , m_clear(new ClearButton(this))
    , m_focus(std::make_unique<SettingsFade>(Platform::Scheduler::shared(), [this] { update(); }))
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
    m_edit->setPlaceholderText(L("settings.search.placeholder"));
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

SettingsSearchResultRow::SettingsSearchResultRow(const SettingsSearchEntry& entry, QWidget* parent)
    : SettingsHoverButton(SettingsHoverButtonStyle::settingsHover(8), parent), m_entry(entry)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(entry.title);
}

QString SettingsSearchResultRow::breadcrumb() const
{
    return SettingsSearchMatching::breadcrumb(m_entry.target);
}

QSize SettingsSearchResultRow::sizeHint() const
{
    const QFontMetricsF title(settingsFont(SettingsTextStyle::body));
    const QFontMetricsF caption(settingsFont(SettingsTextStyle::caption));
    return QSizeF(300, 7 + title.height() + 1 + caption.height() + 7).toSize();
}

QSize SettingsSearchResultRow::minimumSizeHint() const
{
    return QSize(120, sizeHint().height());
}

void SettingsSearchResultRow::paintLabel(QPainter& painter, const QRectF& rect)
{
    const SemanticColors colors = semanticColors(this);
    const QRectF inner = rect.adjusted(10, 7, -10, -7);
    // The section's symbol, turned as the section says (the pin tilts).
    const QRectF symbolFrame(inner.left(), inner.center().y() - 10, 20, 20);
    painter.save();
    painter.translate(symbolFrame.center());
    painter.rotate(symbolRotation(m_entry.target.section));
    SymbolImage::paint(painter, symbol(m_entry.target.section), QRectF(-6.5, -6.5, 13, 13), colors.secondary());
    painter.restore();
    const QRectF chevron(inner.right() - 8, inner.center().y() - 4, 8, 8);
    SymbolImage::paint(painter, QStringLiteral("chevron.right"), chevron, colors.tertiary());
    const QFont titleFont = settingsFont(SettingsTextStyle::body);
    const QFont captionFont = settingsFont(SettingsTextStyle::caption);
    const double textLeft = symbolFrame.right() + 10;
    const double textWidth = chevron.left() - 10 - textLeft;
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF captionMetrics(captionFont);
    const double top = inner.center().y() - (titleMetrics.height() + 1 + captionMetrics.height()) / 2;
    painter.setFont(titleFont);
    painter.setPen(colors.primary());
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_entry.title, Qt::ElideRight, textWidth));
    painter.setFont(captionFont);
    painter.setPen(colors.secondary());
    painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 1, textWidth, captionMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     captionMetrics.elidedText(breadcrumb(), Qt::ElideRight, textWidth));
}

SettingsSearchResults::SettingsSearchResults(QList<SettingsSearchEntry> entries,
                                             std::function<void(const SettingsTarget&)> onNavigate, QWidget* parent)
    : QScrollArea(parent), m_entries(std::move(entries)), m_onNavigate(std::move(onNavigate))
{
    setObjectName(QStringLiteral("settingsSearchResults"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(2);
    setWidget(content);
    content->setAutoFillBackground(false);
    rebuild();
}

void SettingsSearchResults::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

void SettingsSearchResults::setEntries(QList<SettingsSearchEntry> entries)
{
    m_entries = std::move(entries);
    rebuild();
}

QList<SettingsSearchResultRow*> SettingsSearchResults::rows() const
{
    return widget()->findChildren<SettingsSearchResultRow*>(Qt::FindDirectChildrenOnly);
}

void SettingsSearchResults::rebuild()
{
    // A row may be rebuilt away from inside its own click (the caller clears the
    // query): rows go later, not at once.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    m_empty = nullptr;
    const QList<SettingsSearchEntry> found = SettingsSearchMatching::matches(m_query, m_entries);
    if (found.isEmpty()) {
        m_column->addSpacing(60);
        m_empty = new SettingsLabel(L("settings.search.noResults"), SettingsTextStyle::body,
                                    SettingsLabel::Role::secondary, true, widget());
        m_empty->setAlignment(Qt::AlignHCenter);
        m_column->addWidget(m_empty);
    }
    for (const SettingsSearchEntry& entry : found) {
        auto* row = new SettingsSearchResultRow(entry, widget());
        connect(row, &QAbstractButton::clicked, this, [this, target = entry.target] {
            if (m_onNavigate)
                m_onNavigate(target);
        });
        m_column->addWidget(row);
    }
    m_column->addStretch(1);
}

}  // namespace NebrikShared
