// The fee grid's columns: their numbers, titles, widths and alignments, the project-class rate
// columns, and the pictures that mark the rows a formula refers to.
#include "fytableprivate.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"

#include <QPainter>
#include <QPixmap>

#include <stdexcept>

namespace qv::fytable {

using qv::grid::CellProperty;

namespace {

struct ColumnDesign
{
    int width;
    int alignment; // -1: the grid's own
    const char *title;
};
// Columns 0 to 11 of a fee grid without project classes.
const ColumnDesign kColumns[] = {
    {400, -1, ""},
    {350, -1, ""},
    {1000, qv::grid::CenterCenter, "编号"},
    {3000, qv::grid::LeftCenter, "名称"},
    {800, qv::grid::RightCenter, "费率"},
    {2000, qv::grid::LeftCenter, "说明"},
    {1200, qv::grid::RightCenter, "金额"},
    {2600, qv::grid::LeftCenter, "计算公式"},
    {0, -1, ""},
    {0, -1, ""},
    {0, -1, ""},
    {0, -1, ""},
};
// Taken from the table, whose positions are the column numbers; an entry added or moved there must
// stay in step with the numbers in m_Col.
constexpr int kPlainCols = int(std::size(kColumns));
constexpr int kClassColWidth = 850;

// The picture heading the mark column: a small list sign.
QPixmap headPicture()
{
    // Drawn at the first call and then shared; a QPixmap needs the running GUI application, so it
    // cannot be a constant at namespace level.
    static const QPixmap picture = [] {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setPen(QColor(70, 90, 130));
        for (int y : {2, 6, 10})
            g.drawLine(1, y, 10, y);
        return p;
    }();
    return picture;
}

// The picture of a row the current row's formula refers to: a small arrow.
QPixmap referencePicture()
{
    static const QPixmap picture = [] {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0, 120, 215));
        const QPointF arrow[] = {{2, 2}, {10, 6}, {2, 10}};
        g.drawPolygon(arrow, 3);
        return p;
    }();
    return picture;
}

} // namespace

QString FYTablePrivate::text(int p_Row, int p_Col) const
{
    // A position outside the grid reads as empty text, so columnClass and ShowRefMarks can pass on
    // a row or column unchecked.
    if (p_Row < 0 || p_Row >= F->rows() || p_Col < 0 || p_Col >= F->cols())
        return QString();
    return F->textMatrix(p_Row, p_Col);
}

// Row 0 holds the titles, so this is also the number of fee rows, and 0 means there are none.
int FYTablePrivate::lastRow() const { return F->rows() - 1; }

QList<int> FYTablePrivate::rateColumns() const
{
    // Without class columns the list holds the single entry 0, which classRateCells turns into the
    // plain rate column; a real class column is at least 1, so the two cannot be confused.
    if (m_ClassColFirst < 1 || m_ClassColLast < m_ClassColFirst)
        return {0};
    QList<int> cols;
    for (int c = m_ClassColFirst; c <= m_ClassColLast; ++c)
        cols << c;
    return cols;
}

QString FYTablePrivate::columnClass(int p_Col) const { return text(0, p_Col); }

QList<RateCell> FYTablePrivate::classRateCells() const
{
    QList<RateCell> cells;
    for (int c : rateColumns())
        cells.append(c == 0 ? RateCell{m_Col.fl, QString()} : RateCell{c, columnClass(c)});
    return cells;
}

int FYTablePrivate::feeRow(int p_Row, const char *p_Member) const
{
    // Row 0 is the title row and no fee row, which leaves 0 free to mean the current row; that row
    // is checked against the same range.
    const int row = p_Row == 0 ? F->row() : p_Row;
    if (row < 1 || row > lastRow())
        throw std::out_of_range(QStringLiteral("fee table %1: row %2 is not a fee row (1 to %3)")
                                    .arg(QLatin1String(p_Member))
                                    .arg(p_Row == 0 ? QStringLiteral("(the current row)") : QString::number(p_Row))
                                    .arg(lastRow())
                                    .toStdString());
    return row;
}

void FYTablePrivate::SetColNumbers()
{
    // InitFYGrid places the title picture and the outline by these numbers, so they must be set
    // before it runs.
    m_Col = FeeColumns::plain();
    // A layout without project-class columns describes none.
    m_ClassColFirst = 0;
    m_ClassColLast = 0;
}

void FYTablePrivate::InitFYGrid()
{
    // The earlier value is put back at the end, so a caller that had already set the flag still
    // finds it set.
    const bool adding = m_AddingCols;
    m_AddingCols = true;
    F->setCols(kPlainCols);
    if (F->rows() < 1)
        F->setRows(1);
    for (int c = 0; c < kPlainCols; ++c) {
        const ColumnDesign &design = kColumns[c];
        F->setColWidth(c, design.width);
        F->setColAlignment(c, design.alignment < 0 ? int(qv::grid::General) : design.alignment);
        F->setTextMatrix(0, c, QString::fromUtf8(design.title));
    }
    F->setCell(CellProperty::Alignment, 0, 0, 0, kPlainCols - 1, int(qv::grid::CenterCenter));
    F->setCell(CellProperty::Picture, 0, m_Col.mark, QVariant::fromValue(headPicture()));
    F->setCell(CellProperty::PictureAlignment, 0, m_Col.mark, int(qv::grid::CenterCenter));
    F->setOutlineCol(m_Col.name);
    applyWffsLock();
    // Columns moved by the last layout took their hidden state along; it is set anew.
    for (int c = 0; c < kPlainCols; ++c)
        F->setColHidden(c, false);
    applyHiddenColumns();
    m_AddingCols = adding;
}

void FYTablePrivate::applyHiddenColumns()
{
    // This only hides and never shows a column again, which is why InitFYGrid clears the hidden
    // state of its columns first.
    if (m_HideWffs)
        F->setColHidden(m_Col.wffs, true);
    // The last column is taken from the grid's present width, so the result depends on which
    // columns exist at the time of the call.
    if (m_HideEnd && F->cols() > 0)
        F->setColHidden(F->cols() - 1, true);
}

void FYTablePrivate::AddClassCols(const qv::dao::Database &p_Work)
{
    m_AddingCols = true;
    struct Reset
    {
        // Bound to the member itself, so the flag is cleared on every way out, including the early
        // return for a work without classes and an exception from the query.
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_AddingCols};

    qv::dao::Recordset rs =
        p_Work.openRecordset(QStringLiteral("SELECT Name FROM Class WHERE WorkID=? ORDER BY OCode"), {m_WorkID});
    const int n = rs.recordCount();
    if (n == 0) {
        m_ClassColFirst = 0;
        m_ClassColLast = 0;
        return;
    }
    // The class columns go in where the description stands, directly behind the rate. With fl at
    // 4, sm at 5 and three classes, they take columns 5 to 7 and the description ends up at 8.
    int at = m_Col.sm;
    m_ClassColFirst = m_Col.fl + 1;
    m_ClassColLast = m_Col.fl + n;
    for (; !rs.eof(); rs.moveNext(), ++at)
        placeClassColumn(at, qv::dao::text(rs.value(0)));
    // The columns from the description on now stand behind the class columns.
    shiftClassColumns();
}

void FYTablePrivate::placeClassColumn(int p_At, const QString &p_Name)
{
    // The new column is appended at the right edge and then moved to p_At, pushing the columns
    // from there on one to the right. Title, width and alignment are set only after the move,
    // because p_At names the new column only then.
    F->setCols(F->cols() + 1);
    F->setColPosition(F->cols() - 1, p_At);
    F->setTextMatrix(0, p_At, p_Name);
    F->setColWidth(p_At, kClassColWidth);
    F->setCell(CellProperty::Alignment, 0, p_At, int(qv::grid::CenterCenter));
    F->setColAlignment(p_At, qv::grid::RightCenter);
}

void FYTablePrivate::ShowRefMarks(int p_Row)
{
    // The old marks are cleared before the formula is looked at, so a row without one leaves no
    // marks behind. The test keeps the range off the title row, whose picture must stay, when
    // there are no fee rows.
    const int last = lastRow();
    if (last >= 1)
        F->setCell(CellProperty::Picture, 1, m_Col.mark, last, m_Col.mark, QVariant());
    const QString formula = text(p_Row, m_Col.wffs);
    if (formula.isEmpty())
        return;
    // Tokens between the operators, not trimmed; an empty one counts too.
    QStringList tokens;
    // For "A+B*(C)" the tokens are "A", "B", "", "C" and "": the empty ones come from the
    // operators side by side and from the closing bracket at the end. An empty token matches the
    // first row whose code is empty.
    QString token;
    for (const QChar ch : formula) {
        if (QStringView(u"+-*/()").contains(ch)) {
            tokens << token;
            token.clear();
        } else {
            token += ch;
        }
    }
    tokens << token;
    for (const QString &t : std::as_const(tokens)) {
        for (int r = 1; r <= last; ++r) {
            // The whole text must match, case included, so "A + B" looks for "A " and " B" with
            // their blanks. A number in the formula is a token as well and marks a row whose code
            // is that same text.
            if (F->textMatrix(r, m_Col.code) != t)
                continue;
            F->setCell(CellProperty::Picture, r, m_Col.mark, QVariant::fromValue(referencePicture()));
            F->setCell(CellProperty::PictureAlignment, r, m_Col.mark, int(qv::grid::CenterCenter));
            // Only the first row with a given code is marked; later rows with the same code stay
            // plain.
            break;
        }
    }
}

} // namespace qv::fytable
