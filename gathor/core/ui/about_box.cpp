#include "gathor/core/ui/about_box.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gathor/core/program_files.h"

namespace gathor {
namespace {

QLabel* LinkLabel(QWidget* parent, const char* name, const QString& caption, const QString& target,
                  const QString& href) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setText(caption + QStringLiteral(" <a href=\"") + href.toHtmlEscaped() +
                   QStringLiteral("\">") + target.toHtmlEscaped() + QStringLiteral("</a>"));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(const Settings& settings, const QString& iniPath, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    auto* title = new QLabel(QString::fromUtf8(kApplicationTitle), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    auto* version = new QLabel(QString::fromUtf8(kProgramCaption), this);
    auto* terms = new QLabel(
        QStringLiteral(
            "Программа собирает почасовые архивы и текущие показания теплосчетчиков ЛУЧ-27Б "
            "через контроллеры I-7188 в базу данных и передает архив прибора в программу Teplix "
            "для составления ведомостей теплопотребления.\n\n"
            "Программа поставляется вместе с теплосчетчиками и предназначена для организаций, "
            "эксплуатирующих узлы учета тепловой энергии. Показания, переданные программой, "
            "следует сверять с показаниями прибора; за решения, принятые по ведомостям без такой "
            "сверки, поставщик программы ответственности не несет. Копирование и передача "
            "программы третьим лицам допускаются только вместе с комплектом поставки."),
        this);
    terms->setObjectName(QStringLiteral("LTerms"));
    terms->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addSpacing(8);
    layout->addWidget(terms);
    if (!settings.url.trimmed().isEmpty()) {
        const QString url = settings.url.trimmed();
        const QString href =
            url.contains(QStringLiteral("://")) ? url : QStringLiteral("http://") + url;
        layout->addWidget(LinkLabel(this, "LUrl", QStringLiteral("Сайт:"), url, href));
    }
    if (!settings.mail.trimmed().isEmpty()) {
        const QString mail = settings.mail.trimmed();
        layout->addWidget(LinkLabel(this, "LMail", QStringLiteral("Почта:"), mail,
                                    QStringLiteral("mailto:") + mail));
    }
    auto* files = new QLabel(
        QString::fromStdString(DescribeGathorFiles(GathorPaths(), iniPath)).trimmed(), this);
    files->setObjectName(QStringLiteral("LFiles"));
    files->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    files->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addSpacing(8);
    layout->addWidget(files);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("O&K"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

}  // namespace gathor
