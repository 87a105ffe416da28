/*
 * Puts questions and notices to the user, answers with a button id, and fetches the host's texts
 * and bitmaps by number. ShowHostMessage builds its text through HostText and hands it to
 * ShowMessage, which takes the first way that applies: the installed answerer, a fixed reply when
 * there is no application object, or a modal QMessageBox. The answerer is state shared by every
 * caller and is not locked here.
 */
#include "ui/UiMessages.h"

#include <filesystem>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "foundation/HostLink.h"
#include "platform/Text.h"

namespace krv::ui {

namespace {

MessageAnswerer& Answerer()
{
    static MessageAnswerer answerer;
    return answerer;
}

int ShowMessageBox(const std::string& text, unsigned flags)
{
    // Over the window the user works in, titled like every box of the module.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("KRV"));
    box.setText(QString::fromStdString(krv::Cp1252ToUtf8(text)));
    // The low byte of the flags holds two fields: the upper four bits pick the icon, the lower
    // four the buttons. 0x24 splits into 0x20, the question icon, and 0x4, Yes and No.
    const unsigned icon = flags & 0xF0;
    if (icon == kMbIconQuestion)
        box.setIcon(QMessageBox::Question);
    else if (icon == kMbIconExclamation)
        box.setIcon(QMessageBox::Warning);
    else if (icon == kMbIconInformation)
        box.setIcon(QMessageBox::Information);
    if ((flags & 0xF) == kMbYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? kIdYes : kIdNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return kIdOk;
}

}  // namespace

void SetMessageAnswerer(MessageAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

int ShowMessage(const std::string& text, unsigned flags)
{
    if (Answerer())
        return Answerer()(text, flags);
    // A QMessageBox needs a QApplication, so without one a question is answered No and a notice
    // OK.
    if (QApplication::instance() == nullptr)
        return (flags & 0xF) == kMbYesNo ? kIdNo : kIdOk;
    return ShowMessageBox(text, flags);
}

std::string HostText(unsigned textId)
{
    std::string text;
    if (krv::HostLink* link = krv::GetHostLink())
        text = link->LoadText(textId);
    if (text.empty())
        text = krv::Format("#%u", textId);
    return text;
}

QImage HostBitmap(unsigned bitmapId)
{
    krv::HostLink* link = krv::GetHostLink();
    if (link == nullptr)
        return {};
    const std::string folder = link->BitmapFolder();
    if (folder.empty())
        return {};
    const std::filesystem::path file = std::filesystem::path(folder) / krv::Format("%u.png", bitmapId);
    QImage image;
    if (!image.load(QString::fromStdString(file.string()), "PNG"))
        return {};
    return image;
}

int ShowHostMessage(unsigned textId, unsigned flags, const std::string& arg1)
{
    std::string text = HostText(textId);
    if (!arg1.empty())
        text = krv::Replace(text, "%1", arg1);
    return ShowMessage(text, flags);
}

}  // namespace krv::ui
