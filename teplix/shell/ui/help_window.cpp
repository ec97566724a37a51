#include "teplix/shell/ui/help_window.h"

#include <QAction>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

#include "teplix/shell/ui/program_icons.h"

namespace teplix {

CHelpWindow::CHelpWindow(const QString& startPage, QWidget* parent)
    : QMainWindow(parent, Qt::Window), startPage_(startPage), browser_(new QTextBrowser(this)) {
    setObjectName("helpWindow");
    setWindowTitle("Справка — Обмен данными с теплосчетчиком");
    setWindowIcon(ProgramIcon());
    browser_->setObjectName("helpBrowser");
    browser_->setOpenExternalLinks(true);
    setCentralWidget(browser_);
    auto* bar = addToolBar("Навигация");
    bar->setObjectName("helpNavigation");
    bar->setMovable(false);
    QAction* back = bar->addAction("Назад", browser_, &QTextBrowser::backward);
    QAction* forward = bar->addAction("Вперёд", browser_, &QTextBrowser::forward);
    bar->addAction("Содержание", this, &CHelpWindow::ShowStartPage);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(browser_->documentTitle() + " — Справка"); });
    auto* close = new QAction("Закрыть", this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    resize(860, 640);
}

void CHelpWindow::ShowStartPage() {
    if (!QFileInfo(startPage_).isFile()) {
        browser_->setHtml("<h2>Справка не найдена</h2><p>Страницы справки ищутся в файле " +
                          startPage_.toHtmlEscaped() +
                          ". Переустановите программу вместе с папкой help.</p>");
        return;
    }
    browser_->setSource(QUrl::fromLocalFile(startPage_));
}

}  // namespace teplix
