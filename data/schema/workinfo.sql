-- Work database: the project information rows of each work (the information sheet's table,
-- named "WorkInfo" by default). Built after keyinfo.sql and workdb.sql.

CREATE TABLE WorkInfo (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    Code TEXT(50) COLLATE NOCASE,
    Title TEXT(255) COLLATE NOCASE,
    "Text" LONGTEXT COLLATE NOCASE,
    Kind TEXT(50) COLLATE NOCASE,
    OCode LONG
);
CREATE INDEX WorkInfo_Work ON WorkInfo (WorkID, Code);
