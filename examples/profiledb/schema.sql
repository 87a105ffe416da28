-- Profile database of the example installation (SQLite; read through ODBC).
--
-- Tables and columns are those the module reads. The original database was a
-- Microsoft Access file; the column types map to SQLite like this:
--   Text (at most 255 characters)   -> TEXT
--   Long Integer (32 bit)           -> INTEGER
--   Yes/No                          -> INTEGER, -1 = yes, 0 = no (any non-zero reads as yes)
--   Double                          -> REAL
--   OLE object / binary (<= 65520)  -> BLOB
--
-- FixPos: the fix position 0..8 (4 is not used; 5..8 are 0..3 mirrored), or -1
-- for a row that is valid for every fix position of the article.
--
-- The module only reads these tables.

-- Profile series (not read by the module's loaders).
CREATE TABLE Series (
    Series          INTEGER PRIMARY KEY,
    Description     TEXT
);

-- Main fix position of every article, per machine type ("Profile" + suffix;
-- this machine reads suffix YRK).
CREATE TABLE ProfileYRK (
    ArticleNr       TEXT NOT NULL PRIMARY KEY,
    MainFixPos      INTEGER
);

-- Values common to all machine types, per article and fix position.
CREATE TABLE ProfileFixPos (
    ArticleNr       TEXT NOT NULL,
    FixPos          INTEGER NOT NULL,
    Description     TEXT,
    Series          INTEGER,
    DxfMirror       INTEGER,            -- Yes/No: the drawing is mirrored
    DxfRotation     INTEGER,            -- 0, 90, 180, 270 degrees; -1 not set
    DxfWidth        REAL,               -- extent in Y (mm)
    DxfHeight       REAL,               -- extent in Z (mm)
    FallDirection   INTEGER,
    CollisionMinY   REAL,
    CollisionMaxY   REAL,
    CollisionMinZ   REAL,
    CollisionMaxZ   REAL,
    WorkingMinY     REAL,
    WorkingMaxY     REAL,
    WorkingMinZ     REAL,
    WorkingMaxZ     REAL,
    PRIMARY KEY (ArticleNr, FixPos)
);

-- Values of this machine type (YRK layout), per article and fix position.
CREATE TABLE ProfileFixPosYRK (
    ArticleNr                   TEXT NOT NULL,
    FixPos                      INTEGER NOT NULL,
    Version                     REAL,
    SaveMachineDependent        INTEGER,    -- Yes/No
    CollisionMinY               REAL,
    CollisionMaxY               REAL,
    CollisionMinZ               REAL,
    CollisionMaxZ               REAL,
    WorkingMinY                 REAL,
    WorkingMaxY                 REAL,
    WorkingMinZ                 REAL,
    WorkingMaxZ                 REAL,
    MultiOccupancyEnable        INTEGER,
    FeedMotionFactor            REAL,
    MinClampDistance            REAL,
    MaxClampDistance            REAL,
    MaxProfileJut               REAL,
    MaxWorkingJut               REAL,
    Profil_ZeroPointY           REAL,
    Profil_ZeroPointZ           REAL,
    LayOn_ZeroPointY            REAL,
    LayOn_ZeroPointZ            REAL,
    LayOn_Article               TEXT,
    LayOn_FixPos                INTEGER,
    LayOn_Color                 INTEGER,
    VerticalClampDown           INTEGER,    -- Yes/No
    LayOn_As_ProfileExtension   INTEGER,    -- Yes/No
    ContactSensorOffsetY        REAL,
    ContactSensorOffsetZ        REAL,
    Disabled                    INTEGER,
    PRIMARY KEY (ArticleNr, FixPos)
);

-- Cross-section polygons in the neutral orientation (y across, z up, mm).
-- Polygon_Index 0 is the envelope, the others are contours; Polygon_Winding
-- 1 = outer contour, 2 = inner contour. Polygon holds the point list: the
-- number of points as a 16-bit little-endian count (0xFFFF and a 32-bit count
-- from 65535 points on), then x, y, z of every point as little-endian 8-byte
-- doubles. Polygon_Length is the length of Polygon in bytes (not read).
CREATE TABLE ContourPolygons (
    ArticleNr       TEXT NOT NULL,
    FixPos          INTEGER NOT NULL,
    Polygon_Index   INTEGER NOT NULL,
    Polygon_Winding INTEGER,
    Polygon_Length  INTEGER,
    Polygon         BLOB,
    PRIMARY KEY (ArticleNr, FixPos, Polygon_Index)
);

-- Polygons of profiles whose lay-on counts as part of the profile
-- ("ContourPolygons" + suffix); read when the lay-on is an extension.
CREATE TABLE ContourPolygonsYRK (
    ArticleNr       TEXT NOT NULL,
    FixPos          INTEGER NOT NULL,
    Polygon_Index   INTEGER NOT NULL,
    Polygon_Winding INTEGER,
    Polygon_Length  INTEGER,
    Polygon         BLOB,
    PRIMARY KEY (ArticleNr, FixPos, Polygon_Index)
);
