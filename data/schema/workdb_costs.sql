-- Work database: the cost components of the items, written by the host and summed by the fee
-- engine for fee-base variables. Built after keyinfo.sql and workdb.sql.

-- Key is a fee-base variable with its delimiters ("$RGF_SC$", "$CLF_DE_CS$", "<N>").
CREATE TABLE Items_Price (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ItemsID LONG,
    "Key" TEXT(50) COLLATE NOCASE,
    Price DOUBLE
);
-- Sums look components up by key and read them from the index alone.
CREATE INDEX Items_Price_Key ON Items_Price ("Key", ItemsID, Price);
CREATE INDEX Items_Price_Item ON Items_Price (ItemsID);
