// The message boxes of both programs as modal QMessageBox windows with Russian button texts.
#pragma once

#include <QString>
#include <string>

#include "platform/messages.h"

class QWidget;

namespace platform {

// Shows one box and returns the button chosen; its close box answers as the last button does
// (Отмена, Нет or OK).
MsgAnswer ShowQtMessageBox(QWidget* parent, const QString& title, const std::string& text,
                           MsgIcon icon, MsgButtons buttons);

}  // namespace platform
