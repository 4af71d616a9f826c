/*
 * Loads the complete result of a SELECT into memory and, where the rows can be traced to one
 * table, writes changes back row by row. Opening first tries the statement with a row id put in
 * front; if that does not give a single-table result, the plain statement is run and the recordset
 * is read-only. Moves, finds and reads then work on the loaded rows. A change goes through addNew
 * or edit, then setValue and update, which share the pending values and the mode; until it is
 * finished or cancelled, moving, finding and deleting are refused.
 */
#include "dao/recordset.h"

#include "dao/connection_p.h"
#include "dao/daoerror.h"
#include "dao/database.h"

#include <QRegularExpression>
#include <QVector>
#include <utility>
#include <vector>

namespace qv::dao {

namespace {

struct FieldInfo
{
    QString name;
    QString table;  // stored spelling of the source table, "" for an expression
    QString column; // source column
    FieldType type = FieldType::Other;
};

// One loaded row. A deleted row keeps its slot, so the positions of the others do not shift; rowid
// stays 0 in a recordset that cannot be written back.
struct Row
{
    qint64 rowid = 0;
    QVector<QVariant> values;
    bool deleted = false;
};

const QString kRowidColumn = QStringLiteral("qv_rowid_");

// Whether the statement groups its rows at its own level (a GROUP BY inside a subquery does not
// count). Literals and quoted names are blanked out first.
bool groupsRows(const QString &sql)
{
    static const QRegularExpression literals(QStringLiteral("'[^']*'|\"[^\"]*\"|\\[[^\\]]*\\]|`[^`]*`"));
    static const QRegularExpression grouping(QStringLiteral("\\bGROUP\\b"), QRegularExpression::CaseInsensitiveOption);
    QString bare = sql;
    bare.replace(literals, QStringLiteral("''"));
    // Only a GROUP at depth 0 counts: in SELECT a FROM (SELECT a FROM t GROUP BY a) the word
    // stands at depth 1, so the result is false.
    int depth = 0;
    for (qsizetype i = 0; i < bare.size(); ++i) {
        const QChar c = bare.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (c == QLatin1Char('G') || c == QLatin1Char('g'))
                 && grouping.match(bare, i, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption)
                        .hasMatch())
            return true;
    }
    return false;
}

// The statement's own ORDER BY terms that are column numbers, as (position, length) in sql.
// Literals and quoted names are blanked out first, keeping every other character in place.
std::vector<std::pair<qsizetype, qsizetype>> orderByNumbers(const QString &sql)
{
    static const QRegularExpression literals(QStringLiteral("'[^']*'|\"[^\"]*\"|\\[[^\\]]*\\]|`[^`]*`"));
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    // The whole term has to be a number with optional collation, direction and null order: 2 DESC
    // is taken, while 2 + 1 or a name is left alone.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)\\s*(COLLATE\\s+\\w+\\s*)?(ASC|DESC)?\\s*(NULLS\\s+(FIRST|LAST)\\s*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limit(QStringLiteral("\\bLIMIT\\b"), QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<qsizetype, qsizetype>> numbers;
    if (!sql.contains(QLatin1String("ORDER"), Qt::CaseInsensitive))
        return numbers;
    QString bare = sql;
    for (auto it = literals.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        bare.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), QLatin1Char(' ')));
    }
    qsizetype clause = -1;
    int depth = 0;
    for (qsizetype i = 0; i < bare.size(); ++i) {
        const QChar c = bare.at(i);
        depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        if (depth == 0 && (c == QLatin1Char('O') || c == QLatin1Char('o'))) {
            // The scan goes on after a match, so the last ORDER BY outside parentheses is the one
            // used.
            const auto m = orderBy.match(bare, i, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch())
                clause = m.capturedEnd();
        }
    }
    if (clause < 0)
        return numbers;
    depth = 0;
    qsizetype start = clause;
    // Runs one step past the last character, so the final term is closed the same way as one that
    // ends at a comma.
    for (qsizetype i = clause; i <= bare.size(); ++i) {
        const QChar c = i < bare.size() ? bare.at(i) : QChar();
        depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        // LIMIT ends the clause: in ORDER BY 2, 1 DESC LIMIT 5 the terms are 2 and 1 DESC, and the
        // 5 is not mistaken for a column.
        const bool atLimit = depth == 0 && i < bare.size()
                             && limit.match(bare, i, QRegularExpression::NormalMatch,
                                            QRegularExpression::AnchorAtOffsetMatchOption)
                                    .hasMatch();
        if (i == bare.size() || atLimit || (depth == 0 && c == QLatin1Char(','))) {
            const auto m = number.match(QStringView(bare).sliced(start, i - start));
            if (m.hasMatch())
                numbers.emplace_back(start + m.capturedStart(1), m.capturedLength(1));
            if (i == bare.size() || atLimit)
                break;
            start = i + 1;
        }
    }
    return numbers;
}

// The names under which the engine knows a row's id; a declared column of one of them hides it.
const char *const kRowidNames[] = {"_rowid_", "rowid", "oid"};

// A SELECT that may be written back: the row id is fetched alongside as a first column (as
// rowidName), and the
// column numbers of its ORDER BY move up by one to keep naming the same columns. DISTINCT,
// compound selects and joins make that statement fail to prepare or name other tables; GROUP BY
// would pair a row with an arbitrary rowid, so it is ruled out here.
QString withRowid(const QString &sql, const QString &rowidName)
{
    // SELECT a, b FROM t ORDER BY 2 DESC becomes SELECT _rowid_ AS qv_rowid_, a, b FROM t ORDER BY
    // 3 DESC. An empty result means that the statement does not begin with SELECT or groups its
    // rows.
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s"), QRegularExpression::CaseInsensitiveOption);
    const auto m = select.match(sql);
    if (!m.hasMatch() || groupsRows(sql))
        return {};
    QString renumbered = sql;
    const auto numbers = orderByNumbers(sql);
    // From the last number to the first, because a replacement can grow, as 9 does to 10, and
    // would shift the offsets behind it.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        bool ok = false;
        const qint64 n = QStringView(sql).sliced(it->first, it->second).toLongLong(&ok);
        if (ok && n >= 1) // 0 and beyond-range numbers stay the errors they are
            renumbered.replace(it->first, it->second, QString::number(n + 1));
    }
    return renumbered.left(m.capturedEnd()) + rowidName + QStringLiteral(" AS ") + kRowidColumn + QStringLiteral(", ")
           + renumbered.mid(m.capturedEnd());
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Equality as the engine's criteria compare: text without regard to case, numbers by value.
bool sameValue(const QVariant &stored, const QVariant &wanted)
{
    // Null equals nothing here, not even another Null, as with = in SQL.
    if (!stored.isValid() || stored.isNull() || !wanted.isValid() || wanted.isNull())
        return false;
    // One number is enough to compare by value: a stored text " 12 " equals 12, while abc does not
    // convert and so matches no number.
    if (isNumber(stored) || isNumber(wanted)) {
        bool ok1 = true, ok2 = true;
        const double a = isNumber(stored) ? stored.toDouble() : stored.toString().trimmed().toDouble(&ok1);
        const double b = isNumber(wanted) ? wanted.toDouble() : wanted.toString().trimmed().toDouble(&ok2);
        return ok1 && ok2 && a == b;
    }
    if (stored.typeId() == QMetaType::QByteArray || wanted.typeId() == QMetaType::QByteArray)
        return stored.toByteArray() == wanted.toByteArray();
    return stored.toString().compare(wanted.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

// State behind a Recordset. pos is an index into rows, or rows.size() at the end; pending and
// changed run parallel to fields and mean something only while mode is not None.
struct Recordset::Data
{
    enum class Mode { None, Adding, Editing };

    std::shared_ptr<Connection> connection;
    QString fileName;
    QString sql;
    QVector<FieldInfo> fields;
    QString table; // set when the recordset can be written back
    QString rowidName; // how its statements name a row: "_rowid_", another name of the row id, or the counter
    int counter = -1;
    std::vector<Row> rows;
    size_t pos = 0;
    Mode mode = Mode::None;
    QVector<QVariant> pending;
    QVector<bool> changed;
    bool noMatch = false;

    [[noreturn]] void fail(const QString &detail) const { throw DaoError(fileName, sqlForMessage(sql), detail); }

    // First row at or after i that is not deleted; rows.size() when none is left. Moves and
    // searches go through this, which keeps deleted rows out of sight.
    size_t visibleFrom(size_t i) const
    {
        while (i < rows.size() && rows[i].deleted)
            ++i;
        return i;
    }

    int index(const QString &name) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    int checkedIndex(const QString &name) const
    {
        const int i = index(name);
        if (i < 0)
            fail(QStringLiteral("no field %1").arg(name));
        return i;
    }

    void checkIndex(int i) const
    {
        if (i < 0 || i >= fields.size())
            fail(QStringLiteral("no field at position %1").arg(i));
    }

    const Row &current() const
    {
        if (pos >= rows.size())
            fail(QStringLiteral("no current record"));
        if (rows[pos].deleted)
            fail(QStringLiteral("the current record was deleted"));
        return rows[pos];
    }

    void requireUpdatable() const
    {
        if (table.isEmpty())
            fail(QStringLiteral("the recordset cannot be updated"));
    }

    // Guards the calls that would leave the row or start another change, so pending values are not
    // lost without notice; cancelUpdate() is the explicit way to drop them.
    void requireIdle() const
    {
        if (mode != Mode::None)
            fail(QStringLiteral("a new or edited record was not updated"));
    }

    Connection &open() const
    {
        if (!connection || !connection->isOpen())
            fail(QStringLiteral("the database is closed"));
        return *connection;
    }

    // Needs table to be set: openRecordset has then checked that every field comes from that
    // table, so each has a source column to name.
    QString columnList() const
    {
        QStringList cols;
        for (const FieldInfo &f : fields)
            cols << quoteIdentifier(f.column);
        return cols.join(QStringLiteral(", "));
    }

    // The row as stored now (after defaults and type conversion by the engine).
    QVector<QVariant> reread(qint64 rowid) const
    {
        Statement st(open(), QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(columnList(), quoteIdentifier(table), rowidName));
        st.bind({rowid});
        QVector<QVariant> values(fields.size());
        if (st.step())
            for (int i = 0; i < fields.size(); ++i)
                values[i] = st.column(i);
        return values;
    }

    // The number for a new record: one above the largest of the engine's recorded sequence, the
    // highest row id present and the number last reserved on this connection. With 7, 5 and 9 it
    // gives 10; an empty table with no history starts at 1. Reserving keeps two recordsets on one
    // connection from getting the same number before either has inserted its row.
    qint64 nextCounter() const
    {
        Connection &c = open();
        qint64 next = 0;
        // sqlite_sequence exists only once a table with AUTOINCREMENT has been created, and a
        // query on a missing table would fail, so its presence is tested first.
        Statement seqTable(c, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence'"));
        if (seqTable.step()) {
            Statement seq(c, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=? COLLATE NOCASE"));
            seq.bind({table});
            if (seq.step())
                next = seq.column(0).toLongLong();
        }
        // max over an empty table is Null, which converts to 0 and so leaves next as it is.
        Statement top(c, QStringLiteral("SELECT max(%1) FROM %2").arg(rowidName, quoteIdentifier(table)));
        if (top.step())
            next = std::max(next, top.column(0).toLongLong());
        qint64 &reserved = c.reservedCounters[table.toLower()];
        reserved = std::max(next, reserved) + 1;
        return reserved;
    }

    // Searches from the given row onwards and moves only on a hit. On a miss pos stays where it
    // was and noMatch is set, so callers have to test noMatch() rather than eof().
    void find(size_t from, const QString &field, const QVariant &value)
    {
        requireIdle();
        const int f = checkedIndex(field);
        for (size_t i = visibleFrom(from); i < rows.size(); i = visibleFrom(i + 1)) {
            if (sameValue(rows[i].values[f], value)) {
                pos = i;
                noMatch = false;
                return;
            }
        }
        noMatch = true;
    }
};

Recordset Database::openRecordset(const QString &sql, const QVariantList &params) const
{
    Connection &c = open();
    auto d = std::make_unique<Recordset::Data>();
    d->connection = m_connection;
    d->fileName = c.fileName();
    d->sql = sql;

    // Everything about the fields comes from the prepared statement itself (source table and
    // column, declared type): opening a recordset runs no schema queries, but for a table that
    // declares a column "_rowid_". It is read only after the first step, which re-prepares a
    // statement whose tables another handle has changed.
    std::unique_ptr<Statement> st;
    bool hasRow = false;
    int first = 0;
    QString counterColumn;
    // The statement with the row id of rowidName in front, when its rows all come from one table.
    const auto updatable = [&](const QString &rowidName) -> std::unique_ptr<Statement> {
        const QString augmented = withRowid(sql, rowidName);
        if (augmented.isEmpty())
            return nullptr;
        auto candidate = std::make_unique<Statement>(c, augmented, std::nothrow);
        if (!candidate->valid())
            return nullptr;
        // hasRow now describes this candidate; if it is rejected below, the next statement that is
        // run sets it afresh.
        candidate->bind(params);
        hasRow = candidate->step();
        const QString table = candidate->columnTable(0);
        // The row id and every column after it have to come from one table of the main database. A
        // single expression without a source table, or a column of another table, is enough to
        // reject the candidate.
        bool single = candidate->columnCount() > 1 && !table.isEmpty()
                      && candidate->columnDatabase(0) == QLatin1String("main");
        for (int i = 1; single && i < candidate->columnCount(); ++i)
            single = candidate->columnTable(i) == table && candidate->columnDatabase(i) == QLatin1String("main");
        if (!single)
            return nullptr;
        d->table = table;
        d->rowidName = rowidName;
        return candidate;
    };
    st = updatable(QString::fromLatin1(kRowidNames[0]));
    if (st) {
        const QString origin = st->columnOrigin(0);
        if (origin.compare(QLatin1String(kRowidNames[0]), Qt::CaseInsensitive) != 0) {
            // The row id itself: its origin is the counter column, or "rowid" in a table without one.
            counterColumn = origin == QLatin1String("rowid") ? QString() : origin;
        } else {
            // A declared column hides the row id under that name: the row is named otherwise, or
            // the rows are not written back at all rather than by a column that may repeat.
            const Connection::RowKey key = c.rowKey(d->table);
            st.reset();
            d->table.clear();
            if (!key.name.isEmpty()) {
                st = updatable(key.name);
                counterColumn = key.counter;
            }
        }
    }
    if (st) {
        // Column 0 is the row id added to the statement, so the caller's fields begin at 1. In a
        // read-only recordset first stays 0, and the code below also uses it to tell the two kinds
        // apart.
        first = 1;
    } else {
        d->table.clear();
        d->rowidName.clear();
        st = std::make_unique<Statement>(c, sql);
        st->bind(params);
        hasRow = st->step();
    }

    for (int i = first; i < st->columnCount(); ++i) {
        FieldInfo f;
        f.name = st->columnName(i);
        f.column = st->columnOrigin(i);
        if (st->columnDatabase(i) == QLatin1String("main"))
            f.table = st->columnTable(i);
        const bool counter = first && !counterColumn.isEmpty()
                             && f.column.compare(counterColumn, Qt::CaseInsensitive) == 0;
        f.type = f.table.isEmpty() ? FieldType::Other : fieldTypeOf(st->columnDeclaredType(i), counter);
        if (counter && d->counter < 0)
            d->counter = d->fields.size();
        d->fields << f;
    }
    // The first row has been stepped to already, so it is read before the next step; stepping
    // first would lose it.
    for (; hasRow; hasRow = st->step()) {
        Row r;
        if (first)
            r.rowid = st->column(0).toLongLong();
        r.values.reserve(d->fields.size());
        for (int i = first; i < st->columnCount(); ++i)
            r.values << st->column(i);
        d->rows.push_back(std::move(r));
    }
    return Recordset(std::move(d));
}

Recordset Database::openTable(const QString &table) const
{
    return openRecordset(QStringLiteral("SELECT * FROM ") + quoteTable(table));
}

Recordset::Recordset() : d(std::make_unique<Data>()) {}
Recordset::Recordset(std::unique_ptr<Data> data) : d(std::move(data)) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

bool Recordset::eof() const { return d->pos >= d->rows.size(); }

bool Recordset::bof() const { return recordCount() == 0; }

void Recordset::moveFirst()
{
    d->requireIdle();
    d->pos = d->visibleFrom(0);
}

void Recordset::moveNext()
{
    d->requireIdle();
    if (d->pos >= d->rows.size())
        d->fail(QStringLiteral("no current record"));
    // Also works from a record just removed: pos still names its slot, and the search goes on from
    // the one after.
    d->pos = d->visibleFrom(d->pos + 1);
}

int Recordset::recordCount() const
{
    int n = 0;
    for (const Row &r : d->rows)
        n += r.deleted ? 0 : 1;
    return n;
}

int Recordset::fieldCount() const { return d->fields.size(); }

QString Recordset::fieldName(int index) const
{
    d->checkIndex(index);
    return d->fields[index].name;
}

int Recordset::fieldIndex(const QString &name) const { return d->index(name); }

bool Recordset::hasField(const QString &name) const { return d->index(name) >= 0; }

FieldType Recordset::fieldType(int index) const
{
    d->checkIndex(index);
    return d->fields[index].type;
}

QString Recordset::fieldTable(int index) const
{
    d->checkIndex(index);
    return d->fields[index].table;
}

QVariant Recordset::value(const QString &field) const { return value(d->checkedIndex(field)); }

QVariant Recordset::value(int index) const
{
    d->checkIndex(index);
    // During a change the pending values are read, so a field just set gives its new value. After
    // addNew() a field not yet set, other than the counter, is Null even where the table has a
    // default.
    if (d->mode != Data::Mode::None)
        return d->pending[index];
    return d->current().values[index];
}

void Recordset::setValue(const QString &field, const QVariant &value) { setValue(d->checkedIndex(field), value); }

void Recordset::setValue(int index, const QVariant &value)
{
    d->checkIndex(index);
    if (d->mode == Data::Mode::None)
        d->fail(QStringLiteral("setting field %1 without addNew or edit").arg(d->fields[index].name));
    d->pending[index] = value;
    d->changed[index] = true;
}

void Recordset::addNew()
{
    d->requireUpdatable();
    d->requireIdle();
    d->open();
    d->pending = QVector<QVariant>(d->fields.size());
    d->changed = QVector<bool>(d->fields.size(), false);
    if (d->counter >= 0) {
        // Drawn at once, so the caller can read the new number before update(), for example to
        // link other records to it. cancelUpdate() does not give it back, so a cancelled record
        // can leave a gap.
        d->pending[d->counter] = d->nextCounter();
        d->changed[d->counter] = true;
    }
    d->mode = Data::Mode::Adding;
}

void Recordset::edit()
{
    d->requireUpdatable();
    d->requireIdle();
    d->pending = d->current().values;
    d->changed = QVector<bool>(d->fields.size(), false);
    d->mode = Data::Mode::Editing;
}

// Writes the marked fields as an INSERT or UPDATE and loads the row again from the table. mode is
// cleared on the last line only, so when the statement is refused the pending values survive and
// the caller can correct them or call cancelUpdate().
void Recordset::update()
{
    if (d->mode == Data::Mode::None)
        d->fail(QStringLiteral("update without addNew or edit"));
    Connection &c = d->open();
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < d->fields.size(); ++i) {
        if (d->changed[i]) {
            columns << quoteIdentifier(d->fields[i].column);
            values << d->pending[i];
        }
    }
    const QString table = quoteIdentifier(d->table);
    if (d->mode == Data::Mode::Adding) {
        // The number was reserved on this connection alone, so another one may have inserted it
        // since addNew(). Checking first gives an error that names the number and the table.
        if (d->counter >= 0 && d->changed[d->counter]
            && c.rowExists(d->table, d->rowidName, d->pending[d->counter].toLongLong()))
            d->fail(QStringLiteral("counter number %1 of table %2 was taken by another writer")
                        .arg(d->pending[d->counter].toLongLong())
                        .arg(d->table));
        if (columns.isEmpty()) {
            c.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      values);
        }
        Row r;
        r.rowid = c.lastInsertRowId();
        r.values = d->reread(r.rowid);
        const bool wasEof = d->pos >= d->rows.size();
        d->rows.push_back(std::move(r));
        // At the end pos equalled the old size, say 3, which is now the index of the new row;
        // moving it to 4 keeps eof() true. From another position the current record does not
        // change.
        if (wasEof)
            d->pos = d->rows.size();
    } else {
        // pos is still the row that edit() checked, since moves, finds and deletes are refused
        // while a change is pending.
        Row &r = d->rows[d->pos];
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString &col : columns)
                sets << col + QStringLiteral("=?");
            // The row id is appended last because its mark in the WHERE comes after those of the
            // SET list: with a and b changed, the values are a, b, row id.
            values << r.rowid;
            if (c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(QStringLiteral(", ")), d->rowidName),
                          values)
                == 0)
                d->fail(QStringLiteral("the record was deleted by another writer"));
            r.values = d->reread(r.rowid);
        }
    }
    d->mode = Data::Mode::None;
}

void Recordset::cancelUpdate() noexcept { d->mode = Data::Mode::None; }

// Deletes the current record from the table and leaves pos on it. Until a move or a successful
// find, reading or editing fails with the message for a deleted record, but addNew() is possible.
void Recordset::remove()
{
    d->requireUpdatable();
    d->requireIdle();
    const Row &r = d->current();
    d->open().execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(quoteIdentifier(d->table), d->rowidName), {r.rowid});
    d->rows[d->pos].deleted = true;
}

void Recordset::findFirst(const QString &field, const QVariant &value) { d->find(0, field, value); }

void Recordset::findNext(const QString &field, const QVariant &value)
{
    // At the end the search range is empty, so noMatch is set and there is no wrap to the start.
    d->find(d->pos < d->rows.size() ? d->pos + 1 : d->rows.size(), field, value);
}

bool Recordset::noMatch() const { return d->noMatch; }

QString Recordset::fieldProperty(int index, const QString &name) const
{
    d->checkIndex(index);
    const FieldInfo &f = d->fields[index];
    if (f.table.isEmpty())
        d->fail(QStringLiteral("field %1 is an expression and has no properties").arg(f.name));
    return d->open().fieldProperty(f.table, f.column, name);
}

bool Recordset::isUpdatable() const { return !d->table.isEmpty(); }

} // namespace qv::dao
