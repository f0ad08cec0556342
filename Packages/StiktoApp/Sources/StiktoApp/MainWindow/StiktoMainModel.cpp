#include "StiktoApp/MainWindow/StiktoMainModel.h"

namespace StiktoApp {

QString StiktoMainModel::toRaw(Section section)
{
    switch (section) {
    case Section::desktop: return QStringLiteral("desktop");
    case Section::history: return QStringLiteral("history");
    case Section::favorites: return QStringLiteral("favorites");
    }
    return {};
}

std::optional<StiktoMainModel::Section> StiktoMainModel::sectionFromRaw(const QString& raw)
{
    for (Section section : allSections())
        if (toRaw(section) == raw)
            return section;
    return std::nullopt;
}

QList<StiktoMainModel::Section> StiktoMainModel::allSections()
{
    return {Section::desktop, Section::history, Section::favorites};
}

}  // namespace StiktoApp
