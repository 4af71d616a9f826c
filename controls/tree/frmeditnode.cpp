/*
 * Edits one table record as a grid of captions and values. The caller sets the database, table and
 * record ID, then runs load(), which fills the grid and remembers the text shown for each column.
 * On OK, sure() opens the record again, compares each cell with the remembered text and converts
 * only the changed ones with typedValue(). A cell that does not convert cancels the whole update
 * and keeps the dialog open. Entry i of m_rows belongs to grid row i + 1, and both functions
 * depend on that.
 */
#include "frmeditnode.h"

#include "com/twips.h"
#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/failure.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QDateTime>
#include <QPushButton>

#include <cmath>
#include <limits>
#include <optional>

using qv::com::pixelsFromTwips;
using qv::dao::FieldType;

namespace qv::tree {

namespace {

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(int(pixelsFromTwips(left)), int(pixelsFromTwips(top)), int(pixelsFromTwips(width)),
                 int(pixelsFromTwips(height)));
}

// Leaves out ID, ParentID and OCode, which tie the record to its place in the tree, and Class. The
// comparison is case-sensitive.
bool isKeptOut(const QString &field)
{
    return field == QLatin1String("ID") || field == QLatin1String("ParentID") || field == QLatin1String("OCode")
        || field == QLatin1String("Class");
}

// The cell text as a value of the column's type; nullopt when it is none. Empty text is Null for
// every column but text ones.
std::optional<QVariant> typedValue(FieldType type, const QString &text)
{
    const QString t = text.trimmed();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Other:
        // Text columns take the cell untrimmed, so spaces are kept and an emptied cell becomes an
        // empty string, not Null.
        return QVariant(text);
    case FieldType::Binary:
    case FieldType::LongBinary:
        return QVariant(text.toUtf8());
    default:
        break;
    }
    // This result holds a value, namely Null, and sure() writes it; std::nullopt would mean the
    // text was refused.
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    switch (type) {
    case FieldType::Boolean:
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1") || t == QLatin1String("1"))
            return QVariant(1);
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return QVariant(0);
        return std::nullopt;
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: {
        const double v = std::nearbyint(t.toDouble(&ok));
        const double limit = type == FieldType::Integer ? 32767 : double(std::numeric_limits<qint32>::max());
        // The lower bound reaches one further than the upper, as signed integers do: an Integer
        // column takes -32768 but refuses 32768. The check follows the rounding, so "32767.4"
        // still fits.
        if (!ok || v > limit || v < -limit - 1)
            return std::nullopt;
        return QVariant(qint64(v));
    }
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency: {
        const double v = t.toDouble(&ok);
        return ok && std::isfinite(v) ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    case FieldType::Date: {
        QDateTime when = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A date without a time counts as midnight. Both forms are returned in the one long
        // format.
        if (!when.isValid())
            when = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!when.isValid())
            return std::nullopt;
        return QVariant(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    default:
        return QVariant(text);
    }
}

} // namespace

FrmEditNode::FrmEditNode(QWidget *parent)
    : QDialog(parent), m_grid(new qv::grid::Grid(this)), m_sure(new QPushButton(QStringLiteral("确定(&S)"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setWindowTitle(QStringLiteral("编辑节点"));
    setFixedSize(twipsRect(0, 0, 6885, 4020).size());
    m_grid->setObjectName(QStringLiteral("F"));
    m_grid->setFont(QFont(QStringLiteral("宋体")));
    m_grid->setGeometry(twipsRect(0, 0, 6855, 3135));
    m_sure->setObjectName(QStringLiteral("cmdSure"));
    m_sure->setGeometry(twipsRect(3600, 3360, 1335, 375));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(twipsRect(5040, 3360, 1335, 375));
    connect(m_sure, &QPushButton::clicked, this, &FrmEditNode::sure);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

FrmEditNode::~FrmEditNode() = default;

void FrmEditNode::load()
{
    // Starts from an empty state, so a repeated load does not append to the old rows. Column 2 has
    // no width and holds the field name out of sight.
    m_rows.clear();
    m_grid->setCols(3);
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);
    m_grid->setColWidth(0, 1200);
    m_grid->setColWidth(2, 0);
    m_grid->setColAlignment(0, 4);
    m_grid->setColAlignment(1, 1);
    m_grid->setTextMatrix(0, 0, QString());
    m_grid->setTextMatrix(0, 1, QStringLiteral("内容"));
    m_grid->setEditable(qv::grid::EditMode::KeyboardMouse);

    const QString table = m_db.quoteTable(m_tableName);
    const qv::dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(table), {m_selectId});
    if (rs.eof())
        return;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString field = rs.fieldName(i);
        if (isKeptOut(field))
            continue;
        // A column without a caption is labelled with its name rather than failing the dialog.
        const QString caption = m_db.hasFieldProperty(m_tableName, field, QStringLiteral("Caption"))
            ? m_db.fieldProperty(m_tableName, field, QStringLiteral("Caption"))
            : field;
        const QVariant value = rs.value(i);
        const int row = m_grid->rows();
        m_grid->setRows(row + 1);
        m_grid->setTextMatrix(row, 0, caption);
        m_grid->setTextMatrix(row, 1, qv::dao::text(value));
        m_grid->setTextMatrix(row, 2, field);
        // The remembered text comes from the same conversion as the cell, so an untouched cell
        // compares equal in sure().
        m_rows.push_back({field, value, qv::dao::text(value)});
    }
}

void FrmEditNode::sure()
{
    try {
        const QString table = m_db.quoteTable(m_tableName);
        qv::dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(table), {m_selectId});
        if (!rs.eof()) {
            rs.edit();
            for (size_t i = 0; i < m_rows.size(); ++i) {
                const Row &row = m_rows[i];
                const QString text = m_grid->textMatrix(int(i) + 1, 1);
                if (text == row.shown)
                    continue; // untouched: the stored value stays as it was, Null included
                // The field is looked up by name because the columns kept out shift the positions:
                // with fields ID, ParentID, Name, the Name value is entry 0 of m_rows and grid row
                // 1, but field 2 of the record.
                const int field = rs.fieldIndex(row.field);
                const std::optional<QVariant> value = typedValue(rs.fieldType(field), text);
                if (!value) {
                    // Values already set for earlier rows are dropped too, so the record is never
                    // changed in part.
                    rs.cancelUpdate();
                    qv::ui::warn(QStringLiteral("“%1”的内容“%2”不是有效的值，请修改。")
                                     .arg(m_grid->textMatrix(int(i) + 1, 0), text),
                                 QStringLiteral("提示"), this);
                    return;
                }
                rs.setValue(field, *value);
            }
            rs.update();
        }
    } catch (const qv::dao::DaoError &e) {
        qv::ShowFailure(QStringLiteral("保存"), e, this);
        return;
    }
    accept();
}

} // namespace qv::tree
