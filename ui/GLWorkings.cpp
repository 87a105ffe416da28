/*
 * Draws the machining entries of a CAM document as tool solids inside the translucent body of the
 * part. RenderScene chooses the entries from the document's display and selection state and passes
 * them to DrawEntry, which also records the contour points of highlighted tools. Those points feed
 * the spindle display: Page Up and Page Down move an index through them, and the unit's boxes are
 * drawn at the current one, so entries must be drawn before the unit. In a picking pass the
 * entries get numbers that index m_PickEntries. The fitting methods measure the same contours and
 * part section that the drawing uses.
 */
#include "ui/GLWorkings.h"

#include <GL/gl.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "camdata/NewBasicElement.h"
#include "camdata/NewMacro.h"
#include "collision/ContourSpindel.h"
#include "collision/KollQuaderGruppe.h"
#include "foundation/Flaeche.h"
#include "foundation/KollQuader.h"
#include "frame/CommonCamDoc.h"
#include "jobs/BgDaten.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertMacro.h"
#include "macros/WandungsAchse.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "profiles/Profile.h"
#include "ui/GlCollisionBox.h"
#include "ui/GlRoundBodies.h"
#include "ui/GlSink.h"
#include "ui/ScaleBar.h"
#include "ui/ToolDrawing3D.h"

namespace {

constexpr int kFlagSelect = 1;       // bit 1: name the entries for picking
constexpr int kFlagTranslucent = 2;  // bit 2: highlighted tools at alpha 0.4
// Tested with >=, so states above this one are left out as well.
constexpr int kStateFailed = 3;      // evaluation state of a failed entry
constexpr int kToolTypeMultiTap = 11;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// An unset angle holds a marker value, which must not be passed on as a rotation.
double AngleOrZero(double angle)
{
    return angle == CSchwenkwinkel::kUnset ? 0.0 : angle;
}

// The machine entry of a CAM entry, or null.
CBasisEintrag* AsEntry(CCamMachineEntry* entry)
{
    // Gives null for a null pointer as well as for an entry of another class, so callers need one
    // test only.
    return dynamic_cast<CBasisEintrag*>(entry);
}

}  // namespace

IMPLEMENT_DYNCREATE(CGLWorkings, CObject)
static const krv::ClassRegistration registerGLWorkings(RUNTIME_CLASS(CGLWorkings));

CGLWorkings::CGLWorkings(QWidget* parent) : CGLCommon(parent)
{
    m_strRuntimeClass = "CGLWorkings";
}

CGLWorkings::~CGLWorkings() = default;

// The typed pointer is kept beside the base class's document; setting both here keeps them on the
// same object.
void CGLWorkings::SetCamDocument(CCommonCamDoc* document)
{
    m_pCamDocument = document;
    SetDocument(document);
}

CCommonCamDoc* CGLWorkings::GetCamDocument() const
{
    return m_pCamDocument;
}

void CGLWorkings::SetDisplaySwitches(const krv::MachiningViewSwitches& switches)
{
    m_bShowToolContour = switches.toolContour;
    m_bShowToolChainAtPoint = switches.toolChainAtPoint;
    m_bShowAllBoxesAtPoint = switches.allBoxesAtPoint;
    m_bShowEntryBoxGroups = switches.entryBoxGroups;
    m_bShowEntryCollision = switches.entryCollision;
    update();
}

// The frame is not used. A document of another type leaves the present one in place.
void CGLWorkings::AttachProfileFrame(CProfileEditFrame* /*frame*/, CViewDocument* document)
{
    if (auto* cam = dynamic_cast<CCommonCamDoc*>(document))
        SetCamDocument(cam);
}

void CGLWorkings::OnFrameUpdate(long hint, CObject* hintObject)
{
    switch (hint) {
    // A hint object that is missing or not a CProfile gives null here, and that null is handed on
    // as the profile.
    case krv::kHintProfileSet: SetProfile(dynamic_cast<CProfile*>(hintObject)); break;
    case krv::kHintFixtureSet: SetSecondProfile(dynamic_cast<CProfile*>(hintObject)); break;
    case krv::kHintFitContours: FitSceneToView(true, true); break;
    // Unknown hints return before update(), so they cause no repaint.
    default: return;
    }
    update();
}

// A drawing set from outside takes precedence over the shared default; callers always get a valid
// reference.
krv::ui::ToolDrawing& CGLWorkings::Tools() const
{
    return m_pToolDrawing != nullptr ? *m_pToolDrawing : krv::ui::DefaultToolDrawing();
}

void CGLWorkings::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Ignoring the event lets Qt pass the right click on to the parent widget, and the base
        // class does not start an action with it.
        event->ignore();
        return;
    }
    CGLCommon::mousePressEvent(event);
}

void CGLWorkings::DrawOverlay()
{
    CGLCommon::DrawOverlay();
    // The bar stands for one length per pixel, which holds only in parallel projection.
    if (!m_bShowScaleBar || !m_bParallel || width() <= 0 || height() <= 0)
        return;
    // The bar is painted into an image of the client area and the part that
    // holds it is copied into the frame: the view's own GL state stays as the
    // scene needs it, which a painter on the widget would not leave alone.
    const double ratio = devicePixelRatioF();
    // The image has device pixels while the painter works in widget units: at a ratio of 1.5 an
    // 800 by 600 widget needs 1200 by 900. Setting the ratio on the image does the scaling.
    const QSize device(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    QImage image(device, QImage::Format_RGBA8888);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QRect bar;
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        bar = krv::ui::DrawScaleBar(painter, rect(), GetPixelSize());
    }
    if (bar.isEmpty())
        return;
    // The extra pixel makes up for the truncation. At ratio 1.5, left 11 and width 101 give start
    // 16 and width 152, which reaches the true right edge at 168; without it the last column would
    // be lost. The intersection keeps the result inside the image.
    const QRect pixels = QRect(static_cast<int>(bar.left() * ratio), static_cast<int>(bar.top() * ratio),
                               static_cast<int>(bar.width() * ratio) + 1, static_cast<int>(bar.height() * ratio) + 1)
                             .intersected(image.rect());
    // GL rows run upwards from the lower left corner.
    const QImage part = image.copy(pixels).mirrored();
    // Saves the enables, the blend function and the pixel zoom changed below. The matrices are not
    // covered by this and are pushed and popped by hand.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one device pixel, so the raster position can be given in pixels.
    glOrtho(0.0, device.width(), 0.0, device.height(), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelZoom(1.0f, 1.0f);
    // bottom() is the last row inside the rectangle: with height 900 and bottom 889 the copy
    // starts at row 10 from below. A raster position outside the window would be invalid and
    // nothing would be drawn, which the intersection above prevents.
    glRasterPos2i(pixels.left(), device.height() - 1 - pixels.bottom());
    glDrawPixels(part.width(), part.height(), GL_RGBA, GL_UNSIGNED_BYTE, part.constBits());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Leaves the modelview matrix current, as it was set before the projection was restored.
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void CGLWorkings::OnKeyDown(int key)
{
    if (key == 0x21 || key == 0x22) {  // Page Up, Page Down
        // The index may leave its range here; DrawUnitAtCurrentPosition brings it back when it
        // next draws.
        m_nCurrentPoint += key == 0x21 ? -1 : 1;
        update();
        return;
    }
    CGLCommon::OnKeyDown(key);
}

void CGLWorkings::NameEntry(CBasisEintrag& entry, int flags)
{
    if ((flags & kFlagSelect) == 0)
        return;
    // The name is the index that the entry is about to get, so the number must be loaded before
    // push_back: the first entry gets 0. A hit's name can then be looked up directly in
    // m_PickEntries.
    krv::gl::Sink().LoadName(static_cast<unsigned>(m_PickEntries.size()));
    m_PickEntries.push_back(&entry);
}

// Draws one pass, for display or for picking. The collision display of a single entry replaces
// everything else; otherwise the document's state selects one of several ways to draw the entries,
// then come the optional spindle and box displays, and the part last. With flag set, entries that
// are not highlighted are left out.
void CGLWorkings::RenderScene(unsigned mode, bool flag)
{
    CCommonCamDoc* doc = GetCamDocument();
    if (doc == nullptr)
        return;
    const bool skipOthers = (static_cast<unsigned>(flag) & 0xFFu) != 0;
    const double transparency = getTransparency();
    // One entry with its collision boxes, nothing else.
    if (m_bShowEntryCollision && doc->IsKollisionsAnzeige()) {
        if (CBasisEintrag* entry = doc->GetAktuellerEintrag()) {
            SetTranparency(0.4);
            DrawEntry(*entry, 1, true, true, -1);
            SetTranparency(transparency);
            // With the depth cleared, the boxes appear over the translucent tool even where they
            // lie behind it.
            krv::gl::Sink().ClearDepth();
            std::vector<CKollQuader> boxes;
            if (const CContourSpindel* unit = krv::SpindleContour(entry->GetSpindelkontur());
                unit != nullptr && unit->GetEntryCollisionBoxes(*entry, boxes, true))
                for (const CKollQuader& box : boxes)
                    DrawCollisionBox(box, 1.0f);
        }
        // Returns even when there is no current entry: in this display nothing else is drawn.
        return;
    }
    if (skipOthers && doc->IsBasiselementAuswahl() && mode == kRender)
        if (CNewBasicElement* element = doc->GetAktuellesBasiselement())
            if (CBasisEintrag* own = AsEntry(element->GetOwnTemplateEntry())) {
                // The element's own template is drawn as a pale background; flags 3 include the
                // translucent bit. Clearing the depth afterwards lets the real entries cover it.
                SetTranparency(0.4);
                DrawEntry(*own, 3, true, true, -1);
                SetTranparency(transparency);
                krv::gl::Sink().ClearDepth();
            }
    // Emptied after the template was drawn, so its points are not among those that the page keys
    // step through. The two arrays run in parallel and must be cleared together.
    m_ToolContourPoints.RemoveAll();
    m_ToolContourEntry.clear();
    const int sel = mode == kSelect ? kFlagSelect : 0;
    const std::vector<CBasisEintrag*>& selected = doc->GetAusgewaehlteEintraege();
    CBgDaten* part = doc->GetBgDaten();
    const std::string name = part != nullptr ? part->GetKopfdaten().m_strBgName : std::string();
    if (doc->IsListenAnzeige()) {
        if (const std::vector<CBasisEintrag*>* list = doc->GetEintragsObjekt())
            for (CBasisEintrag* entry : *list)
                if (entry != nullptr)
                    DrawEntry(*entry, sel, false, false, -1);
    } else if (doc->IsEinzelAnzeige()) {
        // Only an unambiguous selection is shown. Index 0 is the entry's place in the one-element
        // selection, so its contour points can lead back to it.
        if (selected.size() == 1 && selected[0] != nullptr)
            DrawEntry(*selected[0], sel, skipOthers, true, 0);
    } else if (part != nullptr && (StartsWith(name, "ALS") || StartsWith(name, "ALE"))) {
        // Parts whose name begins with one of these prefixes show all their entries highlighted
        // and translucent. Index -1 keeps them out of the spindle display.
        for (int i = 0; i < part->m_BasisEintraege.GetSize(); ++i)
            if (CBasisEintrag* e = part->m_BasisEintraege[i])
                DrawEntry(*e, 3, true, true, -1);
    } else if (part != nullptr && name.empty()) {
        if (selected.size() == 1 && selected[0] != nullptr)
            DrawEntry(*selected[0], 1, skipOthers, true, 0);
    } else if (part != nullptr) {
        for (int i = 0; i < part->GetConvertMacroCount(); ++i) {
            CConvertMacro* m = part->GetConvertMacro(i);
            if (m == nullptr)
                continue;
            // A macro with steps of its own refers to the part's entries by number; the others are
            // drawn through their basic elements.
            if (!m->GetMakroEintrag().m_Schritte.empty()) {
                const bool h = (doc->IsMakroAuswahl() && m == doc->GetAktuellesMakro()) || doc->IsAllesHervorheben();
                DrawMacroEntries(*m, sel, skipOthers, h);
                continue;
            }
            std::vector<CNewBasicElement*> elements;
            m->CollectBasicElements(elements);
            for (CNewBasicElement* b : elements) {
                CNewMacro* current = doc->GetAktuellesMakro();
                // An element is highlighted when it lies anywhere in the selected macro, when the
                // document marks it by itself, or when everything is highlighted.
                const bool ofCurrent =
                    doc->IsMakroAuswahl() && current != nullptr && current->GetMacroOfBasicElement(b) != nullptr;
                const bool h = ofCurrent || doc->IsBasiselementHervorgehoben(b) || doc->IsAllesHervorheben();
                DrawBasicElementEntries(*b, sel, skipOthers, h);
            }
        }
    }
    // These displays need the contour points that the entries above have just recorded.
    if (m_bShowToolChainAtPoint)
        DrawUnitAtCurrentPosition(true);
    if (m_bShowAllBoxesAtPoint)
        DrawUnitAtCurrentPosition(false);
    if (m_bShowEntryBoxGroups)
        DrawEntryBoxGroups();
    // Last, so that the translucent walls leave every tool inside visible.
    if (mode == kRender)
        DrawPartBody();
}

// Collects the contours that make up the cross-section, and the part's length. The pointers refer
// into the shown profile and hold only as long as its contours stay unchanged. False means there
// is no body to draw or measure.
bool CGLWorkings::PartSection(std::vector<const CVectorArrayWithType*>& contours, double& length)
{
    contours.clear();
    CCommonCamDoc* doc = GetCamDocument();
    CBgDaten* part = doc != nullptr ? doc->GetBgDaten() : nullptr;
    if (part == nullptr || m_pShownProfile == nullptr)
        return false;
    length = krv::Atof(part->GetKopfdaten().m_strProfillaenge);
    // Written as a negation so that a length that is not a number is refused along with zero and
    // negative ones.
    if (!(length > 0.0))
        return false;
    constexpr int kProfileContours = CProfile::kTypAussen | CProfile::kTypInnen;
    // The first round takes only outer and inner contours. If there are none, the second accepts
    // contours of any type, so a profile with bare drawing contours still shows a body. Fewer than
    // two points make no edge.
    for (bool profileOnly : {true, false}) {
        for (int i = 0; i < m_pShownProfile->GetKonturAnzahl(); ++i) {
            const CVectorArrayWithType& contour = m_pShownProfile->GetKontur(i);
            if (contour.GetSize() >= 2 && (!profileOnly || (contour.GetType() & kProfileContours) != 0))
                contours.push_back(&contour);
        }
        if (!contours.empty())
            break;
    }
    return !contours.empty();
}

namespace {

// A section point (the profile's y and z, as the profile's contours hold
// them) at machine X in the view frame. The part's reference point R (0, -y,
// -z of the profile's collision curve's far corner) puts the profile on the
// machine: machine Y runs from the profile's far side, Y = -R.y - y, and Z =
// z + R.z; machine (x, y, z) shows as (-y, z, -x).
CVektor SectionPoint(const CVektor& p, double x, const CVektor& reference)
{
    // With reference (0, -100, -10), the point (40, 25) at X = 500 becomes (-60, 15, -500):
    // machine Y is 100 - 40 = 60 and Z is 25 - 10 = 15.
    return CVektor(p.x + reference.y, p.y + reference.z, -x);
}

CVektor PartReference(CCommonCamDoc* doc)
{
    CBgDaten* part = doc != nullptr ? doc->GetBgDaten() : nullptr;
    return part != nullptr ? part->GetProfilVersatz() : CVektor(0.0, 0.0, 0.0);
}

}  // namespace

// Leaves depth writing, culling and lighting on at the end, whatever they were before, since later
// drawing counts on them.
void CGLWorkings::DrawPartBody()
{
    std::vector<const CVectorArrayWithType*> contours;
    double length = 0.0;
    if (!PartSection(contours, length))
        return;
    const CVektor r = PartReference(GetCamDocument());
    auto& sink = krv::gl::Sink();
    // Walls: a quadrilateral per contour edge, both sides lit, its normal
    // taken from its own corners (so the contours' direction does not matter).
    sink.DepthWrites(false);
    // Contours may run either way round, so half the walls could otherwise be culled.
    sink.CullFaces(false);
    SetMaterialColor(m_PartColour[0], m_PartColour[1], m_PartColour[2], m_PartColour[3]);
    for (const CVectorArrayWithType* contour : contours) {
        const int n = contour->GetSize();
        krv::gl::Begin(krv::gl::kQuads);
        // The modulo closes the contour: with four points the last wall joins point 3 to point 0.
        for (int i = 0; i < n; ++i) {
            const CVektor& p = contour->GetAt(i);
            const CVektor& q = contour->GetAt((i + 1) % n);
            const CVektor a = SectionPoint(p, 0.0, r), b = SectionPoint(q, 0.0, r);
            const CVektor c = SectionPoint(q, length, r), d = SectionPoint(p, length, r);
            CVektor normal = b - a;
            normal.Kreuzprodukt(d - a);
            // A contour that repeats its first point at the end yields an edge of length zero. It
            // has no normal, and normalizing it would divide by zero.
            if (normal.Betrag() < 1e-9)
                continue;
            normal.Normalize();
            krv::gl::Normal(normal.x, normal.y, normal.z);
            for (const CVektor* v : {&a, &b, &c, &d})
                krv::gl::Vertexd(v->x, v->y, v->z);
        }
        krv::gl::End();
    }
    sink.CullFaces(true);
    sink.DepthWrites(true);
    // The section outlined at the part's two ends.
    sink.Lighting(false);
    krv::gl::Color(m_PartOutlineColour[0], m_PartOutlineColour[1], m_PartOutlineColour[2], m_PartOutlineColour[3]);
    // Once at machine X = 0 and once at the part's length; the line loop closes each outline by
    // itself.
    for (double x : {0.0, length})
        for (const CVectorArrayWithType* contour : contours) {
            krv::gl::Begin(krv::gl::kLineLoop);
            for (int i = 0; i < contour->GetSize(); ++i) {
                const CVektor v = SectionPoint(contour->GetAt(i), x, r);
                krv::gl::Vertexd(v.x, v.y, v.z);
            }
            krv::gl::End();
        }
    sink.Lighting(true);
}

// Measures with the same SectionPoint as DrawPartBody, so the box fits what is drawn. If the
// result is false, min and max are untouched and must not be used.
bool CGLWorkings::PartBodyBounds(CVektor& min, CVektor& max)
{
    std::vector<const CVectorArrayWithType*> contours;
    double length = 0.0;
    if (!PartSection(contours, length))
        return false;
    const CVektor r = PartReference(GetCamDocument());
    bool any = false;
    for (const CVectorArrayWithType* contour : contours)
        for (int i = 0; i < contour->GetSize(); ++i)
            for (double x : {0.0, length}) {
                const CVektor v = SectionPoint(contour->GetAt(i), x, r);
                // The first point sets both corners; starting from zero would pull the origin into
                // the box.
                if (!any) {
                    min = max = v;
                    any = true;
                } else {
                    min = CVektor(std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z));
                    max = CVektor(std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z));
                }
            }
    return any;
}

// Gives the entry its picking number and looks it up in the selection. A selected entry is
// highlighted even if its macro or element is not, and its position goes on as the index that is
// stored with its contour points; -1 means not selected.
void CGLWorkings::DrawNamedEntry(CBasisEintrag& entry, int flags, bool skip, bool highlighted,
                                 const std::vector<CBasisEintrag*>& selected)
{
    NameEntry(entry, flags);
    bool h = highlighted;
    int index = -1;
    for (size_t k = 0; k < selected.size(); ++k)
        if (selected[k] == &entry) {
            h = true;
            index = static_cast<int>(k);
        }
    DrawEntry(entry, flags, skip, h, index);
}

void CGLWorkings::DrawBasicElementEntries(CNewBasicElement& element, int flags, bool skip, bool highlighted)
{
    CCommonCamDoc* doc = GetCamDocument();
    if (doc == nullptr)
        return;
    const std::vector<CBasisEintrag*>& selected = doc->GetAusgewaehlteEintraege();
    for (int i = 0; i < element.GetBasisEintragCount(); ++i) {
        CBasisEintrag* entry = AsEntry(element.GetBasisEintrag(i));
        if (entry == nullptr || entry->GetStatus() >= kStateFailed)
            continue;
        DrawNamedEntry(*entry, flags, skip, highlighted, selected);
    }
    // Only in a picking pass, where the template gets a number of its own and so can be picked
    // like an entry. It is not highlighted, so with skip set it is named but not drawn.
    if ((flags & kFlagSelect) != 0)
        if (CBasisEintrag* own = AsEntry(element.GetOwnTemplateEntry())) {
            NameEntry(*own, flags);
            DrawEntry(*own, flags, skip, false, 0);
        }
}

void CGLWorkings::DrawMacroEntries(const CConvertMacro& macro, int flags, bool skip, bool highlighted)
{
    CCommonCamDoc* doc = GetCamDocument();
    CBgDaten* part = doc != nullptr ? doc->GetBgDaten() : nullptr;
    if (part == nullptr)
        return;
    const std::vector<CBasisEintrag*>& selected = doc->GetAusgewaehlteEintraege();
    const CBasisEintragListe& entries = part->m_BasisEintraege;
    // The steps are positions in the part's entry list, not pointers, so the list and the macro
    // have to match.
    for (uint16_t i : macro.GetMakroEintrag().m_Schritte) {
        // An index outside the part's entries is the collection's range error.
        CBasisEintrag* entry = entries[static_cast<int>(i)];
        if (entry == nullptr || entry->GetStatus() >= kStateFailed)
            continue;
        DrawNamedEntry(*entry, flags, skip, highlighted, selected);
    }
}

// Draws one element of a tool in the given colour. Matrix and culling are restored on both ways
// through, also when the element turns out too short.
void CGLWorkings::DrawToolSolid(const CBasisEintrag& entry, double a, double b, double c,
                                const CGraphikElement& element, const unsigned char colour[3], float alpha)
{
    krv::gl::Sink().PushMatrix();
    // Colours are stored as bytes and GL wants 0 to 1: 128 becomes about 0.5.
    SetMaterialColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, alpha);
    // The bands of bodies of revolution (countersinks) face inwards; with
    // back faces culled their cones would show hollow from outside.
    krv::gl::Sink().CullFaces(false);
    try {
        Tools().DrawTool3D(entry, a, b, c, element);
    } catch (const krv::RangeError&) {
        // An element shorter than its kind reads draws no solid; the view goes on.
    }
    krv::gl::Sink().CullFaces(true);
    krv::gl::Sink().PopMatrix();
}

// Draws the elements of one entry. Highlighted ones are drawn in their own colour and leave their
// contour points behind; the rest are drawn plainly, or not at all with skip. Highlighting
// outweighs skip. An entry without a coordinate system is passed over.
void CGLWorkings::DrawEntry(CBasisEintrag& entry, int flags, bool skip, bool highlighted, int index)
{
    double a = 0.0, b = 0.0, c = 0.0;
    if (!KoordinatensystemErmitteln(entry, a, b, c))
        return;
    const std::vector<CGraphikElement>& elements = entry.GetGraphikElemente();
    for (size_t i = 0; i < elements.size(); ++i) {
        const CGraphikElement& element = elements[i];
        if (highlighted) {
            DrawToolSolid(entry, a, b, c, element, m_HighlightColour, (flags & kFlagTranslucent) != 0 ? 0.4f : 1.0f);
            // A multi-purpose tap shows its contour at the first element only.
            if (i > 0 && entry.GetToolData().GetToolType() == kToolTypeMultiTap)
                continue;
            std::vector<CVektor> points;
            int n = 0;
            if (!Tools().BuildToolContour(entry, points, n, a, b, c, element))
                continue;
            // The count, not the vector's size, says how many points are valid; a negative count
            // is treated as none.
            points.resize(static_cast<size_t>(std::max(n, 0)));
            if (m_bShowToolContour && index != -1)
                DrawToolContourStrip(points);
            // Each point is stored with the index of its entry. Selected entries 0 and 1 with five
            // and three points give 0,0,0,0,0,1,1,1, so point 6 belongs to entry 1. Both arrays
            // must grow together.
            for (const CVektor& p : points) {
                m_ToolContourPoints.Add(p);
                m_ToolContourEntry.push_back(index);
            }
        } else if (!skip) {
            DrawToolSolid(entry, a, b, c, element, m_ToolColour, 1.0f);
        }
    }
}

// Finds the entry behind the current contour point and draws its spindle unit there. Points with
// index -1 have no entry to go back to and show nothing, and neither does a macro selection.
void CGLWorkings::DrawUnitAtCurrentPosition(bool toolChainOnly)
{
    const int count = m_ToolContourPoints.GetSize();
    if (count == 0)
        return;
    // The clamped value is written back, so key presses beyond the end do not pile up: with 8
    // points, Page Down on point 7 gives 8 and returns to 7 here.
    m_nCurrentPoint = std::clamp(m_nCurrentPoint, 0, count - 1);
    const int k = m_ToolContourEntry[static_cast<size_t>(m_nCurrentPoint)];
    CCommonCamDoc* doc = GetCamDocument();
    if (k == -1 || doc == nullptr || doc->IsMakroAuswahl())
        return;
    CBasisEintrag* entry = nullptr;
    if (doc->IsBasiselementAuswahl()) {
        CNewBasicElement* element = doc->GetAktuellesBasiselement();
        // The index was recorded in this pass, but it is checked against the element's count
        // before use.
        if (element == nullptr || element->GetBasisEintragCount() == 0 || k >= element->GetBasisEintragCount())
            return;
        entry = AsEntry(element->GetBasisEintrag(k));
    } else {
        const std::vector<CBasisEintrag*>& selected = doc->GetAusgewaehlteEintraege();
        if (k >= static_cast<int>(selected.size()))
            return;
        entry = selected[static_cast<size_t>(k)];
    }
    if (entry == nullptr)
        return;
    krv::gl::Sink().PushMatrix();
    DrawSpindleBoxes(*entry, m_ToolContourPoints[m_nCurrentPoint], 0.0, 0.0, 0.0, toolChainOnly);
    krv::gl::Sink().PopMatrix();
}

// Draws the boxes of the entry's spindle unit, moved to the given point. With toolChainOnly it
// starts at the tool's box and follows IndexBezugsquader from box to box until it reaches the box
// of the tool place; otherwise it goes through the whole list.
void CGLWorkings::DrawSpindleBoxes(const CBasisEintrag& entry, const CVektor& point, double dx, double dy, double dz,
                                   bool toolChainOnly)
{
    const CContourSpindel* unit = krv::SpindleContour(entry.GetSpindelkontur());
    if (unit == nullptr)
        return;
    const std::vector<CKollQuader>& boxes = unit->m_Quader;
    const int count = static_cast<int>(boxes.size());
    const int start = unit->GetWerkzeugQuader();
    int stop = -1;
    int i = 0;
    if (toolChainOnly) {
        stop = unit->GetQuadergruppeWerkzeugplatz(entry.GetWerkzeugplatz());
        // Without both ends of the chain there is no path to follow.
        if (start == -1 || stop == -1)
            return;
        i = start;
    }
    // Only boxes in the tool box's group travel with the point; the others stay where the unit has
    // them.
    const int startGroup = start >= 0 && start < count ? boxes[static_cast<size_t>(start)].IndexQuadergruppe : -1;
    // A chain that loops never ends the walk otherwise.
    for (int steps = 0; i >= 0 && i < count && steps <= count; ++steps) {
        const CKollQuader& box = boxes[static_cast<size_t>(i)];
        if (box.AnzeigeAktiv != 0) {
            const CVektor t = box.IndexQuadergruppe == startGroup ? point : CVektor(0.0, 0.0, 0.0);
            krv::gl::Sink().PushMatrix();
            // The flags name machine axes, the translation is in view axes: Y moves along view x,
            // Z along y and X along z. An axis without its flag does not move at all.
            krv::gl::Sink().Translate(box.YVerschiebenAktiv != 0 ? dx + t.x : 0.0,
                                      box.ZVerschiebenAktiv != 0 ? dy + t.y : 0.0,
                                      box.XVerschiebenAktiv != 0 ? dz + t.z : 0.0);
            const CVektor& in = box.Einfuegvektor;
            // The insertion vector is in machine axes and is converted as (-y, z, -x), after the
            // travel and before the turns, so that the box turns about its insertion point.
            krv::gl::Sink().Translate(-in.y, in.z, -in.x);
            const double a = AngleOrZero(box.Achsdrehung.A), b = AngleOrZero(box.Achsdrehung.B),
                         c = AngleOrZero(box.Achsdrehung.C);
            // C, B and A are the turns about machine Z, Y and X. In view axes these are y, -x and
            // -z, hence the two minus signs.
            if (box.CDrehenAktiv != 0)
                krv::gl::Sink().Rotate(c, 0.0, 1.0, 0.0);
            if (box.BDrehenAktiv != 0)
                krv::gl::Sink().Rotate(-b, 1.0, 0.0, 0.0);
            if (box.ADrehenAktiv != 0)
                krv::gl::Sink().Rotate(-a, 0.0, 0.0, 1.0);
            DrawCollisionBoxBody(box, box.Einfuegdrehung.A, box.Einfuegdrehung.B, box.Einfuegdrehung.C, 1.0f);
            krv::gl::Sink().PopMatrix();
        }
        if (toolChainOnly) {
            i = box.IndexBezugsquader;
            // The box at stop ends the chain and is not drawn itself.
            if (i == -1 || i == stop)
                break;
        } else {
            ++i;
        }
    }
}

// Shows the collision boxes built for each selected entry as translucent blue blocks. An entry
// without a spindle contour, or whose group cannot be built, is skipped and the others still
// appear.
void CGLWorkings::DrawEntryBoxGroups()
{
    CCommonCamDoc* doc = GetCamDocument();
    CBgDaten* part = doc != nullptr ? doc->GetBgDaten() : nullptr;
    if (part == nullptr)
        return;
    const CVektor reference = part->GetProfilVersatz();
    for (CBasisEintrag* entry : doc->GetAusgewaehlteEintraege()) {
        CContourSpindel* contour = entry != nullptr ? krv::SpindleContour(entry->GetSpindelkontur()) : nullptr;
        if (contour == nullptr)
            continue;
        CToolData tool;
        const bool haveTool = entry->GetToolData().GetToolData(tool);
        CKollQuaderGruppe group;
        // Any result other than 0 means there is no usable group. If the tool data could not be
        // read, a null tool is passed.
        if (contour->BuildQuaderGruppe(*entry, group, haveTool ? &tool : nullptr, 0.0, false, false, 2,
                                       m_dBoxGroupDistance) != 0)
            continue;
        // The shift takes both the part's reference point and the entry's offset away again:
        // reference (0, -100, -10) and offset (5, 0, 0) give a shift of (-5, 100, 10).
        const CVektor sum = reference + entry->GetOffset();
        const CVektor shift(-sum.x, -sum.y, -sum.z);
        for (int i = 0; i < group.GetSize(); ++i) {
            // A copy, so that colour and shift do not change the group's own box.
            CKollQuader box = group[i];
            box.FarbanteilRot = 0.0f;
            box.FarbanteilGruen = 0.0f;
            box.FarbanteilBlau = 1.0f;
            box.Verschieben(shift);
            DrawBoxFaces(box, 0.5f);
        }
    }
}

void CGLWorkings::DrawBoxFaces(const CKollQuader& box, float alpha)
{
    krv::gl::Sink().PushMatrix();
    // The two turns together do the change from machine to view axes, (x, y, z) to (-y, z, -x).
    // The one written last acts first: (10, 20, 30) becomes (10, 30, -20) and then (-20, 30, -10).
    // The face corners can therefore be passed unchanged.
    krv::gl::Sink().Rotate(90.0, 0.0, 1.0, 0.0);
    krv::gl::Sink().Rotate(-90.0, 1.0, 0.0, 0.0);
    std::vector<CFlaeche> faces;
    const int n = std::min(box.SeitenflaechenErzeugen(faces), 64);
    SetMaterialColor(box.FarbanteilRot, box.FarbanteilGruen, box.FarbanteilBlau, alpha);
    // Bounded by the reported count, by 64 and by the vector's real size, whichever is smallest.
    for (int f = 0; f < n && f < static_cast<int>(faces.size()); ++f) {
        const CFlaeche& face = faces[static_cast<size_t>(f)];
        const CVektor normal = face.GetNormale();
        krv::gl::Begin(krv::gl::kQuads);
        krv::gl::Normal(normal.x, normal.y, normal.z);
        for (int k = 0; k < 4; ++k)
            krv::gl::Vertexd(face.m_Eckpunkte[k].x, face.m_Eckpunkte[k].y, face.m_Eckpunkte[k].z);
        krv::gl::End();
    }
    krv::gl::Sink().PopMatrix();
}

// Widens the box by the entry's tool contours. The flag any is shared between calls and tells
// whether min and max hold anything yet, while the result speaks for this entry alone. Failed
// entries add nothing.
bool CGLWorkings::AddEntryToolBounds(const CBasisEintrag& entry, CVektor& min, CVektor& max, bool& any)
{
    if (entry.GetStatus() >= kStateFailed)
        return false;
    double a = 0.0, b = 0.0, c = 0.0;
    if (!KoordinatensystemErmitteln(entry, a, b, c))
        return false;
    bool added = false;
    for (const CGraphikElement& element : entry.GetGraphikElemente()) {
        std::vector<CVektor> points;
        int n = 0;
        if (!Tools().BuildToolContour(entry, points, n, a, b, c, element))
            continue;
        for (int k = 0; k < n && k < static_cast<int>(points.size()); ++k) {
            const CVektor& p = points[static_cast<size_t>(k)];
            // Each point counts with 10 units around it, so x = 50 covers 40 to 60. Even a single
            // point then gives a box with some size to zoom to.
            const CVektor lo(p.x - 10.0, p.y - 10.0, p.z - 10.0), hi(p.x + 10.0, p.y + 10.0, p.z + 10.0);
            if (!any) {
                min = lo;
                max = hi;
                any = true;
            } else {
                min = CVektor(std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z));
                max = CVektor(std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z));
            }
            added = true;
        }
    }
    return added;
}

// Centres on, zooms to, or does both for the tools in question: those of the selected basic
// element, of the selected macro, or else the selected entries. Nothing happens without a document
// or a shown profile that has an extent.
void CGLWorkings::FitSceneToView(bool centre, bool fit)
{
    double p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    // The four values are not used; the call only tests that the profile has an extent.
    if (m_pShownProfile == nullptr || !m_pShownProfile->GetMinMax(p1, p2, p3, p4))
        return;
    CCommonCamDoc* doc = GetCamDocument();
    if (doc == nullptr)
        return;
    std::vector<CBasisEintrag*> subject;
    auto addElement = [&subject](CNewBasicElement* element) {
        if (element != nullptr)
            for (int i = 0; i < element->GetBasisEintragCount(); ++i)
                if (CBasisEintrag* e = AsEntry(element->GetBasisEintrag(i)))
                    subject.push_back(e);
    };
    if (doc->IsBasiselementAuswahl()) {
        addElement(doc->GetAktuellesBasiselement());
    } else if (doc->IsMakroAuswahl()) {
        if (CNewMacro* macro = doc->GetAktuellesMakro()) {
            std::vector<CNewBasicElement*> elements;
            macro->CollectBasicElements(elements);
            for (CNewBasicElement* element : elements)
                addElement(element);
        }
    } else {
        for (CBasisEintrag* e : doc->GetAusgewaehlteEintraege())
            if (e != nullptr)
                subject.push_back(e);
    }
    CVektor min, max;
    bool any = false;
    for (CBasisEintrag* e : subject)
        AddEntryToolBounds(*e, min, max, any);
    // Without any tool points the centre stays as it is.
    if (centre && any)
        SetCentre(CVektor((min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2));
    if (!fit)
        return;
    // No tool to fit, so the whole part is shown instead.
    if (!any) {
        OnZoomAll();
        return;
    }
    ZoomToSceneBox(min, max);
}

void CGLWorkings::ZoomToSceneBox(const CVektor& min, const CVektor& max)
{
    // Negating z also swaps its limits: a box from -500 to 0 goes on as 0 to 500. Passing them
    // unswapped would give a minimum above the maximum.
    double xmin = min.x, xmax = max.x, ymin = min.y, ymax = max.y, zmin = -max.z, zmax = -min.z;
    GetRotatedBounds(xmin, xmax, ymin, ymax, zmin, zmax);
    ZoomToBoxWithMargin(CVektor(xmin, ymin, 0.0), CVektor(xmax, ymax, 0.0));
}

// Fits the part's body when it can be measured and falls back on the base class otherwise, for
// instance when no profile or no length is set.
void CGLWorkings::OnZoomAll()
{
    CVektor min, max;
    if (PartBodyBounds(min, max))
        ZoomToSceneBox(min, max);
    else
        CGLCommon::OnZoomAll();
}
