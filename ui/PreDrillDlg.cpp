/*
 * Lets the user pick a tool for pre-drilling and edit the two values that go with it. The data
 * dialog keeps the record m_PreDrill, shows the tool found for its place and, on request, opens
 * the selection dialog with its own radius limit and current place. That dialog lists the tools
 * that pass IsCandidate and on OK hands back a place, which the data dialog stores and looks up
 * again. Record, place and limit have to be set before a dialog opens, because OnInitDialog builds
 * the display from them.
 */
#include "ui/PreDrillDlg.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Text.h"
#include "ui/DataExchange.h"
#include "ui/DialogLayout.h"
#include "ui/NumericExchange.h"
#include "ui/ToolDialogServices.h"
#include "ui/ToolFields.h"
#include "ui/UiMessages.h"

using namespace krv::ui;

CPreDrillDataDlg::CPreDrillDataDlg(QWidget* parent) : CKrvDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Pre-drilling"));
    auto* grid = new QGridLayout(this);
    const char* labels[] = {"Place", "Type", "Diameter"};
    const int ids[] = {kIdPlaceText, kIdTypeText, kIdDiameterText};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        grid->addWidget(Bind(ids[i], new QLabel(QStringLiteral("--"), this)), i, 1);
    }
    grid->addWidget(AddButton(this, kIdSelect, "Select tool..."), 0, 2);
    grid->addWidget(AddButton(this, kIdNoPreDrill, "No pre-drilling"), 1, 2);
    AddEditRow(this, grid, 3, 0, kIdValue1, "Pre-drilling diameter");
    AddEditRow(this, grid, 4, 0, kIdValue2, "Value 2");
    grid->addWidget(AddButton(this, kIdOk, "OK"), 5, 1);
    grid->addWidget(AddButton(this, kIdCancel, "Cancel"), 5, 2);
    OnClicked(kIdNoPreDrill, [this] { OnNoPreDrill(); });
    OnClicked(kIdSelect, [this] { OnSelectPreDrill(); });
}

bool CPreDrillDataDlg::OnInitDialog()
{
    // The texts come first, because the lookup may change m_dPreDrillWert1; UpdateData(false) then
    // puts the final value into its field.
    UpdatePreDrillTexts();
    UpdateData(false);
    return true;
}

void CPreDrillDataDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Double2(dx, kIdValue1, m_PreDrill.m_dPreDrillWert1);
    DDX_Double2(dx, kIdValue2, m_PreDrill.m_dPreDrillWert2);
}

void CPreDrillDataDlg::UpdatePreDrillTexts()
{
    auto setText = [this](int id, const std::string& text) { ControlAs<QLabel>(id)->setText(Qt8(text)); };
    const CToolPlace& place = m_PreDrill.m_PreDrillPlace;
    // Without a valid place the three labels go back to dashes and both values stay as they are.
    if (!place.IsValid()) {
        for (int id : {kIdPlaceText, kIdTypeText, kIdDiameterText})
            setText(id, "--");
        return;
    }
    CToolData tool;
    if (!GetToolDialogServices().GetToolData(place, tool))
        return;
    setText(kIdPlaceText, krv::Format("%d", place.GetStockPlaceNr()));
    setText(kIdTypeText, tool.GetTypName());
    setText(kIdDiameterText, tool.GetDiameterText());
    // The first value may not lie below the tool's diameter, and for a drill it is exactly that
    // diameter. With a diameter of 10, a cutter turns 8 into 10 and keeps 12, while a drill turns
    // 12 into 10 as well.
    const double diameter = 2.0 * tool::R1(tool);
    if (m_PreDrill.m_dPreDrillWert1 < diameter || tool.m_nWzTyp == CToolData::kBohrer)
        m_PreDrill.m_dPreDrillWert1 = diameter;
}

void CPreDrillDataDlg::OnNoPreDrill()
{
    m_PreDrill.m_PreDrillPlace.Reset();
    UpdatePreDrillTexts();
}

void CPreDrillDataDlg::OnSelectPreDrill()
{
    // Limit and place go in before DoModal, because the list is filtered and preselected while
    // that dialog opens. Any result but OK keeps the old place.
    CPreDrillSelectToolDlg select(this);
    select.m_dLimitRadius = m_dLimitRadius;
    select.m_Place = m_PreDrill.m_PreDrillPlace;
    if (select.DoModal() != kIdOk)
        return;
    m_PreDrill.m_PreDrillPlace = select.m_Place;
    UpdatePreDrillTexts();
    UpdateData(false);
}

CPreDrillSelectToolDlg::CPreDrillSelectToolDlg(QWidget* parent) : CKrvDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Pre-drilling tool"));
    resize(480, 320);
    auto* layout = new QVBoxLayout(this);
    m_pTree = Bind(kIdTree, new QTreeWidget(this));
    m_pTree->setRootIsDecorated(false);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_pTree);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(this, kIdOk, "OK"));
    buttons->addWidget(AddButton(this, kIdCancel, "Cancel"));
    layout->addLayout(buttons);
    QObject::connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CPreDrillSelectToolDlg::IsCandidate(const CToolData& tool, double limitRadius)
{
    if (tool.m_ToolPlace.m_nArt != CToolPlace::kArtMagazine || tool.m_ToolPlace.m_bLeer)
        return false;
    // A stepped tool passes when one of its two radii is within the limit. With a limit of 5, a
    // stepped drill with radii 4 and 8 is listed, a plain drill of radius 8 is not.
    switch (tool.m_nWzTyp) {
    case CToolData::kBohrer:
    case CToolData::kFraeser: return tool.m_dRadius1 <= limitRadius;
    case CToolData::kStufenbohrer:
    case CToolData::kStufenfraeser: return tool.m_dRadius1 <= limitRadius || tool.m_dRadius2 <= limitRadius;
    default: return false;
    }
}

int CPreDrillSelectToolDlg::ToolImageIndex(int toolType)
{
    switch (toolType) {
    case CToolData::kBohrer: return 0;
    case CToolData::kFraeser: return 1;
    case CToolData::kStufenbohrer: return 2;
    case CToolData::kStufenfraeser: return 3;
    default: return -1;
    }
}

bool CPreDrillSelectToolDlg::OnInitDialog()
{
    int stockCount = 0;
    m_Tools = GetToolDialogServices().AllTools(stockCount);
    const bool stockColumn = stockCount > 1;
    QStringList headers;
    const int widths[] = {55, 90, 90, 100, 60, 50};
    const int columns = stockColumn ? 6 : 5;
    for (int i = 0; i < columns; ++i)
        headers << Qt8(HostText(kTextColumns[i]));
    // The dialog lies over the lower edge of the dialog that opened it, so
    // that the pre-drilling fields stay in view.
    if (QWidget* parent = parentWidget()) {
        // QRect::bottom() is the last pixel row inside the frame, so 1 is added to get the edge. A
        // parent frame starting at 100 with a height of 300 gives 399 + 1 - 40 = 360 as the new
        // top.
        const QRect below = parent->window()->frameGeometry();
        move(frameGeometry().left(), below.bottom() + 1 - kOverlapParent);
    }
    m_pTree->clear();
    m_pTree->setColumnCount(columns);
    const QImage toolImages = HostBitmap(kToolImagesBitmap);
    // A null image has height 0; the icon height is kept at 1 or more.
    m_pTree->setIconSize(QSize(kToolImageWidth, std::max(toolImages.height(), 1)));
    m_pTree->setHeaderLabels(headers);
    for (int i = 0; i < columns; ++i)
        m_pTree->setColumnWidth(i, widths[i]);
    for (size_t i = 0; i < m_Tools.size(); ++i) {
        const CToolData& tool = m_Tools[i];
        if (!IsCandidate(tool, m_dLimitRadius))
            continue;
        auto* item = new QTreeWidgetItem(m_pTree);
        // Tools that are no candidates get no row, so a row number is not an index into m_Tools.
        // OnOK finds the tool by this stored index, so m_Tools must stay unchanged while the rows
        // exist.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        item->setText(0, Qt8(krv::Format("%3d", tool.m_ToolPlace.GetStockPlaceNr())));
        const int image = ToolImageIndex(tool.m_nWzTyp);
        // The strip must hold the whole image: index 3 needs 4 * 24 = 96 pixels. Otherwise the row
        // stays without an icon.
        if (image >= 0 && (image + 1) * kToolImageWidth <= toolImages.width())
            item->setIcon(0, QPixmap::fromImage(
                                 toolImages.copy(image * kToolImageWidth, 0, kToolImageWidth, toolImages.height())));
        item->setText(1, Qt8(tool.GetTypName()));
        item->setText(2, Qt8(tool.GetLengthText()));
        item->setText(3, Qt8(tool.GetDiameterText()));
        item->setText(4, Qt8(tool.GetCuttingLengthText()));
        if (stockColumn)
            item->setText(5, Qt8(GetToolDialogServices().StockText(tool.m_ToolPlace.m_nStockNr)));
        if (tool.m_ToolPlace == m_Place)
            item->setSelected(true);
    }
    m_pTree->header()->setStretchLastSection(true);
    return true;
}

void CPreDrillSelectToolDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Without a selected row the dialog stays open. A double click on a row comes through here
    // too.
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = selected.front()->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(m_Tools.size()))
        return;
    m_Place = m_Tools[static_cast<size_t>(index)].m_ToolPlace;
    EndDialog(kIdOk);
}
