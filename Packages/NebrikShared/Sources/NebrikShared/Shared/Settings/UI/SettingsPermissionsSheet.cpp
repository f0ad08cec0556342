#include "NebrikShared/Shared/Settings/UI/SettingsPermissionsSheet.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsControls.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStatusMark.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace NebrikShared {

namespace {

using Tone = SettingsAboutPageModel::Tone;
using Model = SettingsPermissionsSheetModel;

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

Tone toneOf(Model::Status status)
{
    switch (status) {
    case Model::Status::granted: return Tone::green;
    case Model::Status::required: return Tone::orange;
    case Model::Status::notGranted: return Tone::secondary;
    }
    return Tone::secondary;
}

SettingsStatusMark::Look badgeLook(const SystemPermissions::Row& row)
{
    const Model::Status status = Model::status(row);
    return {QString(), L(Model::badgeKey(status)), toneOf(status), 0.14, 11};
}

// A symbol drawn in a colour that follows a predicate.
class SymbolMark : public QWidget {
public:
    SymbolMark(QString symbol, double size, std::function<QColor()> color, QWidget* parent = nullptr)
        : QWidget(parent), m_symbol(std::move(symbol)), m_size(size), m_color(std::move(color))
    {
        setFixedSize(QSizeF(std::max(size, 10.0) + 2, size + 2).toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SymbolImage::paint(painter, m_symbol, QRectF(rect()), m_color());
    }

private:
    QString m_symbol;
    double m_size;
    std::function<QColor()> m_color;
};

// The fold-out's label with its triangle; toggles on click.
class Disclosure : public QAbstractButton {
public:
    explicit Disclosure(const QString& title, QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        QFont font = settingsFont(SettingsTextStyle::caption);
        font.setWeight(QFont::DemiBold);
        setFont(font);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = semanticColors(this).secondary();
        const double h = height();
        QPolygonF triangle;
        if (isChecked())
            triangle << QPointF(1, h / 2 - 2) << QPointF(9, h / 2 - 2) << QPointF(5, h / 2 + 3);
        else
            triangle << QPointF(3, h / 2 - 4) << QPointF(8, h / 2) << QPointF(3, h / 2 + 4);
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(triangle);
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(rect().adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

}  // namespace

class SettingsPermissionExplainerRow::Icon : public QWidget {
public:
    explicit Icon(SettingsPermissionExplainerRow* row) : QWidget(row), m_row(row) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const SemanticColors colors = semanticColors(this);
        const QColor color = m_row->row().isGranted ? colors.green() : colors.accent;
        SymbolImage::paint(painter, SystemPermission::iconName(m_row->row().permission), QRectF(3, 3, 16, 16), color);
    }

private:
    SettingsPermissionExplainerRow* m_row;
};

SettingsPermissionExplainerRow::SettingsPermissionExplainerRow(const SystemPermissions::Row& row,
                                                               std::function<void()> onOpenSettings, QWidget* parent)
    : QWidget(parent), m_row(row)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    m_icon = new Icon(this);
    top->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    auto* title = new SettingsLabel(SystemPermission::title(row.permission), SettingsTextStyle::body,
                                    SettingsLabel::Role::primary, false);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    titleLine->addWidget(title);
    if (SystemPermission::isOptional(row.permission)) {
        auto* optional =
            new SettingsStatusMark({QString(), L(QStringLiteral("permission.optional")), Tone::secondary, 0.14, 0});
        optional->setFont(settingsFont(SettingsTextStyle::caption2));
        titleLine->addWidget(optional);
    }
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    texts->addWidget(new SettingsLabel(SystemPermission::usageDescription(row.permission), SettingsTextStyle::caption,
                                       SettingsLabel::Role::secondary, true));
    top->addLayout(texts, 1);
    top->addSpacing(12);
    m_badge = new SettingsStatusMark(badgeLook(row));
    top->addWidget(m_badge, 0, Qt::AlignTop);
    m_button = new SettingsPushButton(L(Model::buttonKey(row)));
    connect(m_button, &QAbstractButton::clicked, this, [onOpenSettings] {
        if (onOpenSettings)
            onOpenSettings();
    });
    top->addWidget(m_button, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* fold = new QVBoxLayout;
    fold->setContentsMargins(32, 0, 0, 0);
    fold->setSpacing(0);
    auto* disclosure = new Disclosure(L(QStringLiteral("permission.enables")));
    m_disclosure = disclosure;
    connect(disclosure, &QAbstractButton::toggled, this, &SettingsPermissionExplainerRow::setExpanded);
    fold->addWidget(disclosure, 0, Qt::AlignLeft);
    m_features = new QWidget;
    m_featureLines = new QVBoxLayout(m_features);
    m_featureLines->setContentsMargins(0, 4, 0, 0);
    m_featureLines->setSpacing(4);
    m_features->setVisible(false);
    fold->addWidget(m_features);
    column->addLayout(fold);
    rebuildFeatures();
}

void SettingsPermissionExplainerRow::setRow(const SystemPermissions::Row& row)
{
    m_row = row;
    m_badge->setLook(badgeLook(row));
    m_button->setText(L(Model::buttonKey(row)));
    m_button->updateGeometry();
    m_icon->update();
    rebuildFeatures();
}

void SettingsPermissionExplainerRow::setExpanded(bool expanded)
{
    m_expanded = expanded;
    if (m_disclosure->isChecked() != expanded)
        m_disclosure->setChecked(expanded);
    m_features->setVisible(expanded);
}

void SettingsPermissionExplainerRow::rebuildFeatures()
{
    while (QLayoutItem* item = m_featureLines->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    const bool granted = m_row.isGranted;
    for (const QString& feature : SystemPermission::featureList(m_row.permission)) {
        auto* line = new QWidget;
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new SymbolMark(QStringLiteral("checkmark.circle.fill"), 10,
                                         [line, granted] {
                                             const SemanticColors colors = semanticColors(line);
                                             QColor color = granted ? colors.green() : colors.secondary();
                                             color.setAlphaF(float(color.alphaF() * (granted ? 0.8 : 0.5)));
                                             return color;
                                         }),
                          0, Qt::AlignTop);
        layout->addWidget(new SettingsLabel(feature, SettingsTextStyle::caption, SettingsLabel::Role::secondary, true),
                          1);
        m_featureLines->addWidget(line);
    }
    auto* notes = new QWidget;
    auto* notesLayout = new QVBoxLayout(notes);
    notesLayout->setContentsMargins(0, 2, 0, 0);
    notesLayout->setSpacing(2);
    notesLayout->addWidget(new SettingsLabel(L(QStringLiteral("permission.settingsLabel"),
                                               SystemPermission::settingsPaneName(m_row.permission)),
                                             SettingsTextStyle::caption2, SettingsLabel::Role::tertiary, true));
    if (SystemPermission::requiresRelaunch(m_row.permission))
        notesLayout->addWidget(new SettingsLabel(L(QStringLiteral("permission.relaunchNote")),
                                                 SettingsTextStyle::caption2, SettingsLabel::Role::tertiary, true));
    m_featureLines->addWidget(notes);
}

SettingsPermissionsSheet::SettingsPermissionsSheet(Platform::Scheduler& scheduler, QWidget* parent)
    : SettingsPermissionsSheet(std::make_unique<SettingsPermissionsSheetModel>(scheduler), parent)
{}

SettingsPermissionsSheet::SettingsPermissionsSheet(std::unique_ptr<SettingsPermissionsSheetModel> model,
                                                   QWidget* parent)
    : QDialog(parent), m_model(std::move(model))
{
    setWindowTitle(L(QStringLiteral("privacy.permissions")));
    setFixedSize(width, height);
    setWindowModality(Qt::WindowModal);
    build();
    connect(m_model.get(), &SettingsPermissionsSheetModel::rowsChanged, this, &SettingsPermissionsSheet::followModel);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->applicationBecameActive();
    });
}

SettingsPermissionsSheet::~SettingsPermissionsSheet() = default;

void SettingsPermissionsSheet::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 18, 20, 12);
    header->addWidget(new SettingsLabel(L(QStringLiteral("privacy.permissions")), SettingsTextStyle::headline,
                                        SettingsLabel::Role::primary, false));
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(divider());

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(20, 20, 20, 20);
    m_list->setSpacing(14);
    m_list->addWidget(new SettingsLabel(L(QStringLiteral("privacy.permissions.intro")), SettingsTextStyle::caption,
                                        SettingsLabel::Role::secondary, true));
    for (const SystemPermissions::Row& row : m_model->rows()) {
        if (!m_rows.isEmpty())
            m_list->addWidget(divider());
        const NebrikSystemPermission permission = row.permission;
        auto* explainer = new SettingsPermissionExplainerRow(row, [permission] {
            SystemPermission::requestAccessAndOpenSettings(permission);
        });
        m_list->addWidget(explainer);
        m_rows << explainer;
    }
    m_list->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    column->addWidget(divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    footer->addStretch(1);
    auto* done = new SettingsPushButton(L(QStringLiteral("common.done")), true);
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    footer->addWidget(done);
    column->addLayout(footer);
}

void SettingsPermissionsSheet::followModel()
{
    // Rows are kept by position, so a row keeps its fold-out across refreshes
    // while the listed permissions stay the same.
    const QList<SystemPermissions::Row>& rows = m_model->rows();
    for (qsizetype i = 0; i < rows.size() && i < m_rows.size(); ++i)
        m_rows.at(i)->setRow(rows.at(i));
}

void SettingsPermissionsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_model->setShown(true);
}

void SettingsPermissionsSheet::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsPermissionsSheet::hideEvent(QHideEvent* event)
{
    m_model->setShown(false);
    QDialog::hideEvent(event);
}

}  // namespace NebrikShared
