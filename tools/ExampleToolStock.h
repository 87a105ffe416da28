#pragma once
// Builds the example installation's tool stock from its readable listing
// (tools/example-toolstock.txt; the format is described at the head of that
// file). Header-only, so that the writer program and the machine tests share
// it without a library of their own.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "machine/ToolStockManager_Krv.h"
#include "platform/Text.h"

namespace krv::example {

// The words of one listing line; a word may be quoted ("two words"), and a
// key=value word may quote its value (text="Saw blade").
inline std::vector<std::string> SplitListingLine(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inQuotes = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// Sets one listed value; false for an unknown key.
inline bool SetListedValue(CToolData& tool, const std::string& key, const std::string& value)
{
    const std::map<std::string, double CToolData::*> numbers{
        {"length1", &CToolData::m_dLaenge1},
        {"length2", &CToolData::m_dLaenge2},
        {"length3", &CToolData::m_dLaenge3},
        {"radius1", &CToolData::m_dRadius1},
        {"radius2", &CToolData::m_dRadius2},
        {"radius3", &CToolData::m_dRadius3},
        {"width", &CToolData::m_dSchneidenbreite},
        {"feeddrill", &CToolData::m_dVorschubBohren},
        {"feedmill", &CToolData::m_dVorschubFraesen},
        {"speed", &CToolData::m_dDrehzahl},
        {"holderlength", &CToolData::m_dHalterLaenge},
        {"holderradius", &CToolData::m_dHalterRadius},
        {"threadsize", &CToolData::m_dGewindegroesse},
        {"corehole", &CToolData::m_dKernloch},
        {"pitch", &CToolData::m_dSteigung},
        {"feedfactor", &CToolData::m_dVorschubFaktor},
        {"angle", &CToolData::m_dWinkel},
        {"tip", &CToolData::m_dSpitzenlaenge},
    };
    const std::map<std::string, int CToolData::*> integers{{"direction", &CToolData::m_nRichtung},
                                                           {"threadtype", &CToolData::m_nGewindeart}};
    const std::map<std::string, std::string CToolData::*> texts{{"holder", &CToolData::m_strHalterName},
                                                                {"article", &CToolData::m_strArtikelNr},
                                                                {"text", &CToolData::m_strZusatz}};
    if (auto it = numbers.find(key); it != numbers.end())
        tool.*(it->second) = krv::Atof(value);
    else if (auto in = integers.find(key); in != integers.end())
        tool.*(in->second) = krv::Atoi(value);
    else if (auto tx = texts.find(key); tx != texts.end())
        tool.*(tx->second) = value;
    else if (key == "locked")
        tool.m_ToolPlace.m_bGesperrt = krv::Atoi(value) != 0;
    else if (key == "mainfix")
        tool.m_bHauptfixlage = krv::Atoi(value) != 0;
    else
        return false;
    return true;
}

// Fills the manager (machine key 8) with the listed stock. False with the
// line and the reason in *error for a line it does not understand.
inline bool BuildExampleToolStock(std::string_view listing, CToolStockManager_Krv& manager, std::string* error)
{
    auto fail = [error](int lineNr, const std::string& why) {
        if (error != nullptr)
            *error = "line " + std::to_string(lineNr) + ": " + why;
        return false;
    };
    manager.m_StockList.clear();
    CToolStock* stock = nullptr;
    std::vector<std::pair<std::string, std::string>> defaults;
    int lineNr = 0;
    for (const std::string& rawLine : krv::Split(listing, '\n')) {
        ++lineNr;
        const std::string line = krv::Trim(rawLine);
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> words = SplitListingLine(line);
        auto keyValues = [&](std::size_t from, std::vector<std::pair<std::string, std::string>>& out) {
            for (std::size_t i = from; i < words.size(); ++i) {
                const std::size_t eq = words[i].find('=');
                if (eq == std::string::npos)
                    return false;
                out.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
            }
            return true;
        };
        if (words[0] == "stock") {
            if (words.size() != 6 || words[2] != "magazine" || words[4] != "storage")
                return fail(lineNr, "expected: stock <n> magazine <n> storage <n>");
            auto created = manager.CreateDefaultStock(krv::Atoi(words[3]), krv::Atoi(words[5]));
            if (const int number = krv::Atoi(words[1]); number != created->GetStockNr())
                created->Init(manager.m_nMaschine, number, krv::Atoi(words[3]), krv::Atoi(words[5]));
            manager.m_StockList.push_back(std::move(created));
            stock = manager.m_StockList.back().get();
        } else if (words[0] == "default") {
            if (!keyValues(1, defaults))
                return fail(lineNr, "expected key=value");
        } else if (words[0] == "place") {
            if (stock == nullptr || words.size() < 3)
                return fail(lineNr, "expected: place <number> <type> after a stock line");
            CToolData tool;
            if (!stock->GetToolDataByPlaceNr(krv::Atoi(words[1]), tool))
                return fail(lineNr, "the stock has no place " + words[1]);
            if (!tool.SetDefaultValues(krv::Atoi(words[2])))
                return fail(lineNr, "unknown tool type " + words[2]);
            // What the defaults take from the host is set here, so the file does
            // not depend on where it is written.
            tool.m_strHalterName.clear();
            tool.m_bHauptfixlage = tool.m_nWzTyp != CToolData::kScheibenfraeser;
            std::vector<std::pair<std::string, std::string>> values = defaults;
            if (!keyValues(3, values))
                return fail(lineNr, "expected key=value");
            for (const auto& [key, value] : values)
                if (!SetListedValue(tool, key, value))
                    return fail(lineNr, "unknown key " + key);
            if (!stock->UpdateTool(tool))
                return fail(lineNr, "the tool could not be stored");
        } else {
            return fail(lineNr, "unknown line kind " + words[0]);
        }
    }
    return true;
}

}  // namespace krv::example
