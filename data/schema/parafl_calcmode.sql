-- "System/ParaFL.mdb", the tables of the calculation-mode panel: the rate choices of a formula
-- parameter ("{费率}") or of a rate key, and the note of a parameter that has no choices.
-- Names are written with their braces, as formulas write them.

CREATE TABLE FL (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT(255) COLLATE NOCASE,
    FL TEXT(50) COLLATE NOCASE,
    SM LONGTEXT COLLATE NOCASE,
    OCode LONG
);
CREATE INDEX FL_Name ON FL (Name, OCode);

CREATE TABLE FL_SM (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT(255) COLLATE NOCASE,
    SM LONGTEXT COLLATE NOCASE
);
