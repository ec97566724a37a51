// CRepFrame: the statement's child window in the main window's MDI area.
#pragma once

#include <QMdiSubWindow>

namespace teplix {

class CRepView;

class CRepFrame final : public QMdiSubWindow {
    Q_OBJECT
  public:
    // Takes the view as its widget; the frame starts hidden, ShowFrame shows it.
    explicit CRepFrame(CRepView* view, QWidget* parent = nullptr);
    CRepView* View() const { return view_; }

  private:
    CRepView* view_;
};

}  // namespace teplix
