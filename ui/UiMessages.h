#pragma once
// Message boxes, texts and bitmaps of the module's dialogs.
//
// Dialogs run on the host's user-interface thread and ask their questions
// modally, as the original's message boxes did. The text is the host's
// (string table) or the module's own; the box is a QMessageBox unless an
// answerer is installed (tests and scripted runs answer without a window).

#include <functional>
#include <string>

#include <QImage>

namespace krv::ui {

// Button and icon flags, with the values of the original's message boxes.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconExclamation = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;

// Answers (and the modal results of the dialogs).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// text, flags -> answer (kIdOk, kIdYes, kIdNo, ...).
using MessageAnswerer = std::function<int(const std::string& text, unsigned flags)>;

// Installs an answerer for every later message box (an empty one restores the
// QMessageBox). Call on the user-interface thread.
void SetMessageAnswerer(MessageAnswerer answerer);

// Shows the text (Windows-1252) and answers the button pressed.
int ShowMessage(const std::string& text, unsigned flags);
// The same with the host's text of that number ("%1" filled with arg1 when given).
int ShowHostMessage(unsigned textId, unsigned flags, const std::string& arg1 = {});

// The host's text of that number; "#<number>" when the host has none, so a
// missing text is still visible as such.
std::string HostText(unsigned textId);

// The host's bitmap of that number ("<number>.png" in the host's bitmap
// folder); a null image when the host has no folder or no such file.
QImage HostBitmap(unsigned bitmapId);

}  // namespace krv::ui
