-- Grid layout database "System/TableSetup.mdb", built after keyinfo.sql: one table per grid
-- layout, one row per grid column. TableStruct_Mate lays out the resource price grid.
--   Code      order of the columns; above 0 appends a column, 0 or less describes column 0
--   Name      header text (row 0)
--   ID        the column's data value, by which the control finds the column
--   Width     column width in twips
--   Align     cells of the column: 1 left, 2 centre, 3 right; other values keep the default
--   FixAlign  the header cell, same codes
--   Hide      the column starts hidden
CREATE TABLE TableStruct_Mate (
  Code     LONG,
  Name     TEXT(50) COLLATE NOCASE,
  ID       LONG,
  Width    LONG,
  Align    SMALLINT,
  FixAlign SMALLINT,
  Hide     YESNO
);
