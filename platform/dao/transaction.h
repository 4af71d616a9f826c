#pragma once
// Makes several writes on one database land together: commit() keeps them, anything else rolls
// them back. Nested transactions on one handle are savepoints inside the outer one.
#include <memory>

namespace qv::dao {

class Connection;
class Database;

class Transaction
{
public:
    // Takes the write lock at once (waiting out the busy timeout), so a later write cannot fail
    // halfway for a lock. Errors: DaoError naming the file (locked past the timeout, closed database).
    explicit Transaction(const Database &db);
    // Rolls back unless committed. Never throws.
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Errors: a write error while committing (the changes are then rolled back), committed twice.
    void commit();
    // Never throws; a rollback that fails leaves the engine to roll back when the file is next used.
    void rollback() noexcept;

private:
    std::shared_ptr<Connection> m_connection;
    int m_level = 0;
    bool m_done = false;
};

} // namespace qv::dao
