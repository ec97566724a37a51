// CRepFrame: the statement's child window in the main window's MDI area. It owns the statement
// document it shows, so that closing the window closes the statement.
#pragma once

#include <QMdiSubWindow>
#include <memory>

#include "teplix/base/platform_names.h"
#include "teplix/report/rep_doc.h"

class QMdiArea;

namespace teplix {

class CRepView;

class CRepFrame final : public QMdiSubWindow {
    Q_OBJECT
  public:
    // Takes the view as its widget and, when given, the document; the frame starts hidden.
    explicit CRepFrame(CRepView* view, std::unique_ptr<CRepDoc> document = nullptr,
                       QWidget* parent = nullptr);
    ~CRepFrame() override;

    CRepView* View() const { return view_; }
    CRepDoc* Document() const { return document_.get(); }

  private:
    CRepView* view_;
    std::unique_ptr<CRepDoc> document_;
};

// A new statement: document, view and hidden frame, added to `area` when one is given. The
// caller loads the template, fills it and calls ShowFrame; closing the frame deletes it all.
CRepFrame* CreateStatementFrame(StatementSettings& settings, Messages& messages,
                                QMdiArea* area = nullptr);

}  // namespace teplix
