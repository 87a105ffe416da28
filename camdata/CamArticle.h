#pragma once
// The records of a bar's article and its surfaces (no formulas).

#include <map>
#include <string>

#include "platform/Object.h"

class CCamSurface : public CObject {
public:
    std::string CoatingID;
    std::string Coating;
    std::string ColourID;
    std::string Colour;

    CCamSurface() = default;
    CCamSurface(const CCamSurface& s) : CObject() { *this = s; }
    CCamSurface& operator=(const CCamSurface& s)
    {
        CoatingID = s.CoatingID;
        Coating = s.Coating;
        ColourID = s.ColourID;
        Colour = s.Colour;
        return *this;
    }
    bool operator==(const CCamSurface& s) const
    {
        return CoatingID == s.CoatingID && Coating == s.Coating && ColourID == s.ColourID && Colour == s.Colour;
    }
};

// Surfaces by name; a bar's article has "Inside" and "Outside".
class CCamSurfaces : public std::map<std::string, CCamSurface> {
public:
    static constexpr const char* kInside = "Inside";
    static constexpr const char* kOutside = "Outside";

    // ColourID of the surface; empty without one or when its number is -1.
    std::string GetInsideColourID() const { return ColourIDOf(kInside); }
    std::string GetOutsideColourID() const { return ColourIDOf(kOutside); }
    std::string GetInsideCoatingID() const { return CoatingIDOf(kInside); }
    std::string GetOutsideCoatingID() const { return CoatingIDOf(kOutside); }

private:
    std::string ColourIDOf(const char* name) const;
    std::string CoatingIDOf(const char* name) const;
};

class CCamArticle : public CObject {
public:
    std::string Name;  // the article number
    std::string System;
    std::string Manufacturer;
    double Height = -1.0;  // -1: not given
    double Length = -1.0;
    double Width = -1.0;

    CCamArticle() = default;
    CCamArticle(const CCamArticle& a) : CObject() { *this = a; }
    CCamArticle& operator=(const CCamArticle& a)
    {
        Name = a.Name;
        System = a.System;
        Manufacturer = a.Manufacturer;
        Height = a.Height;
        Length = a.Length;
        Width = a.Width;
        return *this;
    }
};
