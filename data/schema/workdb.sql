-- Work database: the tables the price writers and work readers touch.
-- Built after keyinfo.sql; the host creates the rows of Items, Mate_Analyz, WorkStruct, DEIndex,
-- MateInfo and Mate, the controls write MatePrice and the analysis state.

CREATE TABLE Items (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    ParentID LONG DEFAULT 0,
    "Level" SMALLINT,
    OCode LONG,
    TableClass TEXT(50) COLLATE NOCASE,
    ProjectKind TEXT(50) COLLATE NOCASE,
    Code TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    Unit TEXT(50) COLLATE NOCASE,
    Num DOUBLE,
    DJ DOUBLE,
    HJ DOUBLE,
    ZHDJ DOUBLE,
    ZHHJ DOUBLE,
    QFClass TEXT(50) COLLATE NOCASE,
    FLClass TEXT(50) COLLATE NOCASE,
    DEKey TEXT(50) COLLATE NOCASE,
    AnalyzState TEXT(255) COLLATE NOCASE,
    SLCoe DOUBLE,
    NoSJPrice DOUBLE,
    -- 10 is added while the price is provisional: compared as a number, never as text.
    CaleKind SMALLINT,
    Trait LONGTEXT COLLATE NOCASE,
    -- A bill item ("DataBook") above 0 here lists its own analysis instead of its subtree's.
    LinkItemsID LONG DEFAULT 0
);
CREATE INDEX Items_Work ON Items (WorkID, ParentID);
-- The fee classes of a work, listed at every load of the fee table, from the index alone.
CREATE INDEX Items_WorkFeeClass ON Items (WorkID, QFClass);

-- One row per resource and analysed node; NodeID 0 is the work-level row with the flags.
CREATE TABLE Mate_Analyz (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    NodeID LONG DEFAULT 0,
    MateID LONG,
    MateKey TEXT(50) COLLATE NOCASE,
    DEKey TEXT(50) COLLATE NOCASE,
    MateKind TEXT(10) COLLATE NOCASE,
    Number DOUBLE,
    OCode LONG,
    RealNum DOUBLE,
    JG SMALLINT DEFAULT 0,
    SH SMALLINT DEFAULT 0,
    IsZ SMALLINT DEFAULT 0,
    "NoT" SMALLINT DEFAULT 0,
    ZG SMALLINT DEFAULT 0,
    Num_JG DOUBLE,
    Num_SH DOUBLE
);
-- MateID first: the invalidation looks the nodes of a resource up without the WorkID.
CREATE INDEX Mate_Analyz_Resource ON Mate_Analyz (MateID, MateKey, DEKey, WorkID, NodeID);
CREATE INDEX Mate_Analyz_Node ON Mate_Analyz (NodeID);

CREATE TABLE WorkStruct (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Kind TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    OCode LONG,
    WithDEKey TEXT(50) COLLATE NOCASE,
    DefaultQFClass TEXT(50) COLLATE NOCASE,
    TotalPrice DOUBLE
);

-- Price columns of each quota library of a work: three "|"-separated lists of equal length.
CREATE TABLE DEIndex (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    DEKey TEXT(50) COLLATE NOCASE,
    WithPriceCount SMALLINT,
    WithPriceTitle LONGTEXT COLLATE NOCASE,
    WithPriceName LONGTEXT COLLATE NOCASE,
    WithPriceKey LONGTEXT COLLATE NOCASE
);
CREATE INDEX DEIndex_Work ON DEIndex (WorkID, DEKey);

-- One row per WorkID, MateID, MateKey, DEKey and PriceKey ("SC", "JS", "DE", "DQ").
CREATE TABLE MatePrice (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    MateID LONG,
    MateKey TEXT(50) COLLATE NOCASE,
    DEKey TEXT(50) COLLATE NOCASE,
    PriceKey TEXT(10) COLLATE NOCASE,
    Price DOUBLE,
    HaveSJPrice DOUBLE,
    NoSJPrice DOUBLE,
    SLCoe DOUBLE,
    TranKind SMALLINT
);
CREATE INDEX MatePrice_Resource ON MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey);

CREATE TABLE MateInfo (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkID SMALLINT,
    MateID LONG,
    MateKey TEXT(50) COLLATE NOCASE,
    DEKey TEXT(50) COLLATE NOCASE,
    Price_SC DOUBLE,
    Price_DE DOUBLE,
    Price_DQ DOUBLE
);
CREATE INDEX MateInfo_Resource ON MateInfo (WorkID, MateID, MateKey, DEKey);

-- Resources defined in the work: MateID -n of the work tables is the row with ID n.
CREATE TABLE Mate (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Code TEXT(50) COLLATE NOCASE,
    Name TEXT(255) COLLATE NOCASE,
    Unit TEXT(50) COLLATE NOCASE,
    Kind TEXT(10) COLLATE NOCASE,
    Class TEXT(50) COLLATE NOCASE,
    OCode LONG,
    Waste DOUBLE,
    IsZ SMALLINT DEFAULT 0,
    SLCoe DOUBLE
);
