#include "dao/reader.h"

#include "dao/connection_p.h"

namespace qv::dao {

struct Reader::Data
{
    Data(std::shared_ptr<Connection> c, const QString &sql) : connection(std::move(c)), statement(*connection, sql) {}

    std::shared_ptr<Connection> connection; // kept alive for the statement
    Statement statement;
};

Reader::Reader(const Database &db, const QString &sql, const QVariantList &params)
{
    d = std::make_unique<Data>(db.connection(), sql); // a closed database throws here
    d->statement.bind(params);
}

Reader::~Reader() = default;

bool Reader::next()
{
    return d->statement.step();
}

int Reader::columnCount() const
{
    return d->statement.columnCount();
}

int Reader::columnIndex(const QString &name) const
{
    for (int i = 0; i < d->statement.columnCount(); ++i)
        if (d->statement.columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Reader::value(int column) const
{
    return d->statement.column(column);
}

} // namespace qv::dao
