// The program's help window: the HTML pages beside the program in a browser with the usual
// back, forward and contents buttons, opened at the start page.
#pragma once

#include <QMainWindow>
#include <QString>

class QTextBrowser;

namespace teplix {

class CHelpWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // `startPage`: the path of the start page; a missing page shows where it was looked for.
    explicit CHelpWindow(const QString& startPage, QWidget* parent = nullptr);

    void ShowStartPage();
    QTextBrowser* Browser() const { return browser_; }

  private:
    QString startPage_;
    QTextBrowser* browser_;
};

}  // namespace teplix
