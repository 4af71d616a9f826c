-- Work database: the fee tables (fee rows, project classes, the work's rates, chosen marks,
-- bound files and particular-rate parameters). Built after keyinfo.sql and workdb.sql.

-- One row of a fee list (WorkID + QFClass), in Code order; amounts are never stored.
CREATE TABLE FY (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    "Level" SMALLINT,
    WorkID SMALLINT,
    QFClass TEXT(50) COLLATE NOCASE,
    NodeID LONG DEFAULT 0,
    Code SMALLINT,
    "Key" TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    FL TEXT(50) COLLATE NOCASE,
    SM LONGTEXT COLLATE NOCASE,
    Wffs LONGTEXT COLLATE NOCASE,
    CalcKey TEXT(50) COLLATE NOCASE
);
CREATE INDEX FY_List ON FY (WorkID, QFClass);

-- Project classes; each is one extra rate column of the fee grid.
CREATE TABLE Class (
    WorkID SMALLINT,
    Name TEXT(50) COLLATE NOCASE,
    OCode SMALLINT
);

-- The work's own rate values per rate, project class and fee list.
CREATE TABLE FY_FL (
    WorkID SMALLINT,
    FL TEXT(50) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE,
    "Value" TEXT(50) COLLATE NOCASE,
    QFClass TEXT(50) COLLATE NOCASE
);
CREATE INDEX FY_FL_List ON FY_FL (WorkID, QFClass);

-- The marks chosen for a fee list.
CREATE TABLE FY_Mark (
    WorkID SMALLINT,
    MarkKey TEXT(50) COLLATE NOCASE,
    QFClass TEXT(50) COLLATE NOCASE,
    "Value" TEXT(50) COLLATE NOCASE
);
CREATE INDEX FY_Mark_List ON FY_Mark (WorkID, QFClass);

-- The rate standard and fee file bound to a fee list, and the work's coefficient.
CREATE TABLE FY_FLFileName (
    WorkID SMALLINT,
    QFClass TEXT(50) COLLATE NOCASE,
    FL_FileName TEXT(255) COLLATE NOCASE,
    FY_FileName TEXT(255) COLLATE NOCASE,
    Coe DOUBLE
);

-- Inputs and results of the particular rates, one row per work and key, written from text fields.
CREATE TABLE PatCoe (
    WorkID SMALLINT,
    "Key" TEXT(50) COLLATE NOCASE,
    Coe TEXT(50) COLLATE NOCASE,
    "Value" TEXT(50) COLLATE NOCASE
);
