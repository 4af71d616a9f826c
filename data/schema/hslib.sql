-- Conversion library (".KXHS" in the "换算库/" folder of the quota libraries), built after
-- keyinfo.sql. HS holds the conversion rules of the quotas of one or more quota libraries: per
-- quota (DMID of the library whose key is DEKey) its rules in Code order. Kind 0 rules are the
-- ones offered; HSName may carry "<PN>" and a parameter part after the shown text.
CREATE TABLE HS (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DMID LONG,
    DEKey TEXT(50) COLLATE NOCASE,
    Code LONG,
    Kind SMALLINT DEFAULT 0,
    HSName TEXT(255) COLLATE NOCASE,
    SM LONGTEXT COLLATE NOCASE,
    HSInfo LONGTEXT COLLATE NOCASE
);
CREATE INDEX HS_DMID ON HS (DMID, DEKey);
