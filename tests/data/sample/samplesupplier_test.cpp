// The sample's supplier price list: its three kinds read to the same cells and prices, and its library
// codes name the sample's resources with their names and units.
#include "samplebuilder.h"
#include "sampleresources.h"
#include "samplesupplier.h"

#include "foundation/numbers.h"
#include "sheet/workbook.h"

#include "tempfolder.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::sample;

TEST(SampleSupplierTest, shouldWriteOneListInThreeKindsOfTheSampleResources)
{
    test::TempFolder folder;
    const SampleFolders f = SampleLayout(folder.path());
    BuildSupplierPrices(f);
    BuildSupplierPrices(f); // a second build replaces the files

    QHash<QString, const SampleResource *> byCode;
    for (const SampleResource &r : SampleResources())
        byCode.insert(r.Code, &r);

    QStringList first;
    for (const QString &file : SupplierPriceFiles(f)) {
        sheet::Workbook book(file);
        const sheet::Sheet s = book.readSheet(1);
        QStringList rows;
        int library = 0;
        for (int r = 4; r <= s.lastRow(); ++r) {
            // A ".csv" keeps the price as shown ("136.00"), the workbooks its number.
            rows << QStringList{s.cell(u"B", r), s.cell(u"C", r), s.cell(u"D", r), NumberText(Val(s.cell(u"E", r)))}.join(',');
            if (const SampleResource *res = byCode.value(s.cell(u"B", r))) {
                ++library;
                EXPECT_EQ(s.cell(u"C", r), res->Name) << file.toStdString();
                EXPECT_EQ(s.cell(u"D", r), res->Unit) << file.toStdString();
            }
        }
        EXPECT_EQ(s.cell(u"B", 3), "材料编号") << file.toStdString();
        EXPECT_GE(library, 20) << file.toStdString();
        if (first.isEmpty())
            first = rows;
        else
            EXPECT_EQ(rows.join("\n").toStdString(), first.join("\n").toStdString()) << file.toStdString();
    }
    EXPECT_TRUE(first.contains("030008,商品混凝土 C30,m³,488.5"));
}
