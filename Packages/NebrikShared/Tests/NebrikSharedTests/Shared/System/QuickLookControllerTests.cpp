// Previews: what each payload shows, where data is written (a private folder of
// this process, never a fixed name in the shared temporary folder) and that
// ending a preview removes it.
#include "NebrikShared/Shared/System/QuickLookController.h"
#include "NebrikShared/Shared/System/UI/QuickLookPanel.h"
#include "Platform/Heavy/HeavyModules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QTest>
#include <TestSupport/TestSupport.h>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class FakePanel final : public QuickLookPresenting {
public:
    bool isVisible() const override { return visible; }
    void present(const QList<QuickLookItem>& items) override
    {
        shown = items;
        visible = true;
        ++presentCount;
    }
    void orderOut() override { visible = false; }

    bool visible = false;
    int presentCount = 0;
    QList<QuickLookItem> shown;
};

class QuickLookControllerTest : public testing::Test {
protected:
    TestSupport::ScopedHome home;
    FakePanel panel;
    QuickLookController controller{panel};
};

QuickLookPayload data(const QByteArray& bytes, const QString& ext)
{
    return QuickLookPayload{QuickLookPayload::Data{bytes, ext}};
}

TEST_F(QuickLookControllerTest, DataGoesToAPrivateFolderOfItsOwnThatClosingRemoves)
{
    int closed = 0;
    controller.onClose = [&] { ++closed; };
    controller.toggle([] { return data("png bytes", u"png"_qs); });
    ASSERT_EQ(panel.shown.size(), 1);
    const QString file = panel.shown[0].url.toLocalFile();
    const QString folder = controller.temporaryFolder();
    EXPECT_EQ(QFileInfo(file).path(), folder);
    EXPECT_TRUE(QFileInfo(file).fileName().contains(
        QRegularExpression(u"^preview-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"_qs)));
    EXPECT_EQ(TestSupport::fileMode(folder), 0700);
    EXPECT_EQ(TestSupport::fileMode(file), 0600);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("png bytes"));

    // Another controller of the same process gets a folder of its own.
    FakePanel otherPanel;
    QuickLookController other(otherPanel);
    other.toggle([] { return data("x", u"txt"_qs); });
    EXPECT_NE(other.temporaryFolder(), folder);

    controller.handleClose();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(controller.items().isEmpty());
    EXPECT_EQ(closed, 1);
}

TEST_F(QuickLookControllerTest, AnExtensionCannotLeadOutOfTheFolder)
{
    controller.toggle([] { return data("x", u"/../../evil"_qs); });
    ASSERT_EQ(panel.shown.size(), 1);
    const QFileInfo file(panel.shown[0].url.toLocalFile());
    EXPECT_EQ(file.path(), controller.temporaryFolder());
    EXPECT_TRUE(file.fileName().endsWith(u".evil"_qs));
}

TEST_F(QuickLookControllerTest, WhatEachPayloadShows)
{
    QList<QUrl> three;
    for (const char* name : {"a.txt", "b.png", "c.pdf"})
        three.append(QUrl::fromLocalFile(home.path() + u'/' + QLatin1String(name)));
    controller.toggle([&] { return QuickLookPayload{QuickLookPayload::Files{three}}; });
    ASSERT_EQ(controller.items().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(controller.item(i)->url, three[i]);
    EXPECT_FALSE(controller.item(3));

    // Shown: a toggle only hides, and the preview stays.
    controller.toggle([] { return data("never asked", u"txt"_qs); });
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(controller.items().size(), 3);
    EXPECT_TRUE(controller.temporaryFolder().isEmpty());

    // Nothing to show leaves the window closed and the state as it was.
    controller.toggle([] { return QuickLookPayload{}; });
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(panel.presentCount, 1);
    EXPECT_EQ(controller.items().size(), 3);
}

TEST(QuickLookPanel, ShowsPicturesAndTextSwitchesWithArrowsAndHidesOnSpace)
{
    TestSupport::ScopedHome home;
    const QString png = home.path() + u"/p.png"_qs;
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    const QString txt = home.path() + u"/t.txt"_qs;
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello preview");
    f.close();

    QuickLookPanel panel;
    bool closed = false;
    panel.onClosed = [&] { closed = true; };
    panel.present({QuickLookItem{QUrl::fromLocalFile(png)}, QuickLookItem{QUrl::fromLocalFile(txt)}});
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.windowTitle(), u"p.png"_qs);
    QTest::keyClick(&panel, Qt::Key_Right);
    EXPECT_EQ(panel.currentIndex(), 1);
    EXPECT_EQ(panel.windowTitle(), u"t.txt"_qs);
    auto* text = panel.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText(), u"hello preview"_qs);
    QTest::keyClick(&panel, Qt::Key_Space);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(closed);
    panel.show();
    panel.close();
    EXPECT_TRUE(closed);
}

TEST(QuickLookPanel, ShowsEveryPageOfAPdfAndTheNameOfOneThatDoesNotOpen)
{
    Platform::PdfModule* module = Platform::HeavyModules::pdf();
    ASSERT_TRUE(module);
    TestSupport::ScopedHome home;
    const QString pdf = home.path() + u"/three.pdf"_qs;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&writer);
        for (int page = 0; page < 3; ++page) {
            if (page > 0)
                writer.newPage();
            painter.fillRect(QRect(0, 0, 300, 300), Qt::black);
        }
    }
    const QString broken = home.path() + u"/broken.pdf"_qs;
    ASSERT_TRUE(TestSupport::writeFile(broken, "%PDF-1.4\nnot really\n"));

    QuickLookPanel panel;
    auto* stack = panel.findChild<QStackedLayout*>();
    ASSERT_TRUE(stack);
    panel.present({QuickLookItem{QUrl::fromLocalFile(pdf)}, QuickLookItem{QUrl::fromLocalFile(broken)},
                   QuickLookItem{QUrl::fromLocalFile(pdf)}});
    EXPECT_EQ(module->pageCount(stack->currentWidget()), 3);
    // The arrows stay the window's while a document is shown.
    QTest::keyClick(&panel, Qt::Key_Right);
    EXPECT_EQ(panel.currentIndex(), 1);
    auto* name = qobject_cast<QLabel*>(stack->currentWidget());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), u"broken.pdf"_qs);
    QTest::keyClick(&panel, Qt::Key_Right);
    EXPECT_EQ(module->pageCount(stack->currentWidget()), 3);
    // One document view at a time.
    QTest::keyClick(&panel, Qt::Key_Left);
    QTest::keyClick(&panel, Qt::Key_Right);
    int views = 0;
    for (int i = 0; i < stack->count(); ++i)
        views += module->pageCount(stack->widget(i)) > 0;
    EXPECT_EQ(views, 1);
    panel.close();
}

}  // namespace
