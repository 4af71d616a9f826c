-- Parameter database "System/ParaFL.mdb" under the data folder: the aliases of fee-base
-- variables. Built after keyinfo.sql. Read only; the first row of a Name counts (rowid order).

-- A variable written "<" X ">" (without the alias mark "!") and the variable it stands for,
-- normally written "$" Y "$".
CREATE TABLE BaseLink (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT(50) COLLATE NOCASE,
    LinkName TEXT(255) COLLATE NOCASE
);
CREATE INDEX BaseLink_Name ON BaseLink (Name);
