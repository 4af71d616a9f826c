#pragma once
// Writes ZIP packages part by part, for workbooks made on the spot by tests, the fuzz target
// and the benchmark.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace qv::test {

using Parts = QList<QPair<QByteArray, QByteArray>>; // stored name, content

// Deflates each part at level (1 to 9; 0 for libzip's default). Throws std::runtime_error when
// the archive cannot be written.
void writePackage(const QString &path, const Parts &parts, int level = 1);

// The parts of a one-sheet workbook around the given sheet XML (the content of sheetData and
// what follows it), shared strings and styles ("" leaves a part out).
Parts workbookParts(const QByteArray &sheetBody, const QByteArray &sharedStrings = {},
                    const QByteArray &styles = {});

} // namespace qv::test
