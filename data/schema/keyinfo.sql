-- KeyInfo: the key/value settings table every database of the system carries.
-- Code is the key of a setting, WithCode its value (always read as text). One row per code is
-- the rule, not enforced: of duplicate codes the first row returned wins.
CREATE TABLE KeyInfo (
  Code     TEXT(255) COLLATE NOCASE,
  WithCode TEXT(255) COLLATE NOCASE
);
