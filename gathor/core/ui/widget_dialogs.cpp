#include "gathor/core/ui/widget_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <vector>

#include "platform/ui/qt_message_box.h"

namespace gathor {

MsgAnswer WidgetMessages::ShowMessageBox(const std::string& text, const std::string& caption,
                                         MsgIcon icon, MsgButtons buttons) {
    return platform::ShowQtMessageBox(parent_, QString::fromStdString(caption), text, icon,
                                      buttons);
}

bool WidgetMessages::AskYesNo(const std::string& text, const std::string& caption, MsgIcon icon) {
    return ShowMessageBox(text, caption, icon, MsgButtons::YesNo) == MsgAnswer::Yes;
}

std::optional<QString> WidgetFileChooser::OpenFile(const FileQuestion& question) {
    QFileDialog dialog(parent_, question.title, question.folder, question.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> WidgetFileChooser::SaveFile(const FileQuestion& question,
                                                   const QString& defaultSuffix) {
    QFileDialog dialog(parent_, question.title, question.folder, question.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(question.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

QDialogButtonBox* OkCancelButtons(QDialog& dialog, std::function<void()> onOk) {
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("O&K"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("BOk"));
    cancel->setObjectName(QStringLiteral("BCancel"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, std::move(onOk));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

QSpinBox* SpinField(QWidget* parent, const char* name, int min, int max, int step) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

}  // namespace gathor
