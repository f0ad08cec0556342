#include "NebrikPasteboard/OwnPasteboardLedger.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace NebrikPasteboard;

namespace {

TEST(OwnPasteboardLedgerTests, KeepsTheNewest64)
{
    OwnPasteboardLedger ledger;
    for (int count = 1; count <= 65; ++count)
        ledger.registerWrite(count, OwnPasteboardWrite::derived);
    EXPECT_EQ(ledger.kind(1), std::nullopt);
    EXPECT_EQ(ledger.kind(2), OwnPasteboardWrite::derived);
    EXPECT_EQ(ledger.kind(65), OwnPasteboardWrite::derived);
}

TEST(OwnPasteboardLedgerTests, ReRegisteringMovesTheEntryToTheNewestPlace)
{
    OwnPasteboardLedger ledger;
    ledger.registerWrite(7, OwnPasteboardWrite::transient);
    for (int count = 100; count < 163; ++count)  // 63 more
        ledger.registerWrite(count, OwnPasteboardWrite::alreadyRecorded);
    ledger.registerWrite(7, OwnPasteboardWrite::derived);  // now newest, 63 older entries
    EXPECT_EQ(ledger.kind(7), OwnPasteboardWrite::derived);
    for (int count = 200; count < 263; ++count) {
        ledger.registerWrite(count, OwnPasteboardWrite::transient);
        EXPECT_EQ(ledger.kind(7), OwnPasteboardWrite::derived) << "after " << count;
    }
    ledger.registerWrite(263, OwnPasteboardWrite::transient);
    EXPECT_EQ(ledger.kind(7), std::nullopt);
}

TEST(OwnPasteboardLedgerTests, ForgetAndSeparateInstances)
{
    OwnPasteboardLedger ledger;
    ledger.forget(3);  // never registered: nothing changes
    ledger.registerWrite(7, OwnPasteboardWrite::alreadyRecorded);
    ledger.registerWrite(8, OwnPasteboardWrite::transient);
    ledger.forget(7);
    EXPECT_EQ(ledger.kind(7), std::nullopt);
    EXPECT_EQ(ledger.kind(8), OwnPasteboardWrite::transient);
    EXPECT_EQ(OwnPasteboardLedger::shared().kind(8), std::nullopt);
    EXPECT_EQ(&OwnPasteboardLedger::shared(), &OwnPasteboardLedger::shared());
}

TEST(OwnPasteboardLedgerTests, SafeFromManyThreads)
{
    OwnPasteboardLedger ledger;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&ledger, t] {
            for (int i = 0; i < 5000; ++i) {
                const qint64 count = t * 100000 + i;
                ledger.registerWrite(count, OwnPasteboardWrite::derived);
                ledger.kind(count);
                if (i % 3 == 0)
                    ledger.forget(count);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    int held = 0;
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 5000; ++i)
            held += ledger.kind(t * 100000 + i).has_value();
    EXPECT_LE(held, OwnPasteboardLedger::kCapacity);
    EXPECT_GT(held, 0);
}

}  // namespace

TEST(OwnPasteboardLedgerTests, OnlyTheSystemClipboardKeepsTheProcesssLedger)
{
    EXPECT_EQ(OwnPasteboardLedger::of(QStringLiteral("CLIPBOARD")), &OwnPasteboardLedger::shared());
    for (const QString& name : {QStringLiteral("PRIMARY"), QStringLiteral("clipboard"), QString()})
        EXPECT_EQ(OwnPasteboardLedger::of(name), nullptr) << name.toStdString();
}
