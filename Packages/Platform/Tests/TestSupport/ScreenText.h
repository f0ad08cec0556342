#pragma once
// Reading text off a screenshot with the `tesseract` command, as scenario
// tests check what a person would read.
#include "TestSupport/TestSupport.h"

#include <QProcessEnvironment>

namespace TestSupport {

// What the `tesseract` command reads in a picture: `tesseract <picture> -`
// and `arguments`, with one OpenMP thread (on a busy machine its threads only
// spin against each other, and a read that takes a second alone takes
// minutes). Given the time a fixture helper gets.
inline ProcessResult readPicture(const QString& picture, const QStringList& arguments = {},
                                 int timeoutMs = helperTimeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    return run(QStringLiteral("tesseract"), QStringList{picture, QStringLiteral("-")} + arguments, timeoutMs, {},
               environment.toStringList());
}

}  // namespace TestSupport
