#include "host/HostProfileFrame.h"

#include <QApplication>

#include "platform/Object.h"

namespace krvhost {

HostProfileFrame::HostProfileFrame(std::unique_ptr<krv::PlacePart> part, QWidget* parent)
    : ViewFrame(QStringLiteral("Profile contours"), parent), m_pPart(std::move(part))
{}

HostProfileFrame::~HostProfileFrame()
{
    // The view reads the frame's profile data: it goes before the part.
    m_pView = nullptr;
    delete takeCentralWidget();
}

bool HostProfileFrame::ShowView(const CRuntimeClass* viewClass)
{
    QWidget* widget = AddView(viewClass);
    m_pView = dynamic_cast<krv::ProfileFrameView*>(widget);
    if (m_pView == nullptr)
        return false;
    m_pView->AttachProfileFrame(this, this);
    resize(720, 560);
    show();
    QApplication::processEvents();  // the view has its context from now on
    UpdateAllViews(nullptr, krv::kHintProfileSet, m_pPart->GetProfileDrawing());
    UpdateAllViews(nullptr, krv::kHintFixtureSet, m_pPart->GetFixtureDrawing());
    UpdateAllViews(nullptr, krv::kHintLoadContours, nullptr);
    m_pView->InitialUpdate();
    UpdateAllViews(nullptr, krv::kHintFitContours, nullptr);
    widget->update();
    return true;
}

void HostProfileFrame::UpdateAllViews(COpenGL* sender, long hint, CObject* hintObject)
{
    if (sender == nullptr && m_pView != nullptr)
        m_pView->OnFrameUpdate(hint, hintObject);
    ViewFrame::UpdateAllViews(sender, hint);
}

}  // namespace krvhost
