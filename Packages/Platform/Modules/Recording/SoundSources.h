#pragma once
// The sound server's microphones: its sources without the monitors of its
// sinks, by name (what a recording asks for) and description (what a person
// reads), in the server's order.
#include <QList>
#include <QPair>
#include <QString>

namespace SoundSources {

// Empty, with the reason, when the server cannot be reached within 2 s.
QList<QPair<QString, QString>> microphones(QString* error);

}  // namespace SoundSources
