#pragma once
// A small application for the resource grid: configuration and layout databases, two material
// libraries ("CJ1", the work's own through quota library "DE1", short name "本地库"; "AA0",
// "外地库", whose key sorts first), their price folders, and a work database (work 1, general
// VAT, price columns "定额价|市场价" keyed "DE|SC"). Each test adds the rows its case needs.
#include "tempfolder.h"
#include "qtprinters.h"
#include "testdb.h"

#include "matecontext.h"
#include "matesheet.h"

#include "dao/database.h"

#include <QString>
#include <QVariant>

namespace qv::test {

class MateWorld
{
public:
    MateWorld();

    QString appPath() const { return m_folder.path(); }
    QString dataPath() const { return m_folder.file(QStringLiteral("造价资料/")); }
    QString workDB() const { return m_folder.file(QStringLiteral("work.mdb")); }
    QString library(const QString &key) const;
    QString priceFile(const QString &mateKey, const QString &name) const;

    // The context of work 1 at the node (0: the whole work).
    mate::MateContext context(qint32 nodeID = 0) const;

    // Statements on the fixture's databases.
    void work(const QString &sql, const QVariantList &params = {}) const;
    void workKey(const QString &code, const QString &value) const;
    void config(const QString &code, const QString &value) const;
    void onLibrary(const QString &key, const QString &sql, const QVariantList &params = {}) const;
    void price(const QString &mateKey, const QString &file, qint32 mateID, double price) const;

    // A Mate_Analyz row of work 1; returns its ID.
    struct Analysis
    {
        qint32 node = 0;
        qint32 mateID = 0;
        QString mateKey = QStringLiteral("CJ1");
        double number = 1;
        int oCode = 0;
        QString deKey = QStringLiteral("DE1");
        int jg = 0, sh = 0, isZ = 0, noT = 0, zg = 0;
        QVariant numJG = {}, numSH = {}, realNum = {};
    };
    qint32 analysis(const Analysis &a) const;
    // A market-price row of work 1 (PriceKey "SC") with its split, or another key's Price.
    void ownPrice(qint32 mateID, const QString &priceKey, double price, double haveSJ = 0, double noSJ = 0,
                  double rate = 0, int tranKind = 0, const QString &mateKey = QStringLiteral("CJ1")) const;
    // An item of work 1's tree; returns its ID.
    qint32 item(qint32 parent, int level, int oCode, const QString &kind, double num = 0,
                const QString &tableClass = QStringLiteral("1")) const;

private:
    struct Master
    {
    };
    explicit MateWorld(Master);
    void build();

    TempFolder m_folder;
};

// The texts of the sheet's row in the columns given, joined with "|".
QString rowTexts(const mate::MateSheet &sheet, int row, std::initializer_list<int> cols);

} // namespace qv::test
