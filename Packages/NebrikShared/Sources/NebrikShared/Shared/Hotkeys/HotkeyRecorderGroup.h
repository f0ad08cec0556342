#pragma once
// The shortcut recorders of one settings page share a group: at most one of them
// records at a time, and starting one ends the other.
#include <QObject>
#include <QString>
#include <optional>

namespace NebrikShared {

// The identity of the recorder of a page that is recording, if any.
class HotkeyRecorderGroup : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<QString>& activeRecorder() const { return m_active; }
    void setActiveRecorder(const std::optional<QString>& id);

Q_SIGNALS:
    void activeRecorderChanged();

private:
    std::optional<QString> m_active;
};

}  // namespace NebrikShared
