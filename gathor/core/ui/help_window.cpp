#include "gathor/core/ui/help_window.h"

#include <QFileInfo>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

namespace gathor {

THelpWindow::THelpWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Gathor - Помощь"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenExternalLinks(true);
    setCentralWidget(browser_);
    QToolBar* bar = addToolBar(QStringLiteral("Навигация"));
    bar->setMovable(false);
    bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Назад"), browser_,
                   &QTextBrowser::backward);
    bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Вперед"),
                   browser_, &QTextBrowser::forward);
    bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Содержание"),
                   browser_, &QTextBrowser::home);
    resize(820, 640);
}

bool THelpWindow::Open(const QString& page) {
    if (!QFileInfo(page).isFile()) return false;
    browser_->setSource(QUrl::fromLocalFile(page));
    return true;
}

}  // namespace gathor
