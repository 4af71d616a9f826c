-- Price file (".KXJG"), built after keyinfo.sql. KeyInfo codes: "Key" (the MateKey of the
-- material library it prices), "Name", "ShortName", "UserName", "Man", "Date", "Direction", "CanQF".
-- A library price file is read by MateID alone.
CREATE TABLE Price (
    MateID LONG,
    MateKey TEXT(50) COLLATE NOCASE,
    DEKey TEXT(50) COLLATE NOCASE,
    Price DOUBLE
);
CREATE INDEX Price_MateID ON Price (MateID);
-- Prices of quotas (the catalogue's quota price column): CorePrice of the quota DMID.
CREATE TABLE DMPrice (
    DMID LONG,
    CorePrice DOUBLE
);
CREATE INDEX DMPrice_DMID ON DMPrice (DMID);
