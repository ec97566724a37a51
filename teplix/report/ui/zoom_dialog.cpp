#include "teplix/report/ui/zoom_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "teplix/report/ui/dialog_runner.h"

namespace teplix {

ZoomDialog::ZoomDialog(int zoom, Messages& messages, QWidget* parent)
    : QDialog(parent),
      edit_(new QLineEdit(QString::number(zoom), this)),
      messages_(messages),
      zoom_(zoom) {
    setWindowTitle("Установка масштаба");
    setObjectName("137");
    edit_->setObjectName("1003");
    auto* form = new QFormLayout;
    form->addRow("Масштаб (%):", edit_);
    auto* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    edit_->setFocus();
    edit_->selectAll();
}

void ZoomDialog::accept() {
    long long value = 0;
    if (!CheckWholeNumber(*edit_, 50, 200, messages_, value)) return;
    zoom_ = static_cast<int>(value);
    QDialog::accept();
}

}  // namespace teplix
