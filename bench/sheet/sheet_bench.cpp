// Reading a supplier price list of 5,000 rows and 20 columns from an ".xlsx" (texts as shared
// strings, prices and quantities as numbers, a date column), against unpacking its sheet XML
// alone with libzip. Reading counts opening the file, its shared strings and styles, the sheet,
// and letting go of it all.
#include "sheet/workbook.h"

#include "packagewriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <zip.h>

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 20;
constexpr int kTextColumns = 6; // code, name, grade, unit, maker, remark

class PriceList
{
public:
    PriceList()
    {
        QByteArray shared, rows;
        int strings = 0;
        for (int r = 1; r <= kRows; ++r) {
            rows += "<row r=\"" + QByteArray::number(r) + "\">";
            for (int c = 0; c < kColumns; ++c) {
                const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r);
                if (c < kTextColumns) {
                    const QString text = c == 0 ? QStringLiteral("%1").arg(r, 7, 10, QLatin1Char('0'))
                                                : QStringLiteral("材料%1规格%2").arg(r).arg(c);
                    shared += "<si><t>" + text.toUtf8() + "</t></si>";
                    rows += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(strings++) + "</v></c>";
                } else if (c == kColumns - 1) {
                    rows += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(45000 + r % 400) + "</v></c>";
                } else {
                    rows += "<c r=\"" + ref + "\"><v>" + QByteArray::number(r * 1.25 + c / 8.0, 'g', 17) + "</v></c>";
                }
            }
            rows += "</row>";
        }
        qv::test::Parts parts = qv::test::workbookParts("<sheetData>" + rows + "</sheetData>", shared,
                                                        "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>");
        m_file = m_dir.path() + QStringLiteral("/prices.xlsx");
        qv::test::writePackage(m_file, parts, 0); // deflated as spreadsheet programs do
    }

    const QString &file() const { return m_file; }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

const PriceList &priceList()
{
    static const PriceList list;
    return list;
}

qint64 readWorkbook()
{
    qv::sheet::Workbook book(priceList().file());
    return book.readSheet(1).lastRow();
}

qint64 unzipSheetXml()
{
    zip_t *za = zip_open(QFile::encodeName(priceList().file()).constData(), ZIP_RDONLY, nullptr);
    zip_file_t *f = zip_fopen(za, "xl/worksheets/sheet1.xml", 0);
    static char buffer[64 * 1024];
    qint64 total = 0;
    for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;)
        total += n;
    zip_fclose(f);
    zip_discard(za);
    return total;
}

void BM_ReadWorkbook(benchmark::State &state)
{
    priceList(); // written before the clock runs
    for (auto _ : state)
        benchmark::DoNotOptimize(readWorkbook());
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond);

void BM_UnzipSheetXmlAlone(benchmark::State &state)
{
    priceList();
    for (auto _ : state)
        benchmark::DoNotOptimize(unzipSheetXml());
    state.counters["xml_MB"] = double(unzipSheetXml()) / (1 << 20);
}
BENCHMARK(BM_UnzipSheetXmlAlone)->Unit(benchmark::kMillisecond);

// The import's use of the sheet: every cell's text, row by row.
void BM_ReadWorkbookAndEveryCell(benchmark::State &state)
{
    priceList();
    for (auto _ : state) {
        qv::sheet::Workbook book(priceList().file());
        const qv::sheet::Sheet sheet = book.readSheet(1);
        qsizetype characters = 0;
        for (int r = 1; r <= sheet.lastRow(); ++r)
            for (int c = 1; c <= sheet.lastColumn(); ++c)
                characters += sheet.cell(r, c).size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_ReadWorkbookAndEveryCell)->Unit(benchmark::kMillisecond);

// Both measured in turn, the best of each (the least disturbed by other work on the machine);
// the ratio of reading to unpacking.
void BM_ReadOverUnzip(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    priceList();
    double bestRead = 1e30, bestUnzip = 1e30;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(unzipSheetXml());
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(readWorkbook());
        auto t2 = Clock::now();
        bestUnzip = std::min(bestUnzip, std::chrono::duration<double, std::milli>(t1 - t0).count());
        bestRead = std::min(bestRead, std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["read_ms"] = bestRead;
    state.counters["unzip_ms"] = bestUnzip;
    state.counters["ratio"] = bestRead / bestUnzip;
}
BENCHMARK(BM_ReadOverUnzip)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
