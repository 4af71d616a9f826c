-- "System/CalcKey.mdb" under the data folder, built after keyinfo.sql: the resources that make up
-- machine shift costs, listed per material library (MateKey) for the machine price dialog, in
-- stored order.
CREATE TABLE MachIndex (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MateKey TEXT(50) COLLATE NOCASE,
    MateID LONG
);
