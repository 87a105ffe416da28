#pragma once
// Small helpers with which the dialogs lay out their controls in code: a
// grid of labelled fields and a row of buttons, each control given its
// control number through CKrvDialog::Bind.

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <string>

#include "platform/Text.h"
#include "ui/KrvDialog.h"

namespace krv::ui {

inline QString Qt8(const std::string& cp1252)
{
    return QString::fromStdString(krv::Cp1252ToUtf8(cp1252));
}

// A label in column col and an edit with that control number beside it.
inline QLineEdit* AddEditRow(CKrvDialog* dlg, QGridLayout* grid, int row, int col, int controlId, const char* label)
{
    grid->addWidget(new QLabel(QString::fromUtf8(label), dlg), row, col);
    auto* edit = dlg->Bind(controlId, new QLineEdit(dlg));
    grid->addWidget(edit, row, col + 1);
    return edit;
}

inline QPushButton* AddButton(CKrvDialog* dlg, int controlId, const char* text)
{
    return dlg->Bind(controlId, new QPushButton(QString::fromUtf8(text), dlg));
}

}  // namespace krv::ui
