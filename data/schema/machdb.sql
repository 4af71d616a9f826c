-- Default machine database (".YLF" in the data folder's "养路费车船税标准/"), built after
-- keyinfo.sql: further components of machines, each MateID a Mate row of the material library
-- that names the file, with its amount per machine shift.
CREATE TABLE MS (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MixMateID LONG,
    MateID LONG,
    Number DOUBLE
);
CREATE INDEX MS_Mix ON MS (MixMateID);
