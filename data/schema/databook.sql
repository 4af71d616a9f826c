-- Bill-item book, built after keyinfo.sql ("Key", "Name"). QDIndex is its class tree (a tree table
-- with the class code whose prefix selects the bill items of a node), DataBook its bill items.
CREATE TABLE QDIndex (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentID LONG DEFAULT 0,
    OCode LONG DEFAULT 0,
    Name TEXT(255) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE
);
-- Feature (item features), Content (work content) and Ruler (measurement rule) are its notes.
CREATE TABLE DataBook (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Code TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    Unit TEXT(50) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE,
    OCode LONG,
    Feature LONGTEXT COLLATE NOCASE,
    Content LONGTEXT COLLATE NOCASE,
    Ruler LONGTEXT COLLATE NOCASE
);
CREATE INDEX DataBook_Class ON DataBook (Class);
CREATE INDEX DataBook_Code ON DataBook (Code);
-- Linked quotas of the bill items whose codes begin with the two characters after "WithDE_": per
-- bill item (QDID) its entries in Code order, headings (Kind other than "DE") and quotas (DMID of
-- the quota library whose key is DEKey), Level 0 at the top. A book has one such table, of this
-- layout, for each code prefix it links quotas for; "WithDE_01" (building works) stands for them.
CREATE TABLE WithDE_01 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    QDID LONG,
    Code LONG,
    "Level" SMALLINT DEFAULT 0,
    Name TEXT(255) COLLATE NOCASE,
    Kind TEXT(20) COLLATE NOCASE,
    DMID LONG,
    DEKey TEXT(50) COLLATE NOCASE
);
CREATE INDEX WithDE_01_QDID ON WithDE_01 (QDID);
INSERT INTO qv_FieldProperty VALUES ('QDIndex', 'Name', 'Caption', '名称');
INSERT INTO qv_FieldProperty VALUES ('DataBook', 'Code', 'Caption', '清单编号');
INSERT INTO qv_FieldProperty VALUES ('DataBook', 'Name', 'Caption', '名称');
