// CRepView: the statement window. It owns the report, shows it scrolled at a zoom, and offers
// the zoom dialog, the subscriber number, the system name, printing and print preview.
#pragma once

#include <QAbstractScrollArea>
#include <memory>

#include "teplix/base/platform_names.h"
#include "teplix/report/rep_doc.h"
#include "teplix/report/report.h"
#include "teplix/report/ui/dialog_runner.h"

class QMenu;
class QPrinter;

namespace teplix {

// Command ids of the statement window.
namespace cmd {
constexpr int kZoom = 32795;
constexpr int kSubscriberNumber = 32799;
constexpr int kSystemName = 32802;
constexpr int kFilePrint = 57607;
constexpr int kFilePrintDirect = 57608;
constexpr int kFilePrintPreview = 57609;
}  // namespace cmd

class CRepView final : public QAbstractScrollArea, public CRepDocView {
    Q_OBJECT
  public:
    // With a document the view registers as one of its views; messages go to `messages`, or
    // to the document's when none is given.
    explicit CRepView(CRepDoc* document, Messages* messages = nullptr, QWidget* parent = nullptr);
    ~CRepView() override;

    CReport& Report() override { return report_; }
    void OnUpdate() override;
    void ShowFrame() override;
    CRepDoc* Document() const { return document_; }

    void SetDialogRunner(DialogRunner run) { run_ = std::move(run); }
    // Menu 150, built for the view; the context menu shows it at the pointer.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Routes a command id of the table above; false when the view does not handle it.
    bool OnCommand(int id);

    void OnZoom();
    void OnSubscriberNumber();
    void OnSystemName();
    void OnFilePrint();
    // Without the dialog: on `printer`, or on the default printer.
    void OnFilePrintDirect(QPrinter* printer = nullptr);
    void OnFilePrintPreview();
    // One page as printed: zoom 100 and printing set while it draws, restored afterwards.
    bool PrintTo(QPrinter& printer);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void UpdateScrollSizes();

    CRepDoc* document_;
    Messages* messages_;
    CReport report_;
    DialogRunner run_;
};

}  // namespace teplix
