-- Work database: the tables of the calculation-mode panel and its calculators. Built after
-- keyinfo.sql and workdb.sql; the reserve also reads Items_Price of workdb_costs.sql.

-- The detail lists: one list per work and fee item (an Items.ID), in OCode order.
-- Tag "Sum" marks a subtotal row. NodeID is 32-bit like the Items.ID it names.
CREATE TABLE CalcMode (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    NodeID LONG,
    OCode LONG,
    Name TEXT(255) COLLATE NOCASE,
    Unit TEXT(50) COLLATE NOCASE,
    Number DOUBLE,
    DJ DOUBLE,
    YZF DOUBLE,
    CBF DOUBLE,
    HJ DOUBLE,
    SM LONGTEXT COLLATE NOCASE,
    Tag TEXT(50) COLLATE NOCASE
);
CREATE INDEX CalcMode_List ON CalcMode (WorkID, NodeID, OCode);

-- Loan instalments (Class "贷款利息") and construction years (Class "贷款利息07") of a work,
-- in OCode order; the interest is stored as computed.
CREATE TABLE LoanRate (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    Class TEXT(50) COLLATE NOCASE,
    OCode LONG,
    Name TEXT(255) COLLATE NOCASE,
    Price DOUBLE,
    Rate DOUBLE,
    "Year" DOUBLE,
    RateTag TEXT(10) COLLATE NOCASE,
    SumPrice DOUBLE,
    SM LONGTEXT COLLATE NOCASE
);
CREATE INDEX LoanRate_List ON LoanRate (WorkID, Class);

-- Inputs of the furniture purchase fee, one row per work and class, kept as typed.
CREATE TABLE Other_GZF (
    WorkID SMALLINT,
    Class TEXT(50) COLLATE NOCASE,
    Price TEXT(50) COLLATE NOCASE,
    Number TEXT(50) COLLATE NOCASE,
    Tag TEXT(10) COLLATE NOCASE
);

-- Inputs of the price-rise reserve, one row per work, kept as typed.
CREATE TABLE Other_YBF (
    WorkID SMALLINT,
    Interest TEXT(50) COLLATE NOCASE,
    "Year" TEXT(50) COLLATE NOCASE
);

-- The fee keys the host saves for a work's formulas, in Code order.
CREATE TABLE SavePriceIndex (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Code LONG,
    "Key" TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE
);
