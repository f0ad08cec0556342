#include "NebrikShared/Shared/UI/EditAction.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

namespace NebrikShared {

namespace {

const char* slotSignature(EditAction action)
{
    switch (action) {
    case EditAction::undo: return "undo()";
    case EditAction::redo: return "redo()";
    case EditAction::cut: return "cut()";
    case EditAction::copy: return "copy()";
    case EditAction::paste: return "paste()";
    case EditAction::selectAll: return "selectAll()";
    }
    return "";
}

}  // namespace

QString toSelector(EditAction action)
{
    QString name = QString::fromLatin1(slotSignature(action));
    name.chop(2);
    return name + QLatin1Char(':');
}

std::optional<EditAction> editActionFromSelector(const QString& selector)
{
    for (EditAction action : {EditAction::undo, EditAction::redo, EditAction::cut, EditAction::copy, EditAction::paste,
                              EditAction::selectAll})
        if (toSelector(action) == selector)
            return action;
    return std::nullopt;
}

namespace ResponderChain {

QObject* firstResponder()
{
    return qGuiApp ? QGuiApplication::focusObject() : nullptr;
}

bool send(EditAction action)
{
    return send(action, firstResponder());
}

bool send(EditAction action, QObject* from)
{
    const QByteArray signature = QMetaObject::normalizedSignature(slotSignature(action));
    for (QObject* responder = from; responder; responder = responder->parent()) {
        const QMetaObject* meta = responder->metaObject();
        const int index = meta->indexOfMethod(signature.constData());
        if (index < 0)
            continue;
        const QMetaMethod method = meta->method(index);
        if (method.methodType() != QMetaMethod::Slot && method.methodType() != QMetaMethod::Method)
            continue;
        if (method.access() != QMetaMethod::Public)
            continue;
        return method.invoke(responder, Qt::DirectConnection);
    }
    return false;
}

}  // namespace ResponderChain

}  // namespace NebrikShared
