#pragma once
// IProfilDatenbankZugriff: what the profile-data classes need of the profile
// database: the load of a profile's fix-position data and of its polygons.
// The database facade (CProfilDB) stands behind it; the host opens it and
// installs it for the module. Loads from the database go only through this
// interface, so the profile data need nothing else of the database layer.
//
// "flags" selects the databases: 1 = both, 2 = primary only, 4 = secondary only.

#include <string>

class CContourPolygons;
class CProfilDaten;

class IProfilDatenbankZugriff {
public:
    virtual ~IProfilDatenbankZugriff() = default;
    // 2 = loaded, 1 = not loaded.
    [[nodiscard]] virtual int LoadProfile(const std::string& article, int fixPos, CProfilDaten& profile, int flags) = 0;
    // 0 = loaded, 1 = failed.
    [[nodiscard]] virtual int LoadPolygons(const std::string& article, int fixPos, CContourPolygons& contours,
                                           bool withSuffix, int flags) = 0;
    // A profile's whole load: LoadProfile, then LoadPolygons into its contours
    // (with the suffix when the loaded profile is a layout extension), each
    // query run once. Answers LoadProfile's value; polygons gets
    // LoadPolygons'. This default runs the two; a database whose LoadProfile
    // reads the polygons itself skips them there.
    virtual int LoadProfileAndPolygons(const std::string& article, int fixPos, CProfilDaten& profile, int flags,
                                       int& polygons);
};

// The module's profile database (not owned; null: none). The host sets it
// after it opened the database and clears it before it closes it.
void SetProfilDatenbankZugriff(IProfilDatenbankZugriff* zugriff);
IProfilDatenbankZugriff* GetProfilDatenbankZugriff();

// Loads the profile and its polygons (both databases) under the profile's
// key: the article and fix position of its name, those of its common data
// where they are set. Answers 0 when the profile was loaded, else 1 (also
// without a database); polygons gets 0 when they were loaded, else 1.
int LoadProfileUnderItsKey(CProfilDaten& profile, int& polygons);
