// CAllSettingsForm: form 102 of the device list window. The table (control 1053) shows the
// document's rows; a double-click opens the column's editor over the cell; the buttons 1054
// "Добавить", 1055 "Удалить" and 1056 "Выбрать" run the document's commands.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "teplix/shell/all_settings_doc.h"

class QPushButton;
class QTableWidget;

namespace teplix {

class CAllSettingsForm final : public QWidget {
    Q_OBJECT
  public:
    using ChooseHandler = std::function<void(const ChosenDevice&)>;

    CAllSettingsForm(std::shared_ptr<CAllSettingsDoc> doc, ChooseHandler choose,
                     QWidget* parent = nullptr);

    QTableWidget* Table() const { return table_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* ChooseButton() const { return choose_; }
    // The in-place editor now open, if any.
    QWidget* Editor() const { return editor_; }
    const CAllSettingsDoc& Document() const { return *doc_; }

    // The selected row, -1 for none.
    int SelectedRow() const;
    // Opens the editor of `column` over the cell.
    void OpenEditor(int row, int column);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill();
    void OnAdd();
    void OnDelete();
    void OnChoose();
    // Ends the editor: with its text written to the cell and the file, or with nothing changed.
    void CloseEditor(bool commit);
    QString EditorText() const;

    std::shared_ptr<CAllSettingsDoc> doc_;
    ChooseHandler chooseHandler_;
    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* choose_;
    QPointer<QWidget> editor_;
    int editRow_ = -1;
    int editColumn_ = -1;
};

}  // namespace teplix
