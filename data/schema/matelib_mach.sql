-- Material library (".KXCJ"): the standard compositions of its mixes and machines and the
-- replacement methods of mix members. Built after keyinfo.sql and matelib.sql. KeyInfo codes:
-- "DefaultMachMDB" (the library's default machine database in the data folder's
-- "养路费车船税标准/"), "WorkDay" (working days a year of the labour factor of a machine shift).

-- Standard composition: one row per component (MateID, a Mate row of the library) of the mix or
-- machine MixMateID, with its amount per unit of the mix or per machine shift.
CREATE TABLE MS (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MixMateID LONG,
    MateID LONG,
    Number DOUBLE
);
CREATE INDEX MS_Mix ON MS (MixMateID);
-- The same under the tax method "一般增值税".
CREATE TABLE MS_NS (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MixMateID LONG,
    MateID LONG,
    Number DOUBLE
);
CREATE INDEX MS_NS_Mix ON MS_NS (MixMateID);

-- Replacement methods of mix members: four coefficients and a replacement list TID of
-- "from/to" MateID pairs separated by ",".
CREATE TABLE TMS (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT(255) COLLATE NOCASE,
    Coe1 DOUBLE,
    Coe2 DOUBLE,
    Coe3 DOUBLE,
    Coe4 DOUBLE,
    TID LONGTEXT COLLATE NOCASE
);
-- The coefficients' columns: Key "Coe1" to "Coe4", the column title, and the members
-- (MateIDs separated by ",") a coefficient scales.
CREATE TABLE TMS_Items (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    "Key" TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    WithID LONGTEXT COLLATE NOCASE
);
