#pragma once
// The desktop's file manager as seen on the bus: it notes every ShowItems call.
// Register it at /org/freedesktop/FileManager1 under org.freedesktop.FileManager1.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QVariantList>

namespace TestSupport {

class FakeFileManager : public QDBusVirtualObject {
public:
    QList<QVariantList> calls;

    QString introspect(const QString&) const override
    {
        return QStringLiteral(R"(<interface name="org.freedesktop.FileManager1">
  <method name="ShowItems"><arg type="as" name="uris" direction="in"/><arg type="s" name="startupId" direction="in"/></method>
</interface>)");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        calls.append(message.arguments());
        connection.send(message.createReply());
        return true;
    }
};

}  // namespace TestSupport
