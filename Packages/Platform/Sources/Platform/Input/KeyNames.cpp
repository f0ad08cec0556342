#include "Platform/Input/KeyNames.h"

#include <QKeySequence>

namespace Platform::KeyNames {

QString text(Held held, const QString& keyName, const Words& words)
{
    QString out;
    const auto add = [&](bool isHeld, const QString& word) {
        if (isHeld)
            out += word + u'+';
    };
    add(held.ctrl, words.ctrl);
    add(held.alt, words.alt);
    add(held.shift, words.shift);
    add(held.super, words.super);
    return out + keyName;
}

QString text(QKeyCombination combination, const Words& words)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const Held held{modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::AltModifier),
                    modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::MetaModifier)};
    QString name;
    switch (combination.key()) {
    case Qt::Key_Return: name = words.returnKey; break;
    case Qt::Key_Enter: name = words.enter; break;
    case Qt::Key_Tab: name = words.tab; break;
    case Qt::Key_Space: name = words.space; break;
    case Qt::Key_Escape: name = words.escape; break;
    case Qt::Key_Backspace: name = words.backspace; break;
    case Qt::Key_Delete: name = words.del; break;
    default: name = QKeySequence(combination.key()).toString(QKeySequence::PortableText); break;
    }
    return text(held, name, words);
}

}  // namespace Platform::KeyNames
