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
    ~HotkeyRecorderGroup() override;
    const std::optional<QString>& activeRecorder() const { return m_active; }
    void setActiveRecorder(const std::optional<QString>& id);

    // Whether a recorder of any group is recording now: keys then belong to it
    // (a settings window does not step through its sections on Tab meanwhile).
    static bool isAnyRecording();

Q_SIGNALS:
    void activeRecorderChanged();

private:
    std::optional<QString> m_active;
};

}  // namespace NebrikShared
