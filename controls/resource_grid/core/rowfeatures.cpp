/*
 * Decides how a resource row is marked and pictured, from cells already in the sheet and two facts
 * read from the work database. SetRowFeatures compares numbers the sheet holds, so the price cells
 * have to be filled before it runs, and it asks the FeatureIndex for the rest. The index fills one
 * set per question on first use and answers later rows from memory. After an edit, reread brings
 * the entries of one resource up to date without loading the whole work again.
 */
#include "rowfeatures.h"

#include "loadsupport.h"
#include "matesheet.h"

#include "com/olecolor.h"
#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"

#include <QFileInfo>

namespace qv::mate {

FeatureIndex::FeatureIndex(const QString &workDBFullName, short workID, const QString &appPath)
    : m_workDB(workDBFullName), m_workID(workID), m_icon(appPath + QStringLiteral("System/Ico/Edit/Edit.ico"))
{
}

FeatureIndex::FeatureIndex(const dao::Database &work, short workID, const QString &appPath)
    : FeatureIndex(work.fileName(), workID, appPath)
{
    // With the handle stored here, work() finds m_db set and does not open the file a second time.
    m_db = work;
}

const dao::Database &FeatureIndex::work()
{
    if (!m_db)
        m_db = OpenDB(m_workDB);
    return *m_db;
}

bool FeatureIndex::hasOwnComposition(qint32 mateID, const QString &mateKey)
{
    if (!m_compositions) {
        QSet<ResourceKey> set;
        dao::RowReader reader(work(), QStringLiteral("SELECT DISTINCT MixMateID, MateKey FROM MS WHERE WorkID=?"), {m_workID});
        while (reader.next())
            set.insert(ResourceKey(idAt(reader, 0), reader.text(1)));
        // The set is stored only once the loop has finished, so a read that throws leaves
        // m_compositions empty and the next call queries again.
        m_compositions = std::move(set);
    }
    return m_compositions->contains(ResourceKey(mateID, mateKey));
}

bool FeatureIndex::hasCalcItems(qint32 mateID)
{
    if (!m_calcItems) {
        QSet<qint32> set;
        dao::RowReader reader(work(),
                           QStringLiteral("SELECT DISTINCT TableClass FROM Items WHERE WorkID=? AND TableClass LIKE 'C%'"),
                           {m_workID});
        // Only a section "C" followed by a MateID in decimal names a resource's items.
        while (reader.next()) {
            const QString section = reader.text(0);
            bool ok = false;
            const qint32 id = section.mid(1).toInt(&ok);
            // Rebuilding the text rejects sections that merely parse as a number: "C12" gives 12,
            // while "C012" also parses to 12 but is rebuilt as "C12" and skipped. A negative
            // MateID such as "C-5" passes.
            if (ok && QStringLiteral("C%1").arg(id).compare(section, Qt::CaseInsensitive) == 0)
                set.insert(id);
        }
        m_calcItems = std::move(set);
    }
    return m_calcItems->contains(mateID);
}

void FeatureIndex::reread(qint32 mateID, const QString &mateKey)
{
    // A set not loaded yet needs no update, because its first full query will already see the
    // change.
    if (m_compositions) {
        dao::RowReader reader(work(), QStringLiteral("SELECT 1 FROM MS WHERE WorkID=? AND MixMateID=? AND MateKey=? LIMIT 1"),
                              {m_workID, mateID, mateKey});
        if (reader.next())
            m_compositions->insert(ResourceKey(mateID, mateKey));
        else
            m_compositions->remove(ResourceKey(mateID, mateKey));
    }
    if (m_calcItems) {
        dao::RowReader reader(work(), QStringLiteral("SELECT 1 FROM Items WHERE WorkID=? AND TableClass=? LIMIT 1"),
                              {m_workID, QStringLiteral("C%1").arg(mateID)});
        if (reader.next())
            m_calcItems->insert(mateID);
        else
            m_calcItems->remove(mateID);
    }
}

bool FeatureIndex::editIconPresent()
{
    // The answer is kept even when it is false, so an icon file added later goes unnoticed by this
    // index.
    if (!m_iconPresent)
        m_iconPresent = QFileInfo(m_icon).isFile();
    return *m_iconPresent;
}

void SetRowFeatures(MateSheet &sheet, int p_Row, FeatureIndex &index, LoadNotes &notes)
{
    const MateLayout &l = sheet.layout();
    RowLook &look = sheet.look(p_Row);
    using Mark = RowLook::Mark;

    if (l.m_Col_SC > 0) {
        // The first price column has no price column to its left, hence the quota price. Without a
        // column to compare with, marketChanged keeps its value.
        const int reference = l.m_Col_SC > FirstPriceCol ? l.m_Col_SC - 1 : l.m_Col_DE;
        if (reference > 0)
            look.marketChanged = sheet.number(p_Row, reference) == sheet.number(p_Row, l.m_Col_SC) ? Mark::Off : Mark::On;
    }
    if (l.m_Col_JS > 0)
        look.settlementMarked = sheet.number(p_Row, l.m_Col_JS) != 0;

    const qint32 mateID = sheet.mateID(p_Row);
    const QString mateKey = sheet.text(p_Row, l.m_Col_MateKey);
    if (sheet.mateKind(p_Row) == QLatin1String("CC")) {
        look.kindPicture = KindPicture::Mix;
        look.rowBack = sheet.number(p_Row, l.m_Col_SH) != 0 ? 0u : quint32(com::rgb(250, 250, 250));
        if (index.hasOwnComposition(mateID, mateKey)) {
            if (index.editIconPresent())
                look.kindPicture = KindPicture::OwnComposition;
            else
                notes.add(QStringLiteral("图标文件 %1 不存在, 自有组成的配比材料以配比图标显示").arg(index.editIconFile()));
        }
        look.readyMixCellGrey = true;
    }
    // This comes after the mix branch on purpose: a negative MateID replaces either mix picture,
    // while the grey marks set there remain.
    if (mateID < 0)
        look.kindPicture = KindPicture::User;
    if (!index.workDBFullName().isEmpty() && !mateKey.isEmpty() && mateID != 0)
        look.nameBold = index.hasCalcItems(mateID) ? Mark::On : Mark::Off;
}

} // namespace qv::mate
