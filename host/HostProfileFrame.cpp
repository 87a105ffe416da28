/*
 * Shows the profile contours of one part in a window, with a legend below. ShowView makes the
 * view, attaches the frame to it and then drives it by hints, which pass through UpdateAllViews.
 * The part has to outlive the view, and the destructor sees to that order.
 */
#include "host/HostProfileFrame.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>

#include "platform/Object.h"
#include "platform/Text.h"

namespace krvhost {

// The part must not be null: ShowView and Legend use it untested.
HostProfileFrame::HostProfileFrame(std::unique_ptr<krv::PlacePart> part, QWidget* parent)
    : ViewFrame(QStringLiteral("Profile contours"), parent), m_pPart(std::move(part))
{}

HostProfileFrame::~HostProfileFrame()
{
    // The view reads the frame's profile data: it goes before the part.
    m_pView = nullptr;
    // Left to the base class, the widgets would be deleted only after m_pPart is gone.
    delete takeCentralWidget();
}

bool HostProfileFrame::ShowView(const CRuntimeClass* viewClass)
{
    QWidget* widget = AddView(viewClass);
    // The cast also gives null when AddView made nothing, so one test covers both cases.
    m_pView = dynamic_cast<krv::ProfileFrameView*>(widget);
    if (m_pView == nullptr)
        return false;
    m_pView->AttachProfileFrame(this, this);
    // What the drawing shows: the profile's size and the meaning of its
    // shades, under the view.
    auto* legend = new QLabel(Legend(), this);
    legend->setObjectName(QStringLiteral("profileLegend"));
    legend->setWordWrap(true);
    legend->setMargin(6);
    AddWidget(legend);
    if (auto* body = qobject_cast<QSplitter*>(Body())) {
        body->setStretchFactor(0, 1);
        body->setStretchFactor(1, 0);
    }
    resize(720, 600);
    show();
    QApplication::processEvents();  // the view has its context from now on
    // Both contour sets go in before the load hint, and the fit comes last, when there are
    // contours to fit.
    UpdateAllViews(nullptr, krv::kHintProfileSet, m_pPart->GetProfileDrawing());
    UpdateAllViews(nullptr, krv::kHintFixtureSet, m_pPart->GetFixtureDrawing());
    UpdateAllViews(nullptr, krv::kHintLoadContours, nullptr);
    m_pView->InitialUpdate();
    UpdateAllViews(nullptr, krv::kHintFitContours, nullptr);
    widget->update();
    return true;
}

QString HostProfileFrame::Legend() const
{
    QString size;
    if (m_pPart->GetProfilDaten() != nullptr) {
        const QString name = QString::fromStdString(krv::Cp1252ToUtf8(m_pPart->ProfileName()));
        double across = 0.0, high = 0.0;
        // The arg call with several strings replaces in one pass, so a %2 inside a profile name
        // stays text.
        size = m_pPart->ProfileSize(across, high)
                   ? QString("Profile %1: %2 mm across, %3 mm high.")
                         .arg(name, QString::number(across, 'f', 1), QString::number(high, 'f', 1))
                   : QString("Profile %1: no contours.").arg(name);
    }
    return size + QStringLiteral(" Light: the profile's section; dark: its hollow chambers; blue: the outline of "
                                 "its drawing; hatched: the stop angle it lies against (10 mm).");
}

void HostProfileFrame::UpdateAllViews(COpenGL* sender, long hint, CObject* hintObject)
{
    if (sender == nullptr && m_pView != nullptr)
        m_pView->OnFrameUpdate(hint, hintObject);
    // The base version takes no hint object, so the contour sets reach the view only through
    // OnFrameUpdate.
    ViewFrame::UpdateAllViews(sender, hint);
}

}  // namespace krvhost
