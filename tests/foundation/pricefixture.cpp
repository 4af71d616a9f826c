/*
 * Builds the databases the price tests run on, in two stages. The first default-constructed
 * fixture triggers one master, whose constructor creates the material library, the quota library
 * and the work database; every default-constructed fixture then copies those files into its own
 * folder, so a test can change its copy without touching another's. Price files are not part of
 * the master: tests add them through createPriceFile. The work database helpers open a handle per
 * call and keep none, so no connection is shared between calls.
 */
#include "pricefixture.h"

#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/paths.h"

#include <QFile>
#include <QStringList>

namespace qv::test {

namespace {

// Each row is a {Code, WithCode} pair, in the order of the two columns named here.
TableRows keyInfo(const QList<QVariantList> &rows)
{
    return {QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, rows};
}

// The fixture's files, relative to the application folder.
const QStringList kFixtureFiles = {QStringLiteral("造价资料/材料库/lib.KXCJ"), QStringLiteral("造价资料/定额库/de.KXDE"),
                                   QStringLiteral("work.mdb")};

} // namespace

PriceFixture::PriceFixture()
{
    // Built once per run and copied: building databases costs a synced write per statement batch.
    static const PriceFixture master{Master{}};
    for (const QString &file : kFixtureFiles) {
        // QFile::copy creates no folders, so the target's parent has to exist first.
        CreatePath(GetFilePath(m_folder.file(file)));
        QFile::copy(master.m_folder.file(file), m_folder.file(file));
    }
    // No listed file lies in the price folder, so the loop above does not create it, and
    // createPriceFile needs it.
    CreatePath(priceFolder());
}

// The tag keeps the master's construction out of the default constructor, which would otherwise
// enter the initialisation of its own static again.
PriceFixture::PriceFixture(Master)
{
    CreatePath(dataPath() + QStringLiteral("材料库/"));
    CreatePath(dataPath() + QStringLiteral("定额库/"));

    // ID 12 also stands in the work database's Mate table with other values (Waste 0.5 here, 3
    // there), so a test can tell which of the two was read.
    createDatabase(library(), {QStringLiteral("keyinfo"), QStringLiteral("matelib")},
                   {keyInfo({{QStringLiteral("Key"), QStringLiteral("CJ1")},
                             {QStringLiteral("DefaultPriceMDB"), QStringLiteral("default.KXJG")}}),
                    {QStringLiteral("Mate"),
                     {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Unit"),
                      QStringLiteral("Kind"), QStringLiteral("Class"), QStringLiteral("OCode"),
                      QStringLiteral("Waste"), QStringLiteral("IsZ"), QStringLiteral("SLCoe")},
                     {{5, "C001", "水泥", "t", "C", "01", 3, 1.5, 0, 13},
                      {6, "C002", "砂", "m3", "C", "01", 4, 2, 0, 25},
                      {7, "C003", "碎石", "m3", "C", "01", 5, 0, 0, -100},
                      {12, "J001", "载重汽车", "台班", "J", "09", 120, 0.5, 1, 9}}}});
    // The keys form a chain: WorkStruct names DE1, this file's WithMateKey leads from DE1 to CJ1,
    // and CJ1 is the material library's Key. Renaming one means renaming its partner.
    createDatabase(dataPath() + QStringLiteral("定额库/de.KXDE"), {QStringLiteral("keyinfo"), QStringLiteral("delib")},
                   {keyInfo({{QStringLiteral("Key"), QStringLiteral("DE1")},
                             {QStringLiteral("WithMateKey"), QStringLiteral("CJ1")}})});

    // The column lists pair with the row values below by position, so a column added here needs a
    // value in each row.
    const QStringList items = {QStringLiteral("ID"), QStringLiteral("WorkID"), QStringLiteral("ParentID"),
                               QStringLiteral("ProjectKind"), QStringLiteral("AnalyzState")};
    // The first row has NodeID 0, which matches no item.
    const QStringList analyz = {QStringLiteral("WorkID"), QStringLiteral("NodeID"), QStringLiteral("MateID"),
                                QStringLiteral("MateKey"), QStringLiteral("DEKey")};
    const QStringList info = {QStringLiteral("WorkID"), QStringLiteral("MateID"), QStringLiteral("MateKey"),
                              QStringLiteral("DEKey")};
    createDatabase(workDB(), {QStringLiteral("keyinfo"), QStringLiteral("workdb")},
                   {keyInfo({{QStringLiteral("EditKind"), QStringLiteral("GLQD")}}),
                    {QStringLiteral("WorkStruct"), {QStringLiteral("ID"), QStringLiteral("WithDEKey")}, {{1, "DE1"}}},
                    // Items 1, 2, 4, 5 of work 1 use resource 5 of CJ1 under DE1; item 3 is of
                    // work 2; items 6 and 7 use the same MateID under another DEKey or MateKey.
                    {QStringLiteral("Items"), items,
                     {{1, 1, 0, "DE", "123"},
                      {2, 1, 0, "DE", "1"},
                      {3, 2, 0, "DE", "123"},
                      {4, 1, 0, "DE", ""},
                      {5, 1, 0, "DE", QVariant()},
                      {6, 1, 0, "DE", "777"},
                      {7, 1, 0, "DE", "888"}}},
                    {QStringLiteral("Mate_Analyz"), analyz,
                     {{1, 0, 5, "CJ1", "DE1"},
                      {1, 1, 5, "CJ1", "DE1"},
                      {1, 2, 5, "CJ1", "DE1"},
                      {2, 3, 5, "CJ1", "DE1"},
                      {1, 4, 5, "CJ1", "DE1"},
                      {1, 5, 5, "CJ1", "DE1"},
                      {1, 6, 5, "CJ1", "DE2"},
                      {1, 7, 5, "CJ2", "DE1"}}},
                    {QStringLiteral("MateInfo"), info, {{1, 5, "CJ1", "DE1"}, {1, 5, "CJ1", "DE2"}}},
                    {QStringLiteral("Mate"),
                     {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Unit"),
                      QStringLiteral("Kind"), QStringLiteral("Class"), QStringLiteral("OCode"),
                      QStringLiteral("Waste"), QStringLiteral("IsZ")},
                     {{12, "B001", "自定义材料", "kg", "C", "99", 7, 3, 1}}}});
}

dao::Database PriceFixture::openWork() const
{
    return dao::Engine().openDatabase(workDB());
}

QVariant PriceFixture::workValue(const QString &sql, const QVariantList &params) const
{
    // The temporary Database ends with this statement while the recordset is read on the next
    // line, so a recordset has to stay usable without it.
    const dao::Recordset rs = openWork().openRecordset(sql, params);
    return rs.eof() ? QVariant() : rs.value(0);
}

void PriceFixture::workExecute(const QString &sql, const QVariantList &params) const
{
    openWork().execute(sql, params);
}

// Deleting first makes this work for a new code and an existing one alike, and leaves one row for
// the code.
void PriceFixture::setWorkKey(const QString &code, const QString &value) const
{
    const dao::Database db = openWork();
    db.execute(QStringLiteral("DELETE FROM KeyInfo WHERE Code=?"), {code});
    db.execute(QStringLiteral("INSERT INTO KeyInfo (Code, WithCode) VALUES (?, ?)"), {code, value});
}

void PriceFixture::setGeneralVAT() const
{
    setWorkKey(QStringLiteral("计税方式1"), QStringLiteral("一般增值税"));
}

// The name is appended directly because priceFolder() ends in a slash. The file's own Key is CJ1
// whatever MateKey the rows carry; a row such as {5, "CJ1", "DE2", 10} sets the price 10.
QString PriceFixture::createPriceFile(const QString &name, const QList<QVariantList> &prices) const
{
    return createDatabase(priceFolder() + name, {QStringLiteral("keyinfo"), QStringLiteral("pricefile")},
                          {keyInfo({{QStringLiteral("Key"), QStringLiteral("CJ1")}}),
                           {QStringLiteral("Price"),
                            {QStringLiteral("MateID"), QStringLiteral("MateKey"), QStringLiteral("DEKey"),
                             QStringLiteral("Price")},
                            prices}});
}

// The untouched fixture gives "123|1|123||<null>|777|888": item 4's empty state leaves nothing
// between two bars, while item 5's Null is spelt out.
QString PriceFixture::analyzStates() const
{
    QStringList states;
    dao::Recordset rs = openWork().openRecordset(QStringLiteral("SELECT AnalyzState FROM Items ORDER BY ID"));
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant v = rs.value(0);
        // Null is sorted out before the conversion to text so that it cannot be mistaken for an
        // empty state.
        states << (v.isValid() && !v.isNull() ? dao::text(v) : QStringLiteral("<null>"));
    }
    return states.join(QLatin1Char('|'));
}

} // namespace qv::test
