-- Index databases ("MatePriceIndex.mdb", "MateIndex.mdb", "DEIndex.mdb") and their empty templates
-- in "System/", built after keyinfo.sql. Table "Index" is a tree table; a row with an empty
-- WithFileName is a folder, any other row names a file of the index's own folder.
-- CreatDate, ModifyDate and SM come filled only in indexes published by the update server.
CREATE TABLE "Index" (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentID LONG DEFAULT 0,
    OCode LONG,
    Name TEXT(255) COLLATE NOCASE,
    WithFileName TEXT(255) COLLATE NOCASE,
    CreatDate DATETIME,
    ModifyDate DATETIME,
    SM LONGTEXT COLLATE NOCASE
);
