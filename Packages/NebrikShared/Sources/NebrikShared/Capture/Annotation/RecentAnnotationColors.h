#pragma once
// The custom colours picked recently in the annotation toolbar, newest first,
// shared by every editor of the process and kept in the user defaults under
// "annotationRecentColors" as a list of [red, green, blue] (sRGB, 0…1; alpha is
// not kept, loaded colours are opaque).
//
// A pick is noted at once but taken into the list 0.8 s after the last note, so
// a drag through the colour panel adds one colour, not hundreds. The list keeps
// one entry per near-equal colour (`isApproximately`) and, after a commit, at
// most four. Main thread only.
#include "NebrikAnnotation/RGBAColor.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QList>
#include <QObject>
#include <QString>

namespace NebrikShared {

class RecentAnnotationColors final : public QObject {
    Q_OBJECT
public:
    static inline const QString defaultsKey = QStringLiteral("annotationRecentColors");
    static constexpr int limit = 4;
    static constexpr double commitDelay = 0.8;

    // Red, green and blue each differ by less than 0.02; alpha is not
    // compared. The editor's colour list and Tab cycling match by it too.
    static bool isApproximately(const NebrikAnnotation::RGBAColor& a, const NebrikAnnotation::RGBAColor& b)
    {
        const auto near = [](double x, double y) { return x - y < 0.02 && y - x < 0.02; };
        return near(a.red, b.red) && near(a.green, b.green) && near(a.blue, b.blue);
    }

    // Loads the saved list.
    RecentAnnotationColors(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~RecentAnnotationColors() override;

    const QList<NebrikAnnotation::RGBAColor>& colors() const { return m_colors; }
    // Notes a picked colour; the list changes `commitDelay` after the last note.
    void noteUse(NebrikAnnotation::RGBAColor color);

    // The saved list: entries of fewer than three numbers, or with a component
    // that is not finite, are skipped; components are held within 0…1; further
    // numbers are ignored. Nothing usable gives an empty list.
    static QList<NebrikAnnotation::RGBAColor> load(const Platform::UserDefaults& defaults);

Q_SIGNALS:
    void colorsChanged();

private:
    void commit(NebrikAnnotation::RGBAColor color);
    void save();

    Platform::UserDefaults& m_defaults;
    Platform::Scheduler& m_scheduler;
    QList<NebrikAnnotation::RGBAColor> m_colors;
    Platform::ScheduledAction m_commit;
};

}  // namespace NebrikShared
