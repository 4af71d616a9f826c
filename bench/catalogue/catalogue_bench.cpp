// The catalogue view over catalogues of realistic size, each beside the raw SQLite query of the
// same rows (one handle, statements prepared once): a material class of 2,000 rows with three
// price columns, part searches of ~1,500 hits and of every row among 50,000 materials, a quota
// class of 1,000 rows among 20,000 quotas with 2,000 errata, a row move that loads a quota's
// conversion rules among 60,000, and a bill item's 20 linked quotas across 30 quota libraries.
#include "besidefloor.h"
#include "rawsqlite.h"

#include "qvview.h"

#include "com/dispatch.h"
#include "com/propertybag.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/transaction.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"
#include "schemafiles.h"

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using qv::bench::BesideFloor;
using qv::bench::RawDb;
using qv::bench::RawStatement;
using qv::view::QvView;

namespace {

// These counts are tied to literals further down. kQuotas / kQuotaClassRows has to stay 20, the
// number of chapter rows put into DMIndex, and kLinked can be at most kLibraries - 5, since the
// links start at library K05. With kHitEvery at 33, 1,515 of the 50,000 material names hold the
// word.
constexpr int kMaterials = 50000;
constexpr int kClasses = 600;
constexpr int kBigClassRows = 2000;
constexpr int kHitEvery = 33; // names holding the searched word: ~1,500
constexpr int kPriceFiles = 3;
constexpr int kQuotas = 20000;
constexpr int kQuotaClassRows = 1000;
constexpr int kErrata = 2000;
constexpr int kRulesPerQuota = 3; // 60,000 rules
constexpr int kLibraries = 30;
constexpr int kLinked = 20;

// The word must not occur in the filler names and holds no LIKE wildcard, so the raw pattern
// matches just the planted rows. kBigClass equals classCode(0), and kQuotaClass is the two-digit
// prefix of chapter 5; the upper bounds "0102" and "06" in the raw queries have to change with
// them.
const QString kWord = QStringLiteral("螺纹钢");
const QString kBigClass = QStringLiteral("0101");
const QString kQuotaClass = QStringLiteral("05");

// Class code of class i: two levels of two digits ("0101" .. "3020").
QString classCode(int i) { return QStringLiteral("%1%2").arg(i / 20 + 1, 2, 10, QLatin1Char('0')).arg(i % 20 + 1, 2, 10, QLatin1Char('0')); }

// Writes the name/value rows by which a database says which library it is. The "Key" value is what
// rows elsewhere refer to: M1 in Price.MateKey, DE1 in HS.DEKey, K05 and the like in
// WithDE_01.DEKey. It opens no transaction, so the inserts join the one the caller holds.
void keyInfo(const qv::dao::Database &db, const QList<QPair<QString, QString>> &codes)
{
    for (const auto &c : codes)
        db.execute(QStringLiteral("INSERT INTO KeyInfo (Code, WithCode) VALUES (?, ?)"), {c.first, c.second});
}

struct Catalogues
{
    // Members are initialized in declaration order, so dir has to come first and data before the
    // paths built from it. The trailing slash in data is needed, because the file paths are
    // appended as plain text. The directory goes when the object is destroyed.
    QTemporaryDir dir;
    QString data = dir.filePath(QStringLiteral("造价资料/"));
    QString mate = data + QStringLiteral("材料库/mate.KXCJ");
    QString quota = data + QStringLiteral("定额库/de.KXDE");
    QString book = data + QStringLiteral("清单库/book.KXQD");
    QStringList prices;

    Catalogues()
    {
        buildMaterials();
        buildQuotas();
        buildBook();
    }

    void buildMaterials()
    {
        // One transaction spans all inserts of a database; without it SQLite would commit each of
        // the 50,000 rows separately and the build would dominate the run.
        const qv::dao::Database db = qv::bench::createFromSchemas(mate, {"keyinfo", "matelib"});
        qv::dao::Transaction tx(db);
        keyInfo(db, {{"Key", "M1"}, {"Name", "材料库"}});
        db.execute(QStringLiteral("INSERT INTO MateIndex (ID, ParentID, OCode, Name, Class) VALUES (1, 0, 1, '材料', '')"));
        for (int i = 0; i < kClasses; ++i)
            db.execute(QStringLiteral("INSERT INTO MateIndex (ID, ParentID, OCode, Name, Class) VALUES (?, 1, ?, ?, ?)"),
                       {i + 2, i + 2, QStringLiteral("类别%1").arg(i), classCode(i)});
        // Class 0 holds 2,000 rows; the others share the rest.
        for (int id = 1; id <= kMaterials; ++id) {
            // The modulus is kClasses - 1 and 1 is added, so later ids land in classes 1 to 599
            // and class 0 keeps exactly its 2,000 rows. The product peaks at about 396 million,
            // which still fits an int.
            const int cls = id <= kBigClassRows ? 0 : 1 + (id * 7919) % (kClasses - 1);
            const QString name = id % kHitEvery == 0 ? QStringLiteral("%1 HRB400 Φ%2").arg(kWord).arg(id % 40)
                                                     : QStringLiteral("材料%1 规格%2").arg(id).arg(id % 97);
            // OCode is a shuffled rank: 104729 shares no factor with 50,000, so each id gets a
            // different value (id 1 gives 4729, id 2 gives 9458) and ORDER BY OCode has real
            // sorting to do. The product passes the int range for large ids, hence qint64.
            db.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Class, OCode) VALUES (?, ?, ?, ?, ?, ?)"),
                       {id, QStringLiteral("C%1").arg(id, 6, 10, QLatin1Char('0')), name, QStringLiteral("t"),
                        classCode(cls), int((qint64(id) * 104729) % kMaterials)});
        }
        tx.commit();
        for (int f = 0; f < kPriceFiles; ++f) {
            // M1 is both the folder name and the MateKey of the rows, matching the material
            // library's own key. The files differ by a constant, so material 100 costs about 37,
            // 38 and 39 in the three of them.
            const QString file = data + QStringLiteral("材料价格文件/M1/p%1.KXJG").arg(f);
            const qv::dao::Database price = qv::bench::createFromSchemas(file, {"keyinfo", "pricefile"});
            qv::dao::Transaction ptx(price);
            keyInfo(price, {{"Key", "M1"}, {"ShortName", QStringLiteral("价%1").arg(f)}});
            for (int id = 1; id <= kMaterials; ++id)
                price.execute(QStringLiteral("INSERT INTO Price (MateID, MateKey, DEKey, Price) VALUES (?, 'M1', '', ?)"),
                              {id, id * 0.37 + f});
            ptx.commit();
            prices << file;
        }
    }

    void buildQuotas()
    {
        const qv::dao::Database db = qv::bench::createFromSchemas(quota, {"keyinfo", "delib"});
        qv::dao::Transaction tx(db);
        keyInfo(db, {{"Key", "DE1"}, {"Name", "定额库"}, {"WithMateKey", "M1"}});
        db.execute(QStringLiteral("INSERT INTO DMIndex (ID, ParentID, OCode, Name, Class) VALUES (1, 0, 1, '定额', '')"));
        for (int c = 1; c <= 20; ++c)
            db.execute(QStringLiteral("INSERT INTO DMIndex (ID, ParentID, OCode, Name, Class) VALUES (?, 1, ?, ?, ?)"),
                       {c + 1, c + 1, QStringLiteral("第%1章").arg(c), QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'))});
        // Chapter c holds quotas (c-1)*1000+1 .. c*1000.
        for (int id = 1; id <= kQuotas; ++id) {
            // Id 4321 becomes chapter 5, number 321, code "5-321" and class "0506", since 321 % 7
            // is 6. The classes are thus one level below the chapter, and a search for "05" must
            // take in the whole range up to "06". Code1 and Code2 hold chapter and number, so
            // sorting by them gives id order, which the row-move benchmark counts on.
            const int chapter = (id - 1) / kQuotaClassRows + 1, no = (id - 1) % kQuotaClassRows + 1;
            db.execute(QStringLiteral("INSERT INTO DM (ID, DECode, Name, Unit, Class, Code1, Code2, WorkInfo, DESM) "
                                      "VALUES (?, ?, ?, '10m³', ?, ?, ?, '工作内容', '说明')"),
                       {id, QStringLiteral("%1-%2").arg(chapter).arg(no), QStringLiteral("定额%1").arg(id),
                        QStringLiteral("%1%2").arg(chapter, 2, 10, QLatin1Char('0')).arg(no % 7, 2, 10, QLatin1Char('0')),
                        chapter, no});
        }
        // The step of 7 never wraps here: the errata fall on 2,000 different quotas from 1 to
        // 13994. In chapter 5 that marks 143 of the 1,000 quotas, so the class holds rows with and
        // without an erratum.
        for (int e = 0; e < kErrata; ++e)
            db.execute(QStringLiteral("INSERT INTO EditRecord (DMID, SM) VALUES (?, '勘误')"), {1 + (e * 7) % kQuotas});
        tx.commit();

        const qv::dao::Database hs = qv::bench::createFromSchemas(data + QStringLiteral("定额库/换算库/de_系统换算库.KXHS"), {"keyinfo", "hslib"});
        qv::dao::Transaction htx(hs);
        for (int id = 1; id <= kQuotas; ++id)
            for (int r = 1; r <= kRulesPerQuota; ++r)
                hs.execute(QStringLiteral("INSERT INTO HS (DMID, DEKey, Code, Kind, HSName, SM) VALUES (?, 'DE1', ?, ?, ?, '说明')"),
                           {id, r, r == 2 ? 1 : 0, QStringLiteral("换算%1<PN>x").arg(r)});
        htx.commit();
    }

    void buildBook()
    {
        // File name and key carry the same number: lib05.KXDE has key K05. The raw side of the
        // linked-quota benchmark relies on this to go from an entry to its library by index.
        for (int l = 0; l < kLibraries; ++l) {
            const qv::dao::Database lib =
                qv::bench::createFromSchemas(data + QStringLiteral("定额库/lib%1.KXDE").arg(l, 2, 10, QLatin1Char('0')), {"keyinfo", "delib"});
            qv::dao::Transaction tx(lib);
            keyInfo(lib, {{"Key", QStringLiteral("K%1").arg(l, 2, 10, QLatin1Char('0'))}});
            for (int id = 1; id <= 1000; ++id)
                lib.execute(QStringLiteral("INSERT INTO DM (ID, DECode, Name, Unit) VALUES (?, ?, ?, 'm')"),
                            {id, QStringLiteral("%1-%2").arg(l).arg(id), QStringLiteral("库%1定额%2").arg(l).arg(id)});
            tx.commit();
        }
        const qv::dao::Database db = qv::bench::createFromSchemas(book, {"keyinfo", "databook"});
        qv::dao::Transaction tx(db);
        keyInfo(db, {{"Key", "QD1"}});
        db.execute(QStringLiteral("INSERT INTO QDIndex (ID, ParentID, OCode, Name, Class) VALUES (1, 0, 1, '清单', ''), (2, 1, 2, '土方', '0101')"));
        for (int i = 1; i <= 200; ++i)
            db.execute(QStringLiteral("INSERT INTO DataBook (ID, Code, Name, Unit, Class, OCode, Feature) VALUES (?, ?, ?, 'm³', '0101', ?, '特征')"),
                       {i, QStringLiteral("010101%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("清单%1").arg(i), i});
        // Bill item 1: 20 quotas of 20 libraries (K05 .. K24), the scan finding them in name order.
        for (int e = 0; e < kLinked; ++e)
            db.execute(QStringLiteral("INSERT INTO WithDE_01 (QDID, Code, \"Level\", Name, Kind, DMID, DEKey) VALUES (1, ?, 0, '', 'DE', ?, ?)"),
                       {e + 1, 10 + e, QStringLiteral("K%1").arg(5 + e, 2, 10, QLatin1Char('0'))});
        tx.commit();
    }
};

Catalogues &catalogues()
{
    // Built on the first call and shared by all benchmarks. Each one calls this before its loop,
    // which keeps the build out of the measured times.
    static Catalogues c;
    return c;
}

std::unique_ptr<QvView> makeView(const QString &style, const QString &file, const QString &price = {})
{
    auto view = std::make_unique<QvView>();
    view->readProperties(qv::com::PropertyBag());
    view->resize(800, 600);
    // Style and price path are set before Load so that they are in place when the file is read.
    // Load gets a named copy because file is const.
    view->setFindStyle(style);
    view->SetPriceDBFullPath(price);
    QString f = file;
    view->Load(f);
    return view;
}

// Reads every text column of every row, as a caller that keeps the rows would.
int stepAll(RawStatement &st, int textColumns)
{
    int rows = 0;
    while (st.step()) {
        for (int c = 0; c < textColumns; ++c) {
            // A number column such as ID is converted to text as well. A NULL gives a null
            // pointer, which fromUtf16 turns into a null string. With textColumns at 0 the rows
            // are stepped but no column is fetched.
            const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(st.handle(), c));
            benchmark::DoNotOptimize(QString::fromUtf16(text));
        }
        ++rows;
    }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // round depends on this.
    st.reset();
    return rows;
}

// ---------------------------------------------------------------- materials

void BM_MaterialClassWithThreePrices(benchmark::State &state)
{
    Catalogues &c = catalogues();
    auto view = makeView(QStringLiteral("Mate"), c.mate, c.prices[0]);
    qv::grid::Grid &grid = *view->grid();
    for (int f = 1; f < kPriceFiles; ++f) {
        // The old column count is the index of the column about to be added. Its key is the path
        // of the price file it shows; the first price column comes from the path given to
        // makeView.
        const int col = grid.cols();
        grid.setCols(col + 1);
        grid.setColKey(col, c.prices[f]);
    }
    RawDb raw(c.mate);
    RawStatement rows(raw, "SELECT Code, Name, Unit, ID FROM Mate WHERE Class >= ? AND Class < ? ORDER BY OCode");
    // Handles are held by pointer so that a growing vector does not move them under their
    // statements. The statements are declared later and therefore destroyed before their handles.
    std::vector<std::unique_ptr<RawDb>> priceDbs;
    std::vector<std::unique_ptr<RawStatement>> priceStatements;
    QString marks = QStringLiteral("?") + QStringLiteral(",?").repeated(499);
    const QByteArray priceSql = QStringLiteral("SELECT MateID, Price FROM Price WHERE MateID IN (%1)").arg(marks).toUtf8();
    for (const QString &p : c.prices) {
        priceDbs.push_back(std::make_unique<RawDb>(p));
        priceStatements.push_back(std::make_unique<RawStatement>(*priceDbs.back(), priceSql.constData()));
    }
    const QByteArray lower = kBigClass.toUtf8(), upper = QByteArrayLiteral("0102");
    QString cls = kBigClass, file = c.mate;
    BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] { view->LoadData(file, cls); });
        run.floor([&] {
            std::vector<int> ids;
            rows.bind(1, lower).bind(2, upper);
            while (rows.step()) {
                for (int col = 0; col < 3; ++col)
                    benchmark::DoNotOptimize(QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_text16(rows.handle(), col))));
                ids.push_back(sqlite3_column_int(rows.handle(), 3));
            }
            rows.reset();
            for (auto &st : priceStatements) {
                for (size_t from = 0; from < ids.size(); from += 500) {
                    // The statement has 500 fixed placeholders, so a short last batch is filled up
                    // with 0, which matches nothing as ids start at 1. The 2,000 rows take four
                    // batches per price file, twelve queries in all.
                    for (int i = 0; i < 500; ++i)
                        st->bind(i + 1, from + i < ids.size() ? ids[from + i] : 0);
                    while (st->step())
                        benchmark::DoNotOptimize(st->columnDouble(1));
                    st->reset();
                }
            }
        });
    }
    state.counters["rows"] = grid.rows() - 1;
    state.counters["cols"] = grid.cols();
}

void search(benchmark::State &state, const QString &text)
{
    Catalogues &c = catalogues();
    auto view = makeView(QStringLiteral("Mate"), c.mate);
    qv::ui::ScriptedDialogs script;
    RawDb raw(c.mate);
    RawStatement rows(raw, "SELECT Code, Name, Unit, ID FROM Mate WHERE Name LIKE ? ESCAPE '\\'");
    // An empty text gives the pattern "%%", which matches every name; that is how the all-rows
    // variant works.
    const QByteArray pattern = (QLatin1Char('%') + text + QLatin1Char('%')).toUtf8();
    BesideFloor run(state);
    for (auto _ : state) {
        // The answer has to be in place before FindOne opens the form, and it is set again for
        // each iteration. Filling in the name and clicking happen inside the measured call.
        script.answerForm([&](QDialog &form) {
            qv::com::invoke(form.findChild<QWidget *>(QStringLiteral("txtFindName")), 0x68030000,
                            qv::com::InvokeKind::PropertyPut, {text});
            QMetaObject::invokeMethod(form.findChild<QWidget *>(QStringLiteral("cmdSure")), "Click");
        });
        run.measure([&] { view->FindOne(); });
        run.floor([&] {
            rows.bind(1, pattern);
            benchmark::DoNotOptimize(stepAll(rows, 4));
        });
    }
    state.counters["rows"] = view->grid()->rows() - 1;
}

void BM_MaterialPartSearch(benchmark::State &state) { search(state, kWord); }
void BM_MaterialPartSearchAllRows(benchmark::State &state) { search(state, QString()); }

// ---------------------------------------------------------------- quotas

void BM_QuotaClassWithErrata(benchmark::State &state)
{
    Catalogues &c = catalogues();
    auto view = makeView(QStringLiteral("DE"), c.quota);
    RawDb raw(c.quota);
    // The EXISTS value is worked out for each row as it is stepped, although stepAll fetches just
    // the four columns before it.
    RawStatement rows(raw, "SELECT DM.DECode, DM.Name, DM.Unit, DM.ID, EXISTS (SELECT 1 FROM EditRecord WHERE "
                           "EditRecord.DMID = DM.ID) FROM DM WHERE Class >= ? AND Class < ? ORDER BY Code1, Code2, Code3, Code4");
    const QByteArray lower = kQuotaClass.toUtf8(), upper = QByteArrayLiteral("06");
    QString cls = kQuotaClass, file = c.quota;
    BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] { view->LoadData(file, cls); });
        run.floor([&] {
            rows.bind(1, lower).bind(2, upper);
            benchmark::DoNotOptimize(stepAll(rows, 4));
        });
    }
    state.counters["rows"] = view->grid()->rows() - 1;
}

// Each move reaches a quota not visited since its class was loaded: its notes are read and its
// conversion rules loaded and inserted as rows.
void BM_QuotaRowMoveWithConversionRules(benchmark::State &state)
{
    Catalogues &c = catalogues();
    auto view = makeView(QStringLiteral("DE"), c.quota);
    qv::grid::Grid &grid = *view->grid();
    RawDb rawQuota(c.quota);
    RawDb rawRules(c.data + QStringLiteral("定额库/换算库/de_系统换算库.KXHS"));
    RawStatement notes(rawQuota, "SELECT WorkInfo, DESM FROM DM WHERE ID=?");
    RawStatement rules(rawRules, "SELECT Kind, HSName, SM FROM HS WHERE DMID=? AND DEKey=? ORDER BY Code");
    const QByteArray key = "DE1";
    QString cls = kQuotaClass, file = c.quota;
    int k = kQuotaClassRows; // the quota of the class to visit next (from 0); a reload first
    BesideFloor run(state);
    for (auto _ : state) {
        // True on the first pass and after each 999 moves, when the class has no unvisited quota
        // left below row 1. The reload stays outside the measured part.
        if (k >= kQuotaClassRows) {
            view->LoadData(file, cls); // row 1 current, not visited
            k = 1;
        }
        // Quota k lies below the k - 1 quotas visited, each with its two conversion rows.
        const int row = 3 * k - 1;
        const int id = 4 * kQuotaClassRows + 1 + k; // class "05" holds quotas 4001 .. 5000
        run.measure([&] { grid.setRow(row); });
        run.floor([&] {
            notes.bind(1, id);
            benchmark::DoNotOptimize(stepAll(notes, 2));
            rules.bind(1, id).bind(2, key);
            benchmark::DoNotOptimize(stepAll(rules, 0));
        });
        ++k;
    }
    state.counters["rows"] = grid.rows() - 1;
}

// ---------------------------------------------------------------- linked quotas

void BM_BillItemWithLinkedQuotas(benchmark::State &state)
{
    Catalogues &c = catalogues();
    auto view = makeView(QStringLiteral("DataBook"), c.book);
    qv::grid::Grid &grid = *view->grid();
    RawDb rawBook(c.book);
    RawStatement entries(rawBook, "SELECT \"Level\", Name, Kind, DMID, DEKey FROM WithDE_01 WHERE QDID=? ORDER BY Code");
    // All 30 handles stay open for the whole benchmark, so the floor holds no cost for finding or
    // opening libraries.
    std::vector<std::unique_ptr<RawDb>> libs;
    std::vector<std::unique_ptr<RawStatement>> quotas;
    for (int l = 0; l < kLibraries; ++l) {
        libs.push_back(std::make_unique<RawDb>(c.data + QStringLiteral("定额库/lib%1.KXDE").arg(l, 2, 10, QLatin1Char('0'))));
        quotas.push_back(std::make_unique<RawStatement>(*libs.back(), "SELECT DECode, Name, Unit FROM DM WHERE ID=?"));
    }
    QString file = c.book;
    BesideFloor run(state);
    for (auto _ : state) {
        view->Load(file); // a fresh grid, and the libraries found anew
        // Switching between columns 2 and 3 makes every call a real change of the current cell.
        run.measure([&] { grid.setCol(grid.col() == 3 ? 2 : 3); });
        run.floor([&] {
            entries.bind(1, 1);
            int e = 0;
            while (entries.step()) {
                // The e-th entry belongs to library 5 + e, so the index stands in for a lookup by
                // DEKey. It holds only while buildBook links consecutive libraries from K05 on.
                quotas[size_t(5 + e)]->bind(1, sqlite3_column_int(entries.handle(), 3));
                benchmark::DoNotOptimize(stepAll(*quotas[size_t(5 + e)], 3));
                ++e;
            }
            entries.reset();
        });
    }
    state.counters["rows"] = grid.rows() - 1;
}

// With manual time the framework reports the time handed to it per iteration, not that of the
// whole loop, so reloads and dialog scripting inside the loops do not count.
BENCHMARK(BM_MaterialClassWithThreePrices)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialPartSearch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialPartSearchAllRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotaClassWithErrata)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotaRowMoveWithConversionRules)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillItemWithLinkedQuotas)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
