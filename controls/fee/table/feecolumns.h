#pragma once
// The column numbers of the fee grid. They move when project-class rate columns stand between
// the rate and the description column, so every cell is addressed through them.
namespace qv::fytable {

struct FeeColumns
{
    int mark = 0;    // picture marking the rows the current row's formula refers to
    int code = 0;    // "编号": Key
    int name = 0;    // "名称": Name, with the outline tree
    int fl = 0;      // "费率": the rate as shown
    int sm = 0;      // "说明"
    int price = 0;   // "金额": the computed amount
    int wffs = 0;    // "计算公式"
    int id = 0;      // hidden: ID of the stored row
    int qfClass = 0; // hidden: the fee class the row was loaded for
    int flKey = 0;   // hidden: FL as stored
    int calcKey = 0; // hidden: CalcKey

    // The layout without project-class columns: 1, 2, ... 11.
    static FeeColumns plain() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; }
    // The layout with project-class columns up to column p_ClassColLast.
    void shiftAfter(int p_ClassColLast)
    {
        sm = p_ClassColLast + 1;
        price = p_ClassColLast + 2;
        wffs = p_ClassColLast + 3;
        id = p_ClassColLast + 4;
        qfClass = p_ClassColLast + 5;
        flKey = p_ClassColLast + 6;
        calcKey = p_ClassColLast + 7;
    }
};

} // namespace qv::fytable
