#pragma once
#include <QString>
#include <QToolButton>

class QAction;

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class CaptureSaveFolder;

// The folder's name with a menu: choose, reveal, use the default.
class CaptureSaveFolderPicker : public QToolButton {
    Q_OBJECT
public:
    CaptureSaveFolderPicker(const CaptureSaveFolder& target, Platform::UserDefaults& defaults,
                            QWidget* parent = nullptr);
    QString folder() const { return m_folder; }
    void choose();
    void reveal();
    void reset();
    // Stores a chosen folder and shows what is stored afterwards.
    void chooseFolder(const QString& folder);

private:
    void showFolder(const QString& folder);
    const CaptureSaveFolder& m_target;
    Platform::UserDefaults& m_defaults;
    QString m_folder;
    QAction* m_reset = nullptr;
};

}  // namespace NebrikShared
