#pragma once
// The main window's model. For now it holds the window's sections, which URL
// commands name from outside the window too.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace StiktoApp {

class StiktoMainModel {
public:
    // The sidebar's sections, in the order the sidebar lists them.
    enum class Section : std::uint8_t { desktop, history, favorites };

    static QString toRaw(Section section);
    // Only an exact raw value gives a section ("Desktop" gives none).
    static std::optional<Section> sectionFromRaw(const QString& raw);
    static QList<Section> allSections();
};

}  // namespace StiktoApp
