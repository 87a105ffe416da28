#include "ui/ToolDataDlg.h"

#include <QBitmap>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/DataExchange.h"
#include "ui/DialogLayout.h"
#include "ui/ToolCoolantDlg.h"
#include "ui/ToolDataPage.h"
#include "ui/ToolDialogServices.h"
#include "ui/ToolFields.h"
#include "ui/ToolPageLayout.h"
#include "ui/UiMessages.h"

using namespace krv::ui;

CToolDataDlg::CToolDataDlg(QWidget* parent) : CToolDataDlg(kTemplateId, parent) {}

CToolDataDlg::CToolDataDlg(int templateId, QWidget* parent) : CKrvDialog(templateId, parent)
{
    tool::SetDefaultStockValues(m_ToolStock);
    BuildLayout();
}

CToolDataDlg::~CToolDataDlg()
{
    // The page is a child widget: it goes before the dialog's widgets do.
    m_pCurrentPage.reset();
}

void CToolDataDlg::BuildLayout()
{
    setWindowTitle(QStringLiteral("Tool data"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = Bind(kIdPageFrame, new QFrame(this));
    frame->setFrameShape(QFrame::StyledPanel);
    // The frame takes the size of the page it holds, 2 pixels around it, so
    // that the dialog is as large as its page and no larger.
    auto* inFrame = new QVBoxLayout(frame);
    const int margin = std::max(0, 2 - frame->frameWidth());  // inside the frame's own line
    inFrame->setContentsMargins(margin, margin, margin, margin);
    frame->setMinimumSize(kFrameMinimumWidth, kFrameMinimumHeight);
    m_pFrame = frame;
    layout->addWidget(frame, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(this, kIdNewTool, "New tool..."));
    buttons->addStretch();
    buttons->addWidget(AddButton(this, kIdOk, "OK"));
    buttons->addWidget(AddButton(this, kIdCancel, "Cancel"));
    layout->addLayout(buttons);
    OnClicked(kIdNewTool, [this] { OnNewTool(); });
}

bool CToolDataDlg::OnInitDialog()
{
    // The page sits 2 pixels inside the frame.
    m_rectPage = QRect(QPoint(0, 0), m_pFrame->size()).adjusted(2, 2, -2, -2);
    RegisterToolPages();
    return true;
}

void CToolDataDlg::RegisterPages(const std::vector<int>& types)
{
    m_mapToolPages.clear();
    for (int type : types)
        if (const ToolPageLayout* layout = FindToolPageLayout(type))
            m_mapToolPages[type] = layout->templateId;
    ShowToolPage();
}

void CToolDataDlg::RegisterToolPages()
{
    RegisterPages({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12});
}

CToolDataPage* CToolDataDlg::CreateToolPage(int type)
{
    if (!IsRegistered(type))
        return nullptr;
    const ToolPageLayout* layout = FindToolPageLayout(type);
    if (layout == nullptr)
        return nullptr;
    auto* page = new CToolDataPage(*layout, this);
    page->setParent(m_pFrame);
    page->AsChild();
    if (m_rectPage.isEmpty())
        m_rectPage = QRect(QPoint(0, 0), m_pFrame->size()).adjusted(2, 2, -2, -2);
    page->setGeometry(m_rectPage);
    m_pFrame->layout()->addWidget(page);
    return page;
}

void CToolDataDlg::ShowToolPage()
{
    std::unique_ptr<CToolDataPage> page(CreateToolPage(m_ToolData.m_nWzTyp));
    if (!page)
        return;
    if (m_pCurrentPage)
        m_pCurrentPage->hide();
    m_pCurrentPage = std::move(page);
    m_pCurrentPage->show();
    m_pCurrentPage->OnShowPage();
    m_pCurrentPage->setFocus();
    m_nChangesWhenShown = m_nChanges;
    // The dialog fits the page shown: pages of other types differ in height.
    layout()->activate();
    adjustSize();
    m_rectPage = m_pCurrentPage->geometry();
}

void CToolDataDlg::OnNewTool()
{
    int type = m_nScriptedNewToolType;
    if (type == 0) {
        CNewToolDlg choice(this);
        choice.SetStockNumber(m_ToolStock.GetStockNr());
        choice.SetPlaceText(m_ToolData.m_ToolPlace.GetPlaceText());
        std::vector<int> registered;
        for (const auto& [code, templ] : m_mapToolPages)
            registered.push_back(code);
        choice.SetOfferedTypes(registered);
        if (choice.DoModal() != kIdOk)
            return;
        type = choice.GetToolType();
    }
    if (!IsRegistered(type))
        return;  // only types with a page can become the new tool
    m_bModified = true;
    m_bNewTool = true;
    m_ToolStock.PrepareNewTool(type, m_ToolData);
    ShowToolPage();
}

void CToolDataDlg::OnOK()
{
    if (!m_pCurrentPage)
        return;
    if (!m_pCurrentPage->ValidateAll())
        return;
    m_ToolStock.CopyToolList(m_pCurrentPage->m_ToolStock);
    m_ToolData = m_pCurrentPage->m_ToolData;
    EndDialog(kIdOk);
}

void CToolDataDlg::OnCancel()
{
    // What the page took from the tool's drawing by itself is no change of
    // the user's: it goes with the dialog without a question.
    const bool userChanges = m_bNewTool || m_nChanges > m_nChangesWhenShown;
    if (m_bModified && userChanges && ShowHostMessage(kTextDiscardChanges, kMbYesNo | kMbIconQuestion) == kIdNo)
        return;
    EndDialog(kIdCancel);
}

void CToolDataDlg::DestroyToolPage()
{
    m_pCurrentPage.reset();
}

std::unique_ptr<CKrvDialog> CToolDataDlg::CreateCoolantDlg(CToolData* tool, QWidget* parent)
{
    return std::make_unique<CToolCoolantDlg>(tool, parent);
}

CToolDataDlg_Krv::CToolDataDlg_Krv(QWidget* parent) : CToolDataDlg(kTemplateId, parent) {}

void CToolDataDlg_Krv::RegisterToolPages()
{
    RegisterPages({1, 2, 4, 5, 6, 7});
}

std::unique_ptr<CKrvDialog> CToolDataDlg_Krv::CreateCoolantDlg(CToolData* tool, QWidget* parent)
{
    return std::make_unique<CToolTwoCoolantDlg>(tool, parent);
}

CNewToolDlg::CNewToolDlg(QWidget* parent) : CKrvDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("New tool"));
    auto* layout = new QVBoxLayout(this);
    // What the choice does is said when the dialog opens: it names the place.
    auto* prompt = new QLabel(this);
    prompt->setObjectName(QStringLiteral("newToolPrompt"));
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    m_lbToolTypes = Bind(kIdToolTypes, new QListWidget(this));
    m_lbToolTypes->setIconSize(QSize(kImageSize, kImageSize));
    // Room for five types with their images, and the prompt in a few lines.
    m_lbToolTypes->setMinimumHeight(5 * (kImageSize + 8));
    layout->addWidget(m_lbToolTypes);
    setMinimumWidth(420);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(this, kIdOk, "OK"));
    buttons->addWidget(AddButton(this, kIdCancel, "Cancel"));
    layout->addLayout(buttons);
    QObject::connect(m_lbToolTypes, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CNewToolDlg::OnInitDialog()
{
    std::vector<int> types = GetToolDialogServices().ToolTypes(m_nStockNr);
    if (types.empty())
        types = {1, 12, 2, 3, 4, 5, 6, 7, 8, 9};
    // The new tool takes the place of the tool shown, with its type's
    // default values; only OK of the tool data keeps it.
    // A magazine place goes by its number; other places by their own name.
    const bool numbered = !m_strPlace.empty() && std::all_of(m_strPlace.begin(), m_strPlace.end(),
                                                             [](char c) { return c >= '0' && c <= '9'; });
    const QString place = m_strPlace.empty() ? QStringLiteral("this place")
                          : numbered         ? QStringLiteral("place %1").arg(Qt8(m_strPlace))
                                             : Qt8(m_strPlace);
    const QString stock = m_nStockNr > 0 ? QStringLiteral(" of stock %1").arg(m_nStockNr) : QString();
    setWindowTitle(QStringLiteral("New tool for %1%2").arg(place, stock));
    if (auto* prompt = findChild<QLabel*>(QStringLiteral("newToolPrompt")))
        prompt->setText(QStringLiteral("Choose the type of the new tool for %1%2. It starts from the default values "
                                       "of its type and replaces the tool of %1 when you press OK in the tool data; "
                                       "Cancel there keeps the tool as it is.")
                            .arg(place, stock));
    // The wrapped prompt is taller than the empty label the dialog was laid
    // out with: grow to it, so the buttons never cover the list.
    if (layout() != nullptr)
        layout()->activate();
    setMinimumHeight(sizeHint().height());
    adjustSize();
    m_lbToolTypes->clear();
    // The host's strip of type images, 48 x 48 each, black as the mask colour.
    std::vector<QIcon> images;
    const QImage strip = krv::ui::HostBitmap(kTypeImagesBitmap);
    for (int x = 0; x + kImageSize <= strip.width() && strip.height() >= kImageSize; x += kImageSize) {
        QPixmap image = QPixmap::fromImage(strip.copy(x, 0, kImageSize, kImageSize));
        image.setMask(image.createMaskFromColor(Qt::black));
        images.emplace_back(image);
    }
    for (int type : types) {
        if (!m_OfferedTypes.empty() &&
            std::find(m_OfferedTypes.begin(), m_OfferedTypes.end(), type) == m_OfferedTypes.end())
            continue;
        auto* item = new QListWidgetItem(Qt8(GetToolTypeName(type)), m_lbToolTypes);
        item->setData(Qt::UserRole, type);
        if (type >= 1 && static_cast<std::size_t>(type - 1) < images.size())
            item->setIcon(images[static_cast<std::size_t>(type - 1)]);
    }
    if (m_lbToolTypes->count() > 0)
        m_lbToolTypes->setCurrentRow(0);
    return true;
}

void CNewToolDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    QListWidgetItem* item = m_lbToolTypes->currentItem();
    if (item == nullptr)
        return;
    m_nToolType = item->data(Qt::UserRole).toInt();
    EndDialog(kIdOk);
}
