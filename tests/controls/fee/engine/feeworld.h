#pragma once
// A small project for the fee-base tests: a data folder with a material library, three price
// files and "System/ParaFL.mdb", and a work database built from data/schema with the rows of
// the cases. Every figure the cases expect is worked out by hand in their comments.
#include "fybase.h"

#include "dao/database.h"
#include "dao/engine.h"
#include "tempfolder.h"
#include "testdb.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QStringList>

namespace qv::fee::test {

using Rows = QList<QVariantList>;

class FeeWorld
{
public:
    FeeWorld() { QDir().mkpath(m_folder.file(QStringLiteral("造价资料/System"))); }

    QString dataPath() const { return m_folder.file(QStringLiteral("造价资料/")); }
    QString work() const { return m_folder.file(QStringLiteral("work.mdb")); }
    QString priceFolder() const { return dataPath() + QStringLiteral("材料价格文件/CJ/"); }

    // The work database with these rows (tables of data/schema's work database files).
    void buildWork(const QList<qv::test::TableRows> &rows) const
    {
        qv::test::createDatabase(work(),
                                 {QStringLiteral("keyinfo"), QStringLiteral("workdb"), QStringLiteral("workdb_fee"),
                                  QStringLiteral("workdb_costs"), QStringLiteral("workinfo")},
                                 rows);
    }

    // "System/ParaFL.mdb" with BaseLink rows (Name, LinkName).
    void buildParameters(const Rows &links) const
    {
        qv::test::createDatabase(dataPath() + kParaFLName, {QStringLiteral("keyinfo"), QStringLiteral("parafl")},
                                 {{QStringLiteral("BaseLink"), {"Name", "LinkName"}, links}});
    }

    // A price file of material library "CJ" with rows (MateID, Price).
    void buildPriceFile(const QString &name, const QList<QPair<int, double>> &prices) const
    {
        QDir().mkpath(priceFolder());
        Rows rows;
        for (const auto &p : prices)
            rows << QVariantList{p.first, QStringLiteral("CJ"), QString(), p.second};
        qv::test::createDatabase(priceFolder() + name, {QStringLiteral("keyinfo"), QStringLiteral("pricefile")},
                                 {{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {{"Key", "CJ"}}},
                                  {QStringLiteral("Price"), {"MateID", "MateKey", "DEKey", "Price"}, rows}});
    }

    // Material library "CJ" naming its default price file.
    void buildMaterialLibrary(const QString &defaultPriceFile) const
    {
        QDir().mkpath(dataPath() + QStringLiteral("材料库"));
        qv::test::createDatabase(dataPath() + QStringLiteral("材料库/CJ.KXCJ"),
                                 {QStringLiteral("keyinfo"), QStringLiteral("matelib")},
                                 {{QStringLiteral("KeyInfo"),
                                   {"Code", "WithCode"},
                                   {{"Key", "CJ"}, {"DefaultPriceMDB", defaultPriceFile}}}});
    }

    qv::dao::Database openWork() const { return qv::dao::Engine().openDatabase(work()); }

private:
    qv::test::TempFolder m_folder;
};

} // namespace qv::fee::test
