#include "teplix/shell/ui/qt_messages.h"

#include "platform/ui/qt_message_box.h"
#include "teplix/shell/settings_store.h"

namespace teplix {

MsgAnswer QtMessages::ShowMessageBox(const std::string& text, const std::string& caption,
                                     MsgIcon icon, MsgButtons buttons) {
    const QString title = caption.empty() ? kApplicationTitle : QString::fromStdString(caption);
    return platform::ShowQtMessageBox(parent_, title, text, icon, buttons);
}

}  // namespace teplix
