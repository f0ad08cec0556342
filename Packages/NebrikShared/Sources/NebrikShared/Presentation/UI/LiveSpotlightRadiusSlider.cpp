#include "NebrikShared/Presentation/UI/LiveSpotlightRadiusSlider.h"

#include "NebrikShared/Presentation/PresentationPreferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace NebrikShared {

namespace Prefs = PresentationPreferences;

LiveSpotlightRadiusSlider::LiveSpotlightRadiusSlider(Platform::UserDefaults& defaults, std::function<void()> followed,
                                                     QWidget* parent)
    : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_slider->setRange(int(Prefs::minimumSpotlightRadius), int(Prefs::maximumSpotlightRadius));
    m_slider->setFixedWidth(140);
    const double stored = Prefs::spotlightRadius(defaults);
    m_slider->setValue(int(stored));
    m_label = new QLabel(QString::number(int(stored)), this);
    m_label->setFixedWidth(34);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont mono = m_label->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    m_label->setFont(mono);
    layout->addWidget(m_slider);
    layout->addWidget(m_label);
    connect(m_slider, &QSlider::valueChanged, this, [this, &defaults, followed = std::move(followed)](int value) {
        Prefs::setSpotlightRadius(value, defaults);
        m_label->setText(QString::number(value));
        if (followed)
            followed();
    });
}

}  // namespace NebrikShared
