-- Fee file (".KXFY" below "费用文件/" of the data folder): a ready-made fee list, the rate
-- standard it goes with and its description. Built on its own: its KeyInfo has the Key/Value
-- layout, not the Code/WithCode layout of keyinfo.sql. Rows are read in Code order.
CREATE TABLE FY (
    Code SMALLINT,
    "Level" SMALLINT,
    "Key" TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    FL TEXT(50) COLLATE NOCASE,
    SM LONGTEXT COLLATE NOCASE,
    Wffs LONGTEXT COLLATE NOCASE,
    CalcKey TEXT(50) COLLATE NOCASE
);

-- "FileName": the rate standard (".KXFL" in "System/" of the data folder) of the fee list.
CREATE TABLE KeyInfo (
    "Key" TEXT(255) COLLATE NOCASE,
    "Value" TEXT(255) COLLATE NOCASE
);

-- One record: the description the fee-file explorer shows, as plain text.
CREATE TABLE SM (
    SM LONGTEXT COLLATE NOCASE
);
