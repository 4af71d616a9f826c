-- Work database: the cost components of the items, written by the host and summed by the fee
-- engine for fee-base variables. Built after keyinfo.sql and workdb.sql.

-- Key is a fee-base variable with its delimiters ("$RGF_SC$", "$CLF_DE_CS$", "<N>").
CREATE TABLE Items_Price (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ItemsID LONG,
    "Key" TEXT(50) COLLATE NOCASE,
    Price DOUBLE
);
-- Sums read components from the indexes alone: by key over a whole work, by item and key over
-- the items of a fee class or one item.
CREATE INDEX Items_Price_Key ON Items_Price ("Key", ItemsID, Price);
CREATE INDEX Items_Price_Item ON Items_Price (ItemsID, "Key", Price);

-- The items of a fee class, for the sums over a fee class and the fee classes of a work.
CREATE INDEX Items_FeeClass ON Items (QFClass, WorkID, ProjectKind);
