-- Material library (".KXCJ"), built after keyinfo.sql. KeyInfo codes read by the price readers:
-- "Key" (the MateKey), "DefaultPriceMDB" (default price file in the library's price folder).
-- Table Mate: one row per resource; its ID is the MateID of the work tables.
CREATE TABLE Mate (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Code TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    Unit TEXT(50) COLLATE NOCASE,
    Kind TEXT(10) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE,
    OCode LONG,
    Waste DOUBLE,
    IsZ SMALLINT DEFAULT 0,
    -- VAT rate in percent; SLCoe followed by a work's "税率标准" is the rate under that standard.
    SLCoe DOUBLE,
    SLCoe2018 DOUBLE,
    SLCoe2019 DOUBLE
);
CREATE INDEX Mate_Code ON Mate (Code);
-- Class tree of the material catalogue: a tree table with the class whose prefix selects the
-- resources of a node (Mate.Class beginning with MateIndex.Class).
CREATE TABLE MateIndex (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentID LONG DEFAULT 0,
    OCode LONG DEFAULT 0,
    Name TEXT(255) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE
);
CREATE INDEX Mate_Class ON Mate (Class);
INSERT INTO qv_FieldProperty VALUES ('MateIndex', 'Name', 'Caption', '名称');
