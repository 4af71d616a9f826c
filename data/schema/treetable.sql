-- Tree tables as QvTree shows them: one record per node, ParentID 0 or less for a top-level record,
-- siblings ordered by OCode. "Tree" carries the optional NodeState and State columns and columns of
-- the host's own; "PlainTree" only the four the control needs.
CREATE TABLE Tree (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentID LONG DEFAULT 0,
    OCode LONG DEFAULT 0,
    Name TEXT(255) COLLATE NOCASE,
    NodeState TEXT(50) COLLATE NOCASE,
    State LONG DEFAULT 0,
    Class TEXT(50) COLLATE NOCASE,
    Price DOUBLE,
    SM LONGTEXT COLLATE NOCASE
);
CREATE TABLE PlainTree (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentID LONG DEFAULT 0,
    OCode LONG DEFAULT 0,
    Name TEXT(255) COLLATE NOCASE
);
INSERT INTO qv_FieldProperty VALUES ('Tree', 'Name', 'Caption', '名称');
INSERT INTO qv_FieldProperty VALUES ('Tree', 'NodeState', 'Caption', '节点状态');
INSERT INTO qv_FieldProperty VALUES ('Tree', 'State', 'Caption', '状态');
INSERT INTO qv_FieldProperty VALUES ('Tree', 'Price', 'Caption', '单价');
INSERT INTO qv_FieldProperty VALUES ('PlainTree', 'Name', 'Caption', '名称');
