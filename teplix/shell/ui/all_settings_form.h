// CAllSettingsForm: form 102 of the device list window. The table (control 1053) shows the
// document's rows; a double-click opens the column's editor over the cell; the buttons 1054
// "Добавить", 1055 "Удалить" and 1056 "Выбрать" run the document's commands. The port's editor
// shows the present ports below it; a click on one takes it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/ui/port_choosers.h"
#include "teplix/shell/all_settings_doc.h"

class QPushButton;
class QTableWidget;

namespace teplix {

class CAllSettingsForm final : public QWidget {
    Q_OBJECT
  public:
    using ChooseHandler = std::function<void(const ChosenDevice&)>;

    CAllSettingsForm(std::shared_ptr<CAllSettingsDoc> doc, ChooseHandler choose,
                     platform::ComPortLister ports, QWidget* parent = nullptr);

    QTableWidget* Table() const { return table_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* ChooseButton() const { return choose_; }
    // The in-place editor now open, if any, and the present ports below the port's editor.
    QWidget* Editor() const { return editor_; }
    platform::PresentPortList* PortList() const { return portList_; }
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
    // The present ports in a window of their own below the port's editor, where they can be
    // wider than the cell; it never takes the focus from the editor.
    void ShowPresentPorts(QWidget& editor);

    std::shared_ptr<CAllSettingsDoc> doc_;
    ChooseHandler chooseHandler_;
    platform::ComPortLister ports_;
    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* choose_;
    QPointer<QWidget> editor_;
    QPointer<platform::PresentPortList> portList_;
    int editRow_ = -1;
    int editColumn_ = -1;
};

}  // namespace teplix
