#include "NebrikShared/Shared/UI/EditAction.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

namespace NebrikShared {

namespace {

// "undo:" names the slot undo().
QByteArray slotSignature(EditAction action)
{
    return toRaw(action).chopped(1).toLatin1() + "()";
}

}  // namespace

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
    const QByteArray signature = QMetaObject::normalizedSignature(slotSignature(action).constData());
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
