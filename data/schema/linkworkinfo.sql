-- Reference value database "系统配置文件" of the application folder: the reference values the
-- information sheet offers for each information code. Built after keyinfo.sql.
CREATE TABLE LinkWorkInfo (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    "Key" TEXT(50) COLLATE NOCASE,
    WithName TEXT(255) COLLATE NOCASE
);
CREATE INDEX LinkWorkInfo_Key ON LinkWorkInfo ("Key");
