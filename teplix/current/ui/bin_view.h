// CBinView: the current-values page. The report template is chosen by the meter's scheme and
// loaded once, at the first refresh; every record then refills the page's named labels.
// CBinFrame: its child window.
#pragma once

#include <QAbstractScrollArea>
#include <memory>

#include "teplix/base/platform_names.h"
#include "teplix/current/record_docs.h"
#include "teplix/current/ui/record_frame.h"
#include "teplix/report/report.h"
#include "teplix/report/ui/dialog_runner.h"

class QPrinter;

namespace teplix {

class CBinView final : public QAbstractScrollArea {
    Q_OBJECT
  public:
    // Becomes the document's first view: setting a record refreshes this view.
    CBinView(std::shared_ptr<CBinDoc> document, Messages& messages, QWidget* parent = nullptr);
    ~CBinView() override;

    CBinDoc& Document() const { return *document_; }
    CReport& Report() { return report_; }
    bool TemplateLoaded() const { return templateLoaded_; }

    // Loads the scheme's template when none is loaded yet, fills the page from the document's
    // record and sets the scroll sizes. False after message 137 or 140.
    bool RefreshView();

    void SetDialogRunner(DialogRunner run) { run_ = std::move(run); }
    // Print (57607), print without the dialog (57608) and print preview (57609); false for
    // any other command id.
    bool OnCommand(int id);
    void OnFilePrint();
    // Without the dialog: on `printer`, or on the default printer.
    void OnFilePrintDirect(QPrinter* printer = nullptr);
    void OnFilePrintPreview();
    // The page as printed: one page, zoom 100, printing set while it draws.
    bool PrintTo(QPrinter& printer);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool LoadTemplate();
    void UpdateScrollSizes();

    std::shared_ptr<CBinDoc> document_;
    Messages& messages_;
    CReport report_;
    bool templateLoaded_ = false;
    DialogRunner run_;
};

class CBinFrame final : public RecordFrame {
    Q_OBJECT
  public:
    // Makes the view; the window starts hidden. Show a record with SetRecord or OpenDocument.
    CBinFrame(std::shared_ptr<CBinDoc> document, Messages& messages, QWidget* parent = nullptr);

    CBinView* View() const { return view_; }

  private:
    CBinView* view_;
};

}  // namespace teplix
