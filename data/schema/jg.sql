-- User price file template "System/JG.mdb", built after keyinfo.sql and pricefile.sql: the same
-- Price table, read and written by the whole key MateID + MateKey + DEKey.
CREATE INDEX Price_Resource ON Price (MateID, MateKey, DEKey);
