#include "platform/ui/qt_message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

namespace platform {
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
        default:
            return QMessageBox::NoIcon;
    }
}

std::vector<std::pair<MsgAnswer, const char*>> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OkCancel:
            return {{MsgAnswer::Ok, "OK"}, {MsgAnswer::Cancel, "Отмена"}};
        case MsgButtons::YesNo:
            return {{MsgAnswer::Yes, "Да"}, {MsgAnswer::No, "Нет"}};
        case MsgButtons::YesNoCancel:
            return {{MsgAnswer::Yes, "Да"}, {MsgAnswer::No, "Нет"}, {MsgAnswer::Cancel, "Отмена"}};
        case MsgButtons::RetryCancel:
            return {{MsgAnswer::Retry, "Повтор"}, {MsgAnswer::Cancel, "Отмена"}};
        default:
            return {{MsgAnswer::Ok, "OK"}};
    }
}

QMessageBox::ButtonRole RoleOf(MsgAnswer answer) {
    switch (answer) {
        case MsgAnswer::Cancel:
            return QMessageBox::RejectRole;
        case MsgAnswer::No:
            return QMessageBox::NoRole;
        case MsgAnswer::Yes:
            return QMessageBox::YesRole;
        default:
            return QMessageBox::AcceptRole;
    }
}

}  // namespace

MsgAnswer ShowQtMessageBox(QWidget* parent, const QString& title, const std::string& text,
                           MsgIcon icon, MsgButtons buttons) {
    QMessageBox box(BoxIcon(icon), title, QString::fromStdString(text), QMessageBox::NoButton,
                    parent);
    box.setObjectName("messageBox");
    std::vector<std::pair<QAbstractButton*, MsgAnswer>> answers;
    for (const auto& [answer, label] : ButtonsOf(buttons))
        answers.emplace_back(box.addButton(label, RoleOf(answer)), answer);
    box.setDefaultButton(static_cast<QPushButton*>(answers.front().first));
    box.setEscapeButton(answers.back().first);
    box.exec();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button) return answer;
    return answers.back().second;
}

}  // namespace platform
