// The linked quotas of a bill item: its entries in the book's "WithDE_" table shown as outline
// rows under it, each quota with its code, name and unit from its own quota library. The
// libraries are found once per load in one pass over the quota folder, each opened once.
#include "qvview_p.h"

#include "com/olecolor.h"
#include "dao/text.h"
#include "dbutils.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "grid/grid.h"

#include <QDir>
#include <QtDebug>

#include <vector>

using qv::com::rgb;

namespace qv::view {

namespace {

// One row of the book's list, copied out so that the book can be closed before the libraries are
// opened. dmid stays text because it need not be a number; each use converts and checks it.
struct Entry
{
    int level = 0;
    QString name;
    QString kind;
    QString dmid;
    QString deKey;
};

struct Quota
{
    QString code;
    QString name;
    QString unit;
};

// Each id is a bound parameter of the query, so this caps the parameters per statement: 1200 ids
// are read as 500, 500 and 200.
constexpr int kIdsPerQuery = 500;

} // namespace

// Only hits are remembered. A key without a file is searched for again on the next call, so a
// library installed meanwhile is found. loadWithDE() fills and reads the same map.
QString QvViewPrivate::quotaLibrary(const QString &p_DEKey)
{
    if (const auto it = m_QuotaLibraries.constFind(p_DEKey); it != m_QuotaLibraries.constEnd())
        return *it;
    const QString file = FindLibraryFile(quotaFolder(), QStringLiteral(".KXDE"), p_DEKey);
    if (!file.isEmpty())
        m_QuotaLibraries.insert(p_DEKey, file);
    return file;
}

void QvView::LoadWithDE() { d->loadWithDE(); }

// Works in stages: read the item's entries from the book, group the quota ids by library, fetch
// each library's quotas, and only then touch the grid. A library that fails costs its entries
// their details but not their rows.
void QvViewPrivate::loadWithDE()
{
    const int row = F->row();
    if (row < 1 || text(row, QvView::RowKind) != QLatin1String("DataBook"))
        return;
    // A next row that is not a bill item is taken as entries already inserted, which is what lets
    // rowColChange() call this on every move without doubling them.
    if (row + 1 < F->rows() && text(row + 1, QvView::RowKind) != QLatin1String("DataBook"))
        return;
    bool numeric = false;
    const qint32 qdid = text(row, QvView::ID).trimmed().toInt(&numeric);
    if (!numeric)
        return;

    std::vector<Entry> entries;
    {
        const dao::Database book = OpenDB(m_DBFullName);
        // The entries are split into tables by the first two characters of the item's code:
        // "010101001" is looked up in "WithDE_01". A book without that table simply has no linked
        // quotas for the item.
        const QString table = QStringLiteral("WithDE_") + text(row, QvView::Code).left(2);
        if (!fee::TableExists(book, table))
            return;
        dao::Recordset rs = book.openRecordset(
            QStringLiteral("SELECT \"Level\", Name, Kind, DMID, DEKey FROM %1 WHERE QDID=? ORDER BY Code")
                .arg(book.quoteTable(table)),
            {qdid});
        for (; !rs.eof(); rs.moveNext())
            entries.push_back({rs.value(0).toInt(), dao::text(rs.value(1)), dao::text(rs.value(2)),
                               dao::text(rs.value(3)), dao::text(rs.value(4))});
    }

    // Every library of the list found in one pass, then read once for all of its quotas.
    QStringList keys; // in the order of the list, so that messages come in that order too
    // Takes in only entries of kind "DE" with a numeric id; headings and the rest need no library
    // and are shown from the book alone.
    QHash<QString, QList<qint64>> idsOfKey;
    for (const Entry &e : entries) {
        bool numeric = false;
        const qint64 id = e.dmid.toLongLong(&numeric);
        if (e.kind != QLatin1String("DE") || !numeric)
            continue;
        if (!idsOfKey.contains(e.deKey))
            keys << e.deKey;
        idsOfKey[e.deKey] << id;
    }
    // Only keys not yet in the map are searched for, so once the libraries are known, further
    // items cause no pass over the folder.
    QSet<QString> unknown;
    for (const QString &key : keys)
        if (!m_QuotaLibraries.contains(key))
            unknown.insert(key);
    if (!unknown.isEmpty())
        m_QuotaLibraries.insert(FindLibraryFiles(quotaFolder(), QStringLiteral(".KXDE"), unknown));
    QHash<QString, QHash<qint64, Quota>> quotas; // DEKey -> DMID -> quota
    for (const QString &key : keys) {
        const QString file = m_QuotaLibraries.value(key);
        if (file.isEmpty()) {
            noteOnce(key, QStringLiteral("定额库“%1”未安装，其关联定额只显示清单中的名称。").arg(key));
            continue;
        }
        try {
            const dao::Database library = OpenDB(file);
            QHash<qint64, Quota> &found = quotas[key];
            const QList<qint64> ids = idsOfKey.value(key);
            for (qsizetype from = 0; from < ids.size(); from += kIdsPerQuery) {
                const QList<qint64> batch = ids.mid(from, kIdsPerQuery);
                QVariantList params;
                for (const qint64 id : batch)
                    params << id;
                // One mark per id, the first without a comma: three ids give "?,?,?". A batch is
                // never empty here, so the repeat count does not go below 0.
                QString marks = QStringLiteral("?");
                marks += QStringLiteral(",?").repeated(batch.size() - 1);
                for (dao::Recordset rs = library.openRecordset(
                         QStringLiteral("SELECT ID, DECode, Name, Unit FROM DM WHERE ID IN (%1)").arg(marks), params);
                     !rs.eof(); rs.moveNext())
                    found.insert(rs.value(0).toLongLong(),
                                 {dao::text(rs.value(1)), dao::text(rs.value(2)), dao::text(rs.value(3))});
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "QvView: quota library skipped:" << e.what();
            // Drops what earlier batches had already brought in, so that all entries of an
            // unreadable library look alike, with the book's name only.
            quotas.remove(key);
            noteOnce(file, QStringLiteral("定额库文件无法读取，其关联定额只显示清单中的名称：\n%1")
                               .arg(QDir::toNativeSeparators(file)));
        }
    }

    F->setMergeCells(1);
    int r = row;
    for (const Entry &e : entries) {
        F->addItem(QString(), ++r);
        const int last = F->cols() - 1;
        F->setCell(grid::CellProperty::BackColor, r, 1, r, last, int(rgb(240, 240, 240)));
        F->setIsSubtotal(r, true);
        // Shifted by one so that an entry of level 0 still lies below the bill item, at outline
        // level 1, and folds away with it.
        F->setRowOutlineLevel(r, e.level + 1);
        F->setMergeRow(r, true);
        // The book's name goes in first and stays when the quota cannot be found. Code and Name
        // are given the same text, here and below, on a row set to merge.
        F->setTextMatrix(r, QvView::Code, e.name);
        F->setTextMatrix(r, QvView::Name, e.name);
        F->setTextMatrix(r, QvView::RowKind, e.kind);
        F->setTextMatrix(r, QvView::ID, e.dmid);
        F->setTextMatrix(r, QvView::DEKey, e.deKey);
        if (e.kind == QLatin1String("DE")) {
            const auto library = quotas.constFind(e.deKey);
            bool numeric = false;
            const qint64 id = e.dmid.toLongLong(&numeric);
            const Quota *quota = nullptr;
            if (library != quotas.constEnd() && numeric) {
                const auto found = library->constFind(id);
                if (found != library->constEnd())
                    quota = &*found;
            }
            if (quota) {
                // The name in the book wins over the library's: code "1-5" with an empty entry
                // name shows the library's name after it. Keep the code first with one space
                // behind it, since doubleClick() cuts it out there.
                const QString shown = quota->code + QLatin1Char(' ') + (e.name.isEmpty() ? quota->name : e.name);
                F->setTextMatrix(r, QvView::Code, shown);
                F->setTextMatrix(r, QvView::Name, shown);
                F->setTextMatrix(r, QvView::Unit, quota->unit);
            }
        } else {
            F->setCell(grid::CellProperty::FontBold, r, 1, r, last, true);
        }
    }
    // Done last, when all entries are in place, so the item first appears folded.
    F->setIsCollapsed(row, int(grid::OutlineState::Collapsed));
}

} // namespace qv::view
