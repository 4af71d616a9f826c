-- Information template database: the template rows of the information sheet (table of the same
-- name as the work's information table, "WorkInfo" by default) and the allowed values of each
-- information code. Built after keyinfo.sql.

-- Class "XM" holds the rows of a work of kind "项目"; other classes are chosen by the host.
CREATE TABLE WorkInfo (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Class TEXT(50) COLLATE NOCASE,
    Code TEXT(50) COLLATE NOCASE,
    Title TEXT(255) COLLATE NOCASE,
    "Text" LONGTEXT COLLATE NOCASE,
    Kind TEXT(50) COLLATE NOCASE,
    OCode LONG
);
CREATE INDEX WorkInfo_Class ON WorkInfo (Class, OCode);

-- Allowed values of an information code in table order; the first is the code's default, and
-- "*Date" stands for today's date. Names beginning with "*" are markers, never offered.
CREATE TABLE WithItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentCode TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE
);
CREATE INDEX WithItem_Code ON WithItem (ParentCode);
