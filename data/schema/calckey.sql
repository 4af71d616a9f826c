-- "System/CalcKey.mdb": the calculation keys of the installation. FYKey lists the fee keys a
-- formula may name: "$" Key "$", or Key itself when it begins with "@"; read in stored order.

CREATE TABLE FYKey (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    "Key" TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE
);
