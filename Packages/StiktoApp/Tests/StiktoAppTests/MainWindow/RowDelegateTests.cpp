// The row delegate watches its list's viewport, which outlives the list's own
// destructors and still gets events then: it must not take the half-destroyed
// list for a list (a sanitized build stops there).
#include "StiktoApp/MainWindow/UI/RowDelegate.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace StiktoApp;

namespace {

class PlainRows final : public RowDelegate {
public:
    using RowDelegate::RowDelegate;

protected:
    QList<RowButtonItem> buttons(const QModelIndex&, bool) const override { return {}; }
    void buttonClicked(const QModelIndex&, int) override {}
    void paintRow(QPainter&, const QStyleOptionViewItem&, const QModelIndex&, const QRectF&, bool) const override {}
};

// A child of the viewport that, when the viewport deletes it, sends the viewport
// what the pointer leaving it would.
class LeaveOnDestruction final : public QObject {
public:
    explicit LeaveOnDestruction(QWidget* viewport) : QObject(viewport) {}
    ~LeaveOnDestruction() override
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(parent(), &leave);
    }
};

}  // namespace

TEST(RowDelegate, TheHoveredRowFollowsThePointerAndALeaveDuringTheListsDestructionIsIgnored)
{
    QStringListModel model({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    auto list = std::make_unique<QListView>();
    list->setModel(&model);
    auto* delegate = new PlainRows(*list);
    list->setItemDelegate(delegate);
    list->resize(200, 200);
    list->show();

    const QRect second = list->visualRect(model.index(1));
    QMouseEvent move(QEvent::MouseMove, second.center(), list->viewport()->mapToGlobal(second.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    EXPECT_EQ(delegate->hovered().row(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list->viewport(), &leave);
    EXPECT_FALSE(delegate->hovered().isValid());

    new LeaveOnDestruction(list->viewport());
    list.reset();
}
