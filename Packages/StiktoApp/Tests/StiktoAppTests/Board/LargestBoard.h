#pragma once
// The largest board the program writes, as its own writer writes it: 2,000
// stickers with every field filled (long titles, paths, links and texts) in
// 200 groups with long names, one of them the scene. For the tests and the
// benchmark of reading the board.
#include "StiktoApp/Board/StickerBoardDocument.h"

#include <QString>
#include <QUuid>

namespace LargestBoard {

inline constexpr int stickers = 2000;
inline constexpr int groups = 200;

inline StiktoApp::StickerBoardDocument document()
{
    using StiktoApp::StickerBoardRecord;
    StiktoApp::StickerBoardDocument board;
    board.groups.emplace();
    for (int g = 0; g < groups; ++g)
        board.groups->append({QUuid::createUuidV5(QUuid(), QString::number(g)),
                              QStringLiteral("A group with a long name, number %1, ").arg(g).repeated(4), g % 8});
    board.scene = StiktoApp::StickerScene::group(board.groups->first().id);
    const QString words = QStringLiteral("Pinned from a long-winded source, with ümlauts and 中文 ");
    for (int i = 0; i < stickers; ++i) {
        StickerBoardRecord record;
        record.kind = StickerBoardRecord::Kind(i % 9);
        record.path =
            QStringLiteral("/home/someone/Documents/Projects/A folder with a long name/%1/").arg(i).repeated(3) +
            QStringLiteral("file.png");
        record.url = QStringLiteral("https://example.org/a/rather/long/path/to/a/page?query=%1&").arg(i).repeated(6);
        record.text = words.repeated(20) + QString::number(i);
        record.title = words.repeated(10) + QString::number(i);
        record.asset = QStringLiteral("%1.png").arg(i, 32, 16, QLatin1Char('0'));
        record.frame = {10.5 + i, 20.25 + i, 320.75, 200.125};
        record.opacity = 0.85;
        record.baseSize = StickerBoardRecord::Size{640.5, 400.25};
        record.scale = 1.25;
        record.rotation = 1 + i % 3;
        record.flipHorizontal = true;
        record.flipVertical = true;
        record.fontSize = 15.5;
        record.hidden = true;
        record.group = board.groups->at(i % groups).id;
        record.code = true;
        board.stickers.append(record);
    }
    return board;
}

}  // namespace LargestBoard
