-- Quota library (".KXDE"), built from keyinfo.sql followed by this file. The foundation reads only
-- its KeyInfo: "Key" (the DEKey) and "WithMateKey" (the MateKey of its material library). The
-- catalogue's quota tables are declared below as they join.

-- Class tree of the quota catalogue: a tree table (ID, ParentID, OCode, Name) with the class code
-- whose prefix selects the quotas of a node.
CREATE TABLE DMIndex (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentID LONG DEFAULT 0,
    OCode LONG DEFAULT 0,
    Name TEXT(255) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE
);
-- Quotas: DECode as shown, Code1 to Code4 the sort keys of its parts, WorkInfo the work content,
-- DESM the quota's notes.
CREATE TABLE DM (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DECode TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    Unit TEXT(50) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE,
    Code1 LONG,
    Code2 LONG,
    Code3 LONG,
    Code4 LONG,
    WorkInfo LONGTEXT COLLATE NOCASE,
    DESM LONGTEXT COLLATE NOCASE
);
CREATE INDEX DM_Class ON DM (Class);
CREATE INDEX DM_DECode ON DM (DECode);
-- Errata: one row per correction of a quota (DMID is its DM.ID).
CREATE TABLE EditRecord (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DMID LONG,
    EditDate DATETIME,
    SM LONGTEXT COLLATE NOCASE
);
CREATE INDEX EditRecord_DMID ON EditRecord (DMID);
INSERT INTO qv_FieldProperty VALUES ('DMIndex', 'Name', 'Caption', '名称');
INSERT INTO qv_FieldProperty VALUES ('DM', 'DECode', 'Caption', '定额号');
INSERT INTO qv_FieldProperty VALUES ('DM', 'Name', 'Caption', '名称');
INSERT INTO qv_FieldProperty VALUES ('DM', 'Unit', 'Caption', '单位');
