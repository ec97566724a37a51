#include "gathor/core/ui/widget_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace gathor {
namespace {

QMessageBox::Icon BoxIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The buttons of a box with the program's Russian texts, and the answer of each.
struct BoxButton {
    QMessageBox::StandardButton button;
    const char* text;
    MsgAnswer answer;
};

std::vector<BoxButton> ButtonsOf(MsgButtons buttons) {
    const BoxButton ok{QMessageBox::Ok, "OK", MsgAnswer::Ok};
    const BoxButton cancel{QMessageBox::Cancel, "Отмена", MsgAnswer::Cancel};
    const BoxButton yes{QMessageBox::Yes, "Да", MsgAnswer::Yes};
    const BoxButton no{QMessageBox::No, "Нет", MsgAnswer::No};
    const BoxButton retry{QMessageBox::Retry, "Повтор", MsgAnswer::Retry};
    switch (buttons) {
        case MsgButtons::OkCancel:
            return {ok, cancel};
        case MsgButtons::YesNo:
            return {yes, no};
        case MsgButtons::YesNoCancel:
            return {yes, no, cancel};
        case MsgButtons::RetryCancel:
            return {retry, cancel};
        case MsgButtons::Ok:
            break;
    }
    return {ok};
}

}  // namespace

MsgAnswer WidgetMessages::ShowMessageBox(const std::string& text, const std::string& caption,
                                         MsgIcon icon, MsgButtons buttons) {
    QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, parent_);
    const std::vector<BoxButton> choices = ButtonsOf(buttons);
    for (const BoxButton& b : choices) box.addButton(b.button)->setText(QString::fromUtf8(b.text));
    box.exec();
    for (const BoxButton& b : choices)
        if (box.clickedButton() == box.button(b.button)) return b.answer;
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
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
