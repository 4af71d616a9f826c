-- Work database: the tables of the resource price grid beyond prices and analysis. Built after
-- keyinfo.sql and workdb.sql.

-- Calculation items of a resource: one row per resource and CalcKey (an item of the KeyInfo code
-- "MateCalcKey"); Value is the text as entered (a number, a percentage or an expression).
CREATE TABLE MateItems (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    MateID LONG,
    MateKey TEXT(50) COLLATE NOCASE,
    DEKey TEXT(50) COLLATE NOCASE,
    CalcKey TEXT(50) COLLATE NOCASE,
    "Value" TEXT(255) COLLATE NOCASE
);
CREATE INDEX MateItems_Resource ON MateItems (WorkID, MateID, MateKey, DEKey);

-- The work's own composition of a mix or machine: all rows of one WorkID, MixMateID and MateKey.
CREATE TABLE MS (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    MixMateID LONG,
    MateID LONG,
    MateKey TEXT(50) COLLATE NOCASE,
    Number DOUBLE
);
CREATE INDEX MS_Mix ON MS (WorkID, MixMateID, MateKey);

-- Settings of a work per quota library: one row per WorkID, Key and DEKey. The only Key is
-- "DefaultMachMDB", whose Value is the file name of the work's default machine database in the
-- data folder's "养路费车船税标准/".
CREATE TABLE WorkSetup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    "Key" TEXT(50) COLLATE NOCASE,
    DEKey TEXT(50) COLLATE NOCASE,
    "Value" TEXT(255) COLLATE NOCASE
);
CREATE INDEX WorkSetup_Key ON WorkSetup (WorkID, "Key", DEKey);
