-- Rate standard (".KXFL" in "System/" under the data folder): read-only rate definitions.
-- Built after keyinfo.sql. Rows are read in stored order (rowid), which decides the mark rule.

-- One row per rate key written in a fee row's rate ("FL_..." or "XS_...").
CREATE TABLE FY_FL (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    "Key" TEXT(50) COLLATE NOCASE
);
CREATE INDEX FY_FL_Key ON FY_FL ("Key");

-- Candidate values of a rate: Ruler is "MarkKey=Value,..." for the mark rule, or a point or
-- range for interpolation; Class is the project class ("" for none).
CREATE TABLE FY_FL_Value (
    FLID LONG,
    Class TEXT(50) COLLATE NOCASE,
    Ruler TEXT(255) COLLATE NOCASE,
    "Value" TEXT(50) COLLATE NOCASE
);
CREATE INDEX FY_FL_Value_FLID ON FY_FL_Value (FLID);

-- The marks that choose among the values of a rate.
CREATE TABLE FY_FL_WithMark (
    FLID LONG,
    WithMarkKey TEXT(50) COLLATE NOCASE
);

-- Mark definitions: the label of the choice box and the allowed values separated by "|".
CREATE TABLE FY_Mark (
    "Key" TEXT(50) COLLATE NOCASE,
    ShortName TEXT(50) COLLATE NOCASE,
    WithItem TEXT(255) COLLATE NOCASE
);

-- Optional choice list of a rate, in OCode order.
CREATE TABLE FL_List (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    FLID LONG,
    OCode LONG,
    ListText TEXT(255) COLLATE NOCASE
);

-- Default coefficients per project class; Key "More" holds the open-end coefficient.
CREATE TABLE PatCoe (
    Class TEXT(50) COLLATE NOCASE,
    "Key" TEXT(50) COLLATE NOCASE,
    Coe DOUBLE
);
