// Every symbol the settings window names is in the icon map and draws: the
// section symbols, the header's chevrons, the search field's and result rows'
// symbols and the status marks. A sheet of them is saved for a person to look at.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(SettingsSymbols, EveryNamedSymbolDraws)
{
    QStringList names;
    for (SettingsSection section : allCases<SettingsSection>())
        names.append(symbol(section));
    names << "chevron.backward"
          << "chevron.forward"
          << "chevron.right"
          << "xmark"
          << "magnifyingglass"
          << "xmark.circle.fill"
          << "keyboard"
          << "checkmark.circle.fill"
          << "arrow.down.circle.fill"
          << "exclamationmark.triangle.fill";
    const int cell = 40;
    QImage sheet(cell * names.size(), cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(SymbolImage::isKnown(names[i])) << names[i].toStdString();
        QImage one(32, 32, QImage::Format_ARGB32_Premultiplied);
        one.fill(Qt::transparent);
        QPainter p(&one);
        SymbolImage::paint(p, names[i], QRectF(0, 0, 32, 32), Qt::black);
        p.end();
        int inked = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                inked += qAlpha(one.pixel(x, y)) > 0;
        EXPECT_GT(inked, 30) << names[i].toStdString();
        painter.drawImage(i * cell + 4, 4, one);
    }
    painter.end();
    QDir().mkpath(TestSupport::screenshotDir());
    sheet.save(TestSupport::screenshotDir() + "/settings-symbols.png");
}
