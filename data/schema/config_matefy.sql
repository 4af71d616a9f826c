-- "System/Config.mdb", the resource grid's table: the default fee file of a material's unit-price
-- sheet. WithFileName names a ".KXFY" file below the data folder's "费用文件/" (folders joined
-- with "\" or "/").
CREATE TABLE MateFY (
    MateID LONG,
    MateKey TEXT(50) COLLATE NOCASE,
    WithFileName TEXT(255) COLLATE NOCASE
);
