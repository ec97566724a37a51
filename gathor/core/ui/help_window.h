// The help window: Gathor's manual, HTML pages in the folder "help" beside the program, shown
// in a browser of the program's own with its links between pages.
#pragma once

#include <QMainWindow>
#include <QTextBrowser>

namespace gathor {

class THelpWindow final : public QMainWindow {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Opens a page; false when the file is missing.
    bool Open(const QString& page);
    QTextBrowser* Browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

}  // namespace gathor
