-- "System/Other_GZF.mdb": the furniture purchase rates, read only. One row per kind of road or
-- bridge (Key GSGL, YJGL, EJGL, QTGL, YBDQ, JSDQ), region (DQ "A" or "B") and edition (Class,
-- the fee item's trait); Value is read as text.

CREATE TABLE Other_GZF (
    "Key" TEXT(50) COLLATE NOCASE,
    DQ TEXT(10) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE,
    "Value" TEXT(50) COLLATE NOCASE
);
