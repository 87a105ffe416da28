#include "ui/ClampPositionConfigDialog.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "machine/Spanneinheit.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "ui/DataExchange.h"
#include "ui/KrvDialog.h"
#include "ui/UiMessages.h"

// The window of the dialog: a position field and a range label per clamp,
// exchanged with the dialog's data.
class ClampPositionWindow : public krv::ui::CKrvDialog {
public:
    ClampPositionWindow(CClampPositionConfigDialog& data, QWidget* parent)
        : CKrvDialog(CClampPositionConfigDialog::kTemplateId, parent), m_data(data)
    {
        setWindowTitle(QStringLiteral("Clamp positions"));
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QLabel(QStringLiteral("Clamp"), this), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("Position (mm)"), this), 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Allowed range (mm)"), this), 0, 2);
        // A row per clamp of the machine; all twelve when it has none.
        const int clamps = data.GetClampList() != nullptr ? data.GetClampList()->GetSize() : 0;
        for (int i = 0; i < CClampPositionConfigDialog::kMaxClamps; ++i) {
            const auto k = static_cast<std::size_t>(i);
            auto* number = new QLabel(QString::number(i + 1), this);
            QWidget* field = Bind(CClampPositionConfigDialog::kPositionFieldIds[k], new QLineEdit(this));
            QWidget* range = Bind(CClampPositionConfigDialog::kRangeLabelIds[k], new QLabel(this));
            grid->addWidget(number, i + 1, 0);
            grid->addWidget(field, i + 1, 1);
            grid->addWidget(range, i + 1, 2);
            if (clamps > 0 && i >= clamps) {
                number->hide();
                field->hide();
                range->hide();
            }
        }
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        Bind(krv::ui::kIdOk, ok);
        Bind(krv::ui::kIdCancel, cancel);
        ok->setDefault(true);
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        // The bound buttons call OnOK and OnCancel themselves (once a click).
        grid->addLayout(buttons, CClampPositionConfigDialog::kMaxClamps + 1, 0, 1, 3);
    }

    bool OnInitDialog() override
    {
        m_data.OnInitDialog();
        UpdateData(false);
        adjustSize();  // the range labels got their texts only now
        return true;
    }

    void DoDataExchange(krv::ui::CDataExchange* dx) override
    {
        for (int i = 0; i < CClampPositionConfigDialog::kMaxClamps; ++i) {
            const auto k = static_cast<std::size_t>(i);
            krv::ui::DDX_Text(dx, CClampPositionConfigDialog::kPositionFieldIds[k], m_data.m_dPositions[k]);
            krv::ui::DDV_MinMaxDouble(dx, m_data.m_dPositions[k], CClampPositionConfigDialog::kFieldMin,
                                      CClampPositionConfigDialog::kFieldMax);
            krv::ui::DDX_Text(dx, CClampPositionConfigDialog::kRangeLabelIds[k], m_data.m_strRanges[k]);
        }
    }

    void OnOK() override
    {
        // Field validation first (its message, the field keeps the focus),
        // then the clamps' own limits; the dialog stays open on either.
        if (!UpdateData(true) || !m_data.OnOK())
            return;
        EndDialog(krv::ui::kIdOk);
    }

private:
    CClampPositionConfigDialog& m_data;
};

int CClampPositionConfigDialog::DoModal(QWidget* parent)
{
    ClampPositionWindow window(*this, parent);
    const int code = window.DoModal();
    m_bOpen = false;
    return code;
}
