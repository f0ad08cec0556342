#include "NebrikShared/Capture/Settings/UI/CaptureSettingsControls.h"

#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/FinderReveal.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolTip>
#include <QVBoxLayout>

namespace NebrikShared {

// ---- Permission banner ----

SettingsPermissionBanner::SettingsPermissionBanner(NebrikSystemPermission permission, Platform::Scheduler& scheduler,
                                                   std::function<bool()> isGranted, QWidget* parent)
    : QWidget(parent), m_state(scheduler, std::move(isGranted))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* mark = new QLabel(QStringLiteral("⚠"));
    mark->setStyleSheet(QStringLiteral("color: orange; font-size: 16px;"));
    row->addWidget(mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(L(QStringLiteral("capture.permissionBanner.title"), SystemPermission::title(permission)));
    QFont font = title->font();
    font.setWeight(QFont::Medium);
    title->setFont(font);
    auto* usage = new QLabel(SystemPermission::usageDescription(permission));
    usage->setWordWrap(true);
    usage->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(title);
    texts->addWidget(usage);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    m_content->setVisible(!m_state.granted());
    m_state.onChange = [this] {
        m_content->setVisible(!m_state.granted());
        update();
    };
    // Nothing on Linux can grant a missing permission: no button to press.
    m_active = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_state.refresh();
    });
}

void SettingsPermissionBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_state.stop();
    m_state.start();
}

void SettingsPermissionBanner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_state.stop();
}

void SettingsPermissionBanner::paintEvent(QPaintEvent*)
{
    if (!showsWarning())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(255, 149, 0);
    fill.setAlphaF(0.1);
    QColor stroke(255, 149, 0);
    stroke.setAlphaF(0.35);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// ---- Save folder ----

CaptureSaveFolderPicker::CaptureSaveFolderPicker(const CaptureSaveFolder& target, Platform::UserDefaults& defaults,
                                                 QWidget* parent)
    : QToolButton(parent), m_target(target), m_defaults(defaults)
{
    setObjectName(QStringLiteral("captureSaveFolderPicker"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    auto* menu = new QMenu(this);
    menu->addAction(L(QStringLiteral("capture.saveFolder.choose")), this, &CaptureSaveFolderPicker::choose);
    menu->addAction(L(QStringLiteral("capture.saveFolder.reveal")), this, &CaptureSaveFolderPicker::reveal);
    menu->addSeparator();
    m_reset = menu->addAction(L(QStringLiteral("capture.saveFolder.reset")), this, &CaptureSaveFolderPicker::reset);
    connect(menu, &QMenu::aboutToShow, this, [this] { m_reset->setEnabled(m_target.hasCustomFolder(m_defaults)); });
    setMenu(menu);
    showFolder(m_target.configuredURL(m_defaults));
}

void CaptureSaveFolderPicker::showFolder(const QString& folder)
{
    m_folder = folder;
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    setText(fontMetrics().elidedText(name.isEmpty() ? folder : name, Qt::ElideMiddle, 220));
    setToolTip(folder);
    m_reset->setEnabled(m_target.hasCustomFolder(m_defaults));
}

void CaptureSaveFolderPicker::choose()
{
    // Over the innermost open dialog of this window, else on its own.
    QWidget* host = window();
    for (QWidget* modal = QApplication::activeModalWidget(); modal; modal = nullptr)
        if (modal->isVisible())
            host = modal;
    auto* dialog =
        new QFileDialog(host && host->isVisible() ? host : nullptr, L(QStringLiteral("capture.saveFolder")), m_folder);
    dialog->setObjectName(QStringLiteral("captureSaveFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, L(QStringLiteral("capture.saveFolder.choose")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (dialog->parentWidget())
        dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        if (!folder.isEmpty())
            chooseFolder(folder);
    });
    dialog->open();
}

void CaptureSaveFolderPicker::chooseFolder(const QString& folder)
{
    m_target.setFolder(folder, m_defaults);
    showFolder(m_target.configuredURL(m_defaults));
}

void CaptureSaveFolderPicker::reveal()
{
    QString path;
    try {
        path = m_target.withFolder(m_defaults, [](const QString& folder) { return folder; });
    } catch (const CaptureFolderError&) {
        path = m_folder;
    }
    FinderReveal::select(path);
}

void CaptureSaveFolderPicker::reset()
{
    m_target.reset(m_defaults);
    showFolder(m_target.configuredURL(m_defaults));
}

// ---- Recognition languages ----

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

// ---- Devices ----

DevicePicker::DevicePicker(SettingsBinding<std::optional<QString>> selection, List list, QString defaultTitle,
                           QString unavailableTitle, QWidget* parent)
    : QComboBox(parent)
    , m_selection(std::move(selection))
    , m_list(std::move(list))
    , m_defaultTitle(std::move(defaultTitle))
    , m_unavailableTitle(std::move(unavailableTitle))
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_entries.size() && !m_entries.at(index).unavailable)
            m_selection.setValue(m_entries.at(index).id);
    });
    m_selection.observe(this, [this] { follow(); });
    follow();
}

void DevicePicker::showEvent(QShowEvent* event)
{
    reload();
    QComboBox::showEvent(event);
}

void DevicePicker::reload()
{
    m_devices = m_list ? m_list() : QList<std::pair<QString, QString>>{};
    follow();
}

void DevicePicker::follow()
{
    if (m_following)
        return;
    m_following = true;
    const auto chosen = m_selection.value();
    m_entries = deviceEntries(m_defaultTitle, m_unavailableTitle, m_devices, chosen);
    clear();
    int index = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        addItem(m_entries.at(i).title);
        if (m_entries.at(i).id == chosen)
            index = i;
    }
    setCurrentIndex(index);
    m_following = false;
}

// ---- Colours ----

namespace {
constexpr int swatchSide = 18;
constexpr int swatchGap = 8;
constexpr int ringInset = 3;
}  // namespace

RecordingEffectColorSwatches::RecordingEffectColorSwatches(Platform::UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), m_defaults(defaults), m_selection(RecordingEffectColor::current(defaults))
{
    setObjectName(QStringLiteral("recordingEffectColorSwatches"));
    setMouseTracking(true);
}

QRect RecordingEffectColorSwatches::swatchRect(RecordingEffectColor::Value color) const
{
    const int index = int(color);
    return {ringInset + 1 + index * (swatchSide + swatchGap + 2 * ringInset), 3 + ringInset + 1, swatchSide,
            swatchSide};
}

QSize RecordingEffectColorSwatches::sizeHint() const
{
    const QRect last = swatchRect(RecordingEffectColor::Value::white);
    return {last.right() + ringInset + 3, last.bottom() + ringInset + 5};
}

void RecordingEffectColorSwatches::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = palette().color(QPalette::WindowText);
    for (const auto color : RecordingEffectColor::allCases()) {
        const QRectF swatch = swatchRect(color);
        painter.setPen(Qt::NoPen);
        painter.setBrush(RecordingEffectColor::color(color));
        painter.drawEllipse(swatch);
        QColor outline = label;
        outline.setAlphaF(swatchOutlineOpacity(color));
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
        if (color == m_selection) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawEllipse(swatch.adjusted(-ringInset, -ringInset, ringInset, ringInset));
        }
    }
}

bool RecordingEffectColorSwatches::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        for (const auto color : RecordingEffectColor::allCases())
            if (swatchRect(color).contains(at)) {
                QString name = RecordingEffectColor::rawValue(color);
                name[0] = name.at(0).toUpper();
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), name, this);
                return true;
            }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void RecordingEffectColorSwatches::mouseReleaseEvent(QMouseEvent* event)
{
    for (const auto color : RecordingEffectColor::allCases()) {
        const QRectF swatch = swatchRect(color);
        const QPointF d = event->position() - swatch.center();
        if (d.x() * d.x() + d.y() * d.y() <= (swatchSide / 2.0) * (swatchSide / 2.0)) {
            m_selection = color;
            RecordingEffectColor::setCurrent(color, m_defaults);
            update();
            return;
        }
    }
}

}  // namespace NebrikShared
