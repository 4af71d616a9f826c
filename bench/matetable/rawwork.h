#pragma once
// The writes of the resource grid's edits done bare, for the floors of the edit and import
// benchmarks.
#include "dao/commitmode.h"

#include "rawsqlite.h"

#include <QByteArray>
#include <QString>

// A raw handle in the same commit mode on the work database or on its copy: the bare update, the
// writes of a market-price edit done bare, and the statement that marks a resource's items
// analysed again. A floor runs on the copy, so that neither side's writes empty the other's cache.
class RawWork
{
public:
    RawWork(const QString &file, qv::dao::CommitMode mode)
        : m_db(file), m_update(m_db, "UPDATE MatePrice SET Price=? WHERE rowid=?"),
          m_analysed(m_db, "UPDATE Items SET AnalyzState='1abc' WHERE ID IN (SELECT NodeID FROM Mate_Analyz "
                           "WHERE MateID=? AND MateKey=? AND DEKey='DE1')"),
          m_find(m_db, "SELECT rowid FROM MatePrice WHERE MateID=? AND WorkID=1 AND MateKey=? AND DEKey='DE1' "
                       "AND PriceKey='SC' ORDER BY rowid LIMIT 1"),
          m_split(m_db, "UPDATE MatePrice SET Price=?, HaveSJPrice=?, NoSJPrice=?, SLCoe=13, TranKind=0 WHERE rowid=?"),
          m_info(m_db, "UPDATE MateInfo SET Price_SC=? WHERE rowid=(SELECT rowid FROM MateInfo WHERE MateID=? AND "
                       "WorkID=1 AND MateKey=? AND DEKey='DE1' ORDER BY rowid LIMIT 1)"),
          m_stale(m_db, "UPDATE Items SET AnalyzState='0'||substr(AnalyzState,2) WHERE ifnull(substr(AnalyzState,1,1),'') "
                        "NOT IN ('','0') AND +WorkID=1 AND ID IN (SELECT NodeID FROM Mate_Analyz WHERE MateID=? AND "
                        "MateKey=? AND DEKey='DE1')")
    {
        m_db.exec(mode.journal == qv::dao::Journal::WriteAheadLog ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
        m_db.exec(mode.sync == qv::dao::CommitMode::Sync::FullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        m_db.exec("PRAGMA wal_autocheckpoint=4000"); // as the control's handle
    }

    // What the edit writes: the price row with its split, MateInfo, the items marked stale.
    void editWrites(int mateID, const QByteArray &mateKey, double withVAT)
    {
        m_db.exec("BEGIN IMMEDIATE");
        writesOfEdit(mateID, mateKey, withVAT);
        m_db.exec("COMMIT");
    }
    void begin() { m_db.exec("BEGIN IMMEDIATE"); }
    void commit() { m_db.exec("COMMIT"); }
    void writesOfEdit(int mateID, const QByteArray &mateKey, double withVAT)
    {
        const double rowid = m_find.bind(1, mateID).bind(2, mateKey).firstDouble(0, 0);
        const double noSJ = withVAT / 1.13;
        m_split.bind(1, noSJ).bind(2, withVAT).bind(3, noSJ).bind(4, int(rowid)).run();
        m_info.bind(1, noSJ).bind(2, mateID).bind(3, mateKey).run();
        m_stale.bind(1, mateID).bind(2, mateKey).run();
    }

    void bareUpdate(double price, int rowid)
    {
        m_db.exec("BEGIN IMMEDIATE");
        m_update.bind(1, price).bind(2, rowid).run();
        m_db.exec("COMMIT");
    }
    void markAnalysed(int mateID, const QByteArray &mateKey) { m_analysed.bind(1, mateID).bind(2, mateKey).run(); }
    void markAllAnalysed() { m_db.exec("UPDATE Items SET AnalyzState='1abc'"); }

private:
    qv::bench::RawDb m_db;
    qv::bench::RawStatement m_update;
    qv::bench::RawStatement m_analysed;
    qv::bench::RawStatement m_find;
    qv::bench::RawStatement m_split;
    qv::bench::RawStatement m_info;
    qv::bench::RawStatement m_stale;
};
