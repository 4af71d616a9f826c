-- WithData: whole files carried inside a material library, one row per file.
-- Name is the bare file name (no folder); WithData the file's bytes, stored as they are.
CREATE TABLE WithData (
  Name     TEXT(255) COLLATE NOCASE,
  WithData LONGBLOB
);
