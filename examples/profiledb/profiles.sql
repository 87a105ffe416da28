-- Example profiles of the profile database. Written by make-profiles-sql.py;
-- edit the definitions there and run it again.

INSERT INTO Series (Series, Description) VALUES (70, 'System 70');

-- 101070: Blendrahmen 70 mm
INSERT INTO ProfileYRK (ArticleNr, MainFixPos) VALUES ('101070', 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('101070', 0, 'Blendrahmen 70 mm', 70, 0, 0, 70.0, 64.0, 3, 0.0, 70.0, 0.0, 64.0, 0.0, 70.0, 0.0, 64.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('101070', 0, 12.0, 0, 0.0, 70.0, 0.0, 64.0, 0.0, 70.0, 0.0, 64.0, 1, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, -1, 0, -30.0, 0.0, 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('101070', 1, 'Blendrahmen 70 mm', 70, 0, 90, 64.0, 70.0, 3, 0.0, 64.0, 0.0, 70.0, 0.0, 64.0, 0.0, 70.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('101070', 1, 12.0, 0, 0.0, 64.0, 0.0, 70.0, 0.0, 64.0, 0.0, 70.0, 1, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, -1, 0, -30.0, 0.0, 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('101070', 2, 'Blendrahmen 70 mm', 70, 0, 180, 70.0, 64.0, 3, 0.0, 70.0, 0.0, 64.0, 0.0, 70.0, 0.0, 64.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('101070', 2, 12.0, 0, 0.0, 70.0, 0.0, 64.0, 0.0, 70.0, 0.0, 64.0, 1, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, -1, 0, -30.0, 0.0, 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('101070', 5, 'Blendrahmen 70 mm', 70, -1, 0, 70.0, 64.0, 3, 0.0, 70.0, 0.0, 64.0, 0.0, 70.0, 0.0, 64.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('101070', 5, 12.0, 0, 0.0, 70.0, 0.0, 64.0, 0.0, 70.0, 0.0, 64.0, 1, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, -1, 0, -30.0, 0.0, 0);
-- polygon 0 (envelope): (0 0) (0 61) (0.88 63.12) (3 64) (22 64) (22 20) (58 20) (58 48) (70 48) (70 0) (0 0)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('101070', -1, 0, 1, 266, X'0B00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000804E400000000000000000295C8FC2F528EC3F8FC2F5285C8F4F4000000000000000000000000000000840000000000000504000000000000000000000000000003640000000000000504000000000000000000000000000003640000000000000344000000000000000000000000000004D40000000000000344000000000000000000000000000004D400000000000004840000000000000000000000000008051400000000000004840000000000000000000000000008051400000000000000000000000000000000000000000000000000000000000000000');
-- polygon 1 (outer): (0 0) (0 61) (0.88 63.12) (3 64) (22 64) (22 20) (58 20) (58 48) (70 48) (70 0) (0 0)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('101070', -1, 1, 1, 266, X'0B00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000804E400000000000000000295C8FC2F528EC3F8FC2F5285C8F4F4000000000000000000000000000000840000000000000504000000000000000000000000000003640000000000000504000000000000000000000000000003640000000000000344000000000000000000000000000004D40000000000000344000000000000000000000000000004D400000000000004840000000000000000000000000008051400000000000004840000000000000000000000000008051400000000000000000000000000000000000000000000000000000000000000000');
-- polygon 2 (inner): (4 4) (30 4) (30 16) (4 16) (4 4)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('101070', -1, 2, 2, 122, X'050000000000000000000000000000001040000000000000104000000000000000000000000000003E40000000000000104000000000000000000000000000003E400000000000003040000000000000000000000000000010400000000000003040000000000000000000000000000010400000000000001040');
-- polygon 3 (inner): (34 4) (66 4) (66 16) (34 16) (34 4)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('101070', -1, 3, 2, 122, X'0500000000000000000000000000000041400000000000001040000000000000000000000000008050400000000000001040000000000000000000000000008050400000000000003040000000000000000000000000000041400000000000003040000000000000000000000000000041400000000000001040');
-- polygon 4 (inner): (4 24) (18 24) (18 60) (4 60) (4 24)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('101070', -1, 4, 2, 122, X'0500000000000000000000000000000010400000000000003840000000000000000000000000000032400000000000003840000000000000000000000000000032400000000000004E40000000000000000000000000000010400000000000004E40000000000000000000000000000010400000000000003840');
-- polygon 5 (inner): (61 24) (67 24) (67 44) (61 44) (61 24)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('101070', -1, 5, 2, 122, X'050000000000000000000000000000804E40000000000000384000000000000000000000000000C05040000000000000384000000000000000000000000000C05040000000000000464000000000000000000000000000804E40000000000000464000000000000000000000000000804E400000000000003840');

-- 201078: Flügel 78 mm
INSERT INTO ProfileYRK (ArticleNr, MainFixPos) VALUES ('201078', 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('201078', 0, 'Flügel 78 mm', 70, 0, 0, 78.0, 77.0, 3, 0.0, 78.0, 0.0, 77.0, 0.0, 78.0, 0.0, 77.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('201078', 0, 12.0, 0, 0.0, 78.0, 0.0, 77.0, 0.0, 78.0, 0.0, 77.0, 0, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, 0, 0, -30.0, 0.0, 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('201078', 2, 'Flügel 78 mm', 70, 0, 180, 78.0, 77.0, 3, 0.0, 78.0, 0.0, 77.0, 0.0, 78.0, 0.0, 77.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('201078', 2, 12.0, 0, 0.0, 78.0, 0.0, 77.0, 0.0, 78.0, 0.0, 77.0, 0, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, 0, 0, -30.0, 0.0, 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('201078', 3, 'Flügel 78 mm', 70, 0, 270, 77.0, 78.0, 3, 0.0, 77.0, 0.0, 78.0, 0.0, 77.0, 0.0, 78.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('201078', 3, 12.0, 0, 0.0, 77.0, 0.0, 78.0, 0.0, 77.0, 0.0, 78.0, 0, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, 0, 0, -30.0, 0.0, 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('201078', 7, 'Flügel 78 mm', 70, -1, 180, 78.0, 77.0, 3, 0.0, 78.0, 0.0, 77.0, 0.0, 78.0, 0.0, 77.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('201078', 7, 12.0, 0, 0.0, 78.0, 0.0, 77.0, 0.0, 78.0, 0.0, 77.0, 0, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, 0, 0, -30.0, 0.0, 0);
-- polygon 0 (envelope): (0 0) (0 20) (8 20) (8 30) (52 30) (52 77) (60 77) (60 58) (78 58) (78 0) (0 0)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('201078', -1, 0, 1, 266, X'0B00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000003440000000000000000000000000000020400000000000003440000000000000000000000000000020400000000000003E4000000000000000000000000000004A400000000000003E4000000000000000000000000000004A40000000000040534000000000000000000000000000004E40000000000040534000000000000000000000000000004E400000000000004D40000000000000000000000000008053400000000000004D40000000000000000000000000008053400000000000000000000000000000000000000000000000000000000000000000');
-- polygon 1 (outer): (0 0) (0 20) (8 20) (8 30) (52 30) (52 77) (60 77) (60 58) (78 58) (78 0) (0 0)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('201078', -1, 1, 1, 266, X'0B00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000003440000000000000000000000000000020400000000000003440000000000000000000000000000020400000000000003E4000000000000000000000000000004A400000000000003E4000000000000000000000000000004A40000000000040534000000000000000000000000000004E40000000000040534000000000000000000000000000004E400000000000004D40000000000000000000000000008053400000000000004D40000000000000000000000000008053400000000000000000000000000000000000000000000000000000000000000000');
-- polygon 2 (inner): (4 4) (36 4) (36 16) (4 16) (4 4)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('201078', -1, 2, 2, 122, X'0500000000000000000000000000000010400000000000001040000000000000000000000000000042400000000000001040000000000000000000000000000042400000000000003040000000000000000000000000000010400000000000003040000000000000000000000000000010400000000000001040');
-- polygon 3 (inner): (40 4) (74 4) (74 16) (40 16) (40 4)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('201078', -1, 3, 2, 122, X'0500000000000000000000000000000044400000000000001040000000000000000000000000008052400000000000001040000000000000000000000000008052400000000000003040000000000000000000000000000044400000000000003040000000000000000000000000000044400000000000001040');
-- polygon 4 (inner): (56 20) (74 20) (74 54) (56 54) (56 20)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('201078', -1, 4, 2, 122, X'050000000000000000000000000000004C400000000000003440000000000000000000000000008052400000000000003440000000000000000000000000008052400000000000004B4000000000000000000000000000004C400000000000004B4000000000000000000000000000004C400000000000003440');

-- 301080: Pfosten 80 mm
INSERT INTO ProfileYRK (ArticleNr, MainFixPos) VALUES ('301080', 0);
INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation, DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)
    VALUES ('301080', -1, 'Pfosten 80 mm', 70, 0, 0, 80.0, 60.0, 3, 0.0, 80.0, 0.0, 60.0, 0.0, 80.0, 0.0, 60.0);
INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ, WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ, MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut, MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ, LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension, ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)
    VALUES ('301080', -1, 12.0, 0, 0.0, 80.0, 0.0, 60.0, 0.0, 80.0, 0.0, 60.0, 0, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0, '0', 0, 0, -1, 0, -30.0, 0.0, 0);
-- polygon 0 (envelope): (0 0) (0 60) (16 60) (16 20) (64 20) (64 60) (80 60) (80 0) (0 0)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('301080', -1, 0, 1, 218, X'0900000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000004E40000000000000000000000000000030400000000000004E40000000000000000000000000000030400000000000003440000000000000000000000000000050400000000000003440000000000000000000000000000050400000000000004E40000000000000000000000000000054400000000000004E40000000000000000000000000000054400000000000000000000000000000000000000000000000000000000000000000');
-- polygon 1 (outer): (0 0) (0 60) (16 60) (16 20) (64 20) (64 60) (80 60) (80 0) (0 0)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('301080', -1, 1, 1, 218, X'0900000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000004E40000000000000000000000000000030400000000000004E40000000000000000000000000000030400000000000003440000000000000000000000000000050400000000000003440000000000000000000000000000050400000000000004E40000000000000000000000000000054400000000000004E40000000000000000000000000000054400000000000000000000000000000000000000000000000000000000000000000');
-- polygon 2 (inner): (4 4) (76 4) (76 16) (4 16) (4 4)
INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length, Polygon)
    VALUES ('301080', -1, 2, 2, 122, X'0500000000000000000000000000000010400000000000001040000000000000000000000000000053400000000000001040000000000000000000000000000053400000000000003040000000000000000000000000000010400000000000003040000000000000000000000000000010400000000000001040');

