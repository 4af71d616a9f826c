// Filling the grid in bulk: number cells formatted only when read or painted, the row and range
// setters, and reloads that overwrite the cells of rows cut off and grown back.
#include "grid/grid.h"

#include "qtprinters.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using qv::grid::CellProperty;
using qv::grid::Grid;

namespace {

int formatted = 0; // calls of testFormat

// "<value>@<format>"; refuses the format "bad" as the system's formatter refuses what it does not know.
QString testFormat(double value, QStringView format)
{
    if (format == u"bad")
        throw std::invalid_argument("unsupported number format \"bad\"");
    ++formatted;
    return QString::number(value) + QLatin1Char('@') + format.toString();
}

QString otherFormat(double value, QStringView) { return QString::number(value, 'f', 1); }

QString strictFormat(double value, QStringView format)
{
    if (format != u"0.00")
        throw std::invalid_argument("unsupported number format");
    return QString::number(value, 'f', 2);
}

// A grid named "F" of the size, formatting with testFormat.
void shape(Grid &g, int cols, int rows)
{
    g.setObjectName(QStringLiteral("F"));
    g.setCols(cols);
    g.setRows(rows);
    g.setNumberFormatter(&testFormat);
}

QString rowTexts(const Grid &g, int row)
{
    QStringList parts;
    for (int c = 0; c < g.cols(); ++c)
        parts << g.textMatrix(row, c);
    return parts.join(QLatin1Char('|'));
}

TEST(GridFill, shouldKeepNumbersWithTheirFormatAndGiveTheFormattedText)
{
    Grid g;
    shape(g, 3, 3);
    g.setNumberMatrix(1, 1, 2.5, QStringLiteral("0.00"));
    g.setNumberRange(2, 0, 2, 2, std::vector<double>{1, 2, 3}, QStringLiteral("0.0"));

    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("2.5@0.00"));
    EXPECT_EQ(g.cell(CellProperty::Text, 1, 1).toString(), QStringLiteral("2.5@0.00"));
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("1@0.0|2@0.0|3@0.0"));
    EXPECT_EQ(g.numberMatrix(1, 1), 2.5);
    EXPECT_EQ(g.numberMatrix(1, 0), std::nullopt) << "an empty cell is a text cell";
    EXPECT_EQ(g.findRow(QStringLiteral("2@0.0"), -1, 1), 2) << "finding goes by the text shown";

    // A text written over a number makes a text cell again, and a number over a text a number
    g.setTextMatrix(1, 1, QStringLiteral("无"));
    EXPECT_EQ(g.numberMatrix(1, 1), std::nullopt);
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("无"));
    g.setNumberMatrix(1, 1, 7, QStringLiteral("0"));
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("7@0"));

    // A moved column takes its numbers along
    g.setColPosition(2, 0);
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("3@0.0|1@0.0|2@0.0"));
    EXPECT_EQ(g.numberMatrix(2, 0), 3);

    // Another formatter shows every number anew
    g.setNumberFormatter(&otherFormat);
    EXPECT_EQ(g.textMatrix(2, 0), QStringLiteral("3.0"));
}

TEST(GridFill, shouldRefuseNumbersItCannotShowAndWriteNothing)
{
    Grid g;
    g.setObjectName(QStringLiteral("F"));
    g.setCols(3);
    g.setRows(3);
    g.setTextMatrix(1, 1, QStringLiteral("旧"));
    EXPECT_THROW(g.setNumberMatrix(1, 1, 1, QStringLiteral("0.00")), std::logic_error) << "no formatter";
    EXPECT_THROW(g.setNumberFormatter(nullptr), std::invalid_argument);
    g.setNumberFormatter(&testFormat);
    EXPECT_THROW(g.setNumberMatrix(1, 1, 1, QStringLiteral("bad")), std::invalid_argument);
    EXPECT_THROW(g.setNumberRange(1, 0, 1, 2, std::vector<double>{1, 2, 3},
                                  std::vector<QString>{QStringLiteral("0"), QStringLiteral("bad"), QStringLiteral("0")}),
                 std::invalid_argument);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("|旧|")) << "a refused format writes no cell";

    // A formatter that refuses a format in use is not taken
    g.setNumberMatrix(2, 1, 1, QStringLiteral("0.0"));
    EXPECT_THROW(g.setNumberFormatter(&strictFormat), std::invalid_argument);
    EXPECT_EQ(g.numberFormatter(), &testFormat);
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("1@0.0"));

    // Distinct formats are kept for the grid's life, 255 of them at most
    int accepted = 0;
    try {
        for (int i = 1; i <= 300; ++i, ++accepted)
            g.setNumberMatrix(2, 2, i, QString::number(i));
    } catch (const std::length_error &) {
    }
    EXPECT_GT(accepted, 250);
    EXPECT_LT(accepted, 255);
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("%1@%1").arg(accepted)) << "the refused one wrote nothing";
    g.setNumberMatrix(2, 2, 0, QStringLiteral("0.0")); // a known one still works
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("0@0.0"));
}

TEST(GridFill, shouldWriteARangeRowByRowFromItsTopLeftCellWhateverTheCornerOrder)
{
    Grid g;
    shape(g, 4, 4);
    const std::vector<QString> texts{"a", "b", "c", "d"};
    g.setTextRange(2, 2, 1, 1, texts);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("|a|b|"));
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("|c|d|"));

    // Each column in its own format, from the left
    g.setNumberRange(3, 3, 3, 0, std::vector<double>{1, 2, 3, 4},
                     std::vector<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")});
    EXPECT_EQ(rowTexts(g, 3), QStringLiteral("1@A|2@B|3@A|4@C"));
    // The same strings again, row after row, keep their formats; changed ones take theirs
    std::vector<QString> formats{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")};
    g.setNumberRange(1, 0, 1, 3, std::vector<double>{5, 6, 7, 8}, formats);
    formats[1] = QStringLiteral("D");
    g.setNumberRange(2, 0, 2, 3, std::vector<double>{5, 6, 7, 8}, formats);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("5@A|6@B|7@A|8@C"));
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("5@A|6@D|7@A|8@C"));

    // A count that does not match the cells writes nothing
    try {
        g.setTextRange(1, 0, 1, 3, std::vector<QString>{"x", "y"});
        FAIL() << "no error";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("\"F\""), std::string::npos) << e.what();
    }
    EXPECT_THROW(g.setNumberRange(1, 0, 2, 1, std::vector<double>{1, 2, 3}, QStringLiteral("0")), std::invalid_argument);
    EXPECT_THROW(g.setNumberRange(1, 0, 1, 1, std::vector<double>{1, 2}, std::vector<QString>{QStringLiteral("0")}),
                 std::invalid_argument);
    EXPECT_THROW(g.setTextRange(1, 0, 4, 0, std::vector<QString>(4)), std::out_of_range);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("5@A|6@B|7@A|8@C"));
}

TEST(GridFill, shouldFormatOnlyTheCellsItPaints)
{
    // Given a shown grid of 2,000 rows x 10 columns of numbers
    Grid g;
    g.resize(400, 300);
    shape(g, 10, 2001);
    g.setNumberRange(1, 0, 2000, 9, std::vector<double>(20000, 1.25), QStringLiteral("0.00"));
    g.show();
    // When it is painted
    formatted = 0;
    QImage image(g.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    g.viewport()->render(&image);
    g.verticalHeader()->viewport()->render(&image);
    // Then only about the cells on screen were formatted
    EXPECT_GT(formatted, 0);
    EXPECT_LT(formatted, 500) << "of 20,000 number cells";
}

TEST(GridFill, shouldShowRowsGrownBackAfterASmallerSizeEmptyAndWithDefaultLooks)
{
    Grid g;
    shape(g, 3, 4);
    g.setTextRange(1, 0, 3, 2, std::vector<QString>(9, QStringLiteral("旧")));
    g.setNumberMatrix(2, 1, 9, QStringLiteral("0"));
    g.setCell(CellProperty::BackColor, 1, 0, 3, 2, 0xF0F0FA);
    g.setCell(CellProperty::Data, 3, 2, QStringLiteral("值"));
    g.setRowData(2, 42);
    g.setRowHidden(3, true);

    // When the grid goes back to its header row and grows again (a reload of the same size)
    g.setRows(1);
    g.setRows(4);
    // Then every grown row is empty and plain, and a partly written row keeps the rest empty
    g.setTextMatrix(2, 0, QStringLiteral("新"));
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(rowTexts(g, r), r == 2 ? QStringLiteral("新||") : QStringLiteral("||")) << r;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(g.numberMatrix(r, c), std::nullopt);
            EXPECT_EQ(g.cell(CellProperty::BackColor, r, c).toInt(), 0);
            EXPECT_FALSE(g.cell(CellProperty::Data, r, c).isValid());
        }
        EXPECT_FALSE(g.rowData(r).isValid());
        EXPECT_FALSE(g.rowHidden(r));
    }

    // The same after the cut-off storage is freed at the next turn of the event loop
    g.setTextMatrix(3, 2, QStringLiteral("末"));
    g.setRows(3);
    QCoreApplication::sendPostedEvents();
    g.setRows(4);
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("新||"));
    EXPECT_EQ(rowTexts(g, 3), QStringLiteral("||"));

    // And through an insert, a removal and fewer columns while a cut-off row is kept
    g.setTextMatrix(3, 2, QStringLiteral("末"));
    g.setRows(3);
    g.addItem(QStringLiteral("甲\t乙"), 1);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("甲|乙|"));
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("||"));
    EXPECT_EQ(rowTexts(g, 3), QStringLiteral("新||"));
    g.removeItem(1);
    g.setRows(2);
    g.setCols(2);
    g.setRows(3);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("|"));
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("|")) << "a row cut off before the new column count stays empty";
}

} // namespace
