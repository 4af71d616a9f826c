#pragma once
// The row rules of the resource grid's operations on many rows, over the sheet alone: which rows
// a material class or a choice of kinds shows, which materials are picked as main materials, the
// price coefficient of a row's kind, and the exchange sort the pick uses. Nothing is written
// and no database is read here.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>
#include <vector>

namespace qv::mate {

class MateSheet;

// Whether each row of the sheet belongs to the class of that code (element r for row r, element 0
// unused): its class code begins with the class's code (an empty code takes in every row, rows
// without a class code take part in no other).
std::vector<bool> RowsOfClass(const MateSheet &sheet, const QString &classCode);

// Whether each row (as above) is shown by the kind filter's setup: five characters, "1" to show
// and "0" to hide labour ("R"), materials (every kind beginning with "C"), machinery ("J"), main
// materials ("ZC") and equipment ("SB"), each read by its leading number (a missing character
// hides). Rows of any other kind, subtotal and header rows among them, are shown.
std::vector<bool> RowsOfKinds(const MateSheet &sheet, const QString &setup);

// Sorts elements 1 to count of values ascending by exchanges, applying each exchange to ids too:
// for each i, every later element strictly less than element i is exchanged with it, so equal
// values are never exchanged with each other. Element 0 is not used; a count below 2 changes
// nothing. Errors: std::out_of_range when an array holds fewer than count + 1 elements.
void OrderArray(std::span<double> values, std::span<qint32> ids, int count);

// How the main materials are picked: the largest quantities, unit prices or amounts, or every
// amount above a share of the total.
enum class MainMaterialRule { ByNum, ByDJ, ByHJ, ByScale };
// The rule of the dialog's kind ("ByNum", "ByDJ", "ByHJ", "ByScale"); none for another text.
std::optional<MainMaterialRule> MainMaterialRuleOf(const QString &kind);

struct MainMaterialPick
{
    // Every material row (kind beginning with "C") in grid order: their box is cleared first.
    std::vector<int> materials;
    // The rows whose box is set afterwards, in the order they are set.
    std::vector<int> picked;
};
// The candidates are the material rows but mixes ("CC") whose ready-mix box is clear, each with
// its quantity, market price and amount (quantity × price as shown with "0.00"). ByNum, ByDJ and
// ByHJ sort them ascending by quantity, price or amount (OrderArray) and pick count of them from
// the largest down; ByScale picks, in grid order, those whose amount divided by the total is
// strictly above share / 100, none when the total is 0.
MainMaterialPick PickMainMaterials(const MateSheet &sheet, MainMaterialRule rule, int count, double share);

// Price adjustment coefficients by resource kind.
struct PriceCoefficients
{
    double labour = 0, material = 0, machinery = 0, mainMaterial = 0;
};
// The coefficient of the row's kind: "R" labour, "J" machinery, "ZC" main material, any other
// kind that is not empty material; none for an empty kind (subtotal and header rows) and for a
// coefficient of exactly 0 or 1, which leave the price as it is.
std::optional<double> CoefficientOf(const MateSheet &sheet, int row, const PriceCoefficients &coefficients);

} // namespace qv::mate
