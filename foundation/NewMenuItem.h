#pragma once
// One entry that the module adds to a menu of the host. The host receives an
// array of these from the access object, shows them and calls the handler when
// the user chooses the entry.

#include <string>

#include "platform/Object.h"

class CNewMenuItem : public CObject {
public:
    // The function of the module that the host calls, without arguments.
    using Handler = void (*)();

    CNewMenuItem() = default;
    CNewMenuItem(int kind, int textNumber, int command, int image, std::string text, Handler handler)
        : m_nKind(kind), m_nTextNumber(textNumber), m_nCommand(command), m_nImage(image), m_strText(std::move(text)),
          m_pHandler(handler)
    {}
    CNewMenuItem(const CNewMenuItem&) = default;
    CNewMenuItem& operator=(const CNewMenuItem&) = default;
    ~CNewMenuItem() override = default;

    int m_nKind = 0;         // kind of entry (the module uses 2 and 4)
    int m_nTextNumber = -1;  // number of the entry's text in the host's string table
    int m_nCommand = -1;     // command number
    int m_nImage = -1;       // image number, -1 for none
    std::string m_strText;   // text of the entry (empty when the text number is used)
    Handler m_pHandler = nullptr;
};
