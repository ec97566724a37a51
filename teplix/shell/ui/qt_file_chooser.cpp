#include "teplix/shell/ui/qt_file_chooser.h"

#include <QFileDialog>

#include "teplix/shell/doc_template.h"

namespace teplix {

std::optional<QString> QtFileChooser::ChooseFileToOpen(const OpenFileRequest& request) {
    return Run(request, false);
}

std::optional<QString> QtFileChooser::ChooseFileToSave(const OpenFileRequest& request) {
    return Run(request, true);
}

std::optional<QString> QtFileChooser::Run(const OpenFileRequest& request, bool save) {
    QFileDialog dialog(parent_);
    dialog.setObjectName(save ? "saveFileDialog" : "openFileDialog");
    dialog.setWindowTitle(save ? "Сохранить как" : "Открыть");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The read-only box of the original dialog has no counterpart here.
    dialog.setNameFilter(QtFileFilter(request.filter));
    QString suffix = request.defaultExtension;
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace teplix
