#include "cli_environment.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "gathor/core/database_config.h"
#include "gathor/core/program_files.h"

namespace gathor::cli {
namespace {

class StreamMessages final : public Messages {
  public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}
    MsgAnswer ShowMessageBox(const std::string& text, const std::string& caption, MsgIcon,
                             MsgButtons buttons) override {
        // The caption already says what kind of message it is ("Ошибка", "Информация").
        err_ << "gathor-cli: " << (caption.empty() ? "" : caption + ": ") << text << "\n";
        return platform::FirstButton(buttons);
    }

  private:
    std::ostream& err_;
};

}  // namespace

class CliEnvironment::StderrDisplay final : public LogDisplay {
  public:
    StderrDisplay(std::ostream& err, const CliEnvironment& env) : err_(err), env_(env) {}
    void LineAdded(const QString& line) override {
        if (env_.progress)
            env_.progress->PrintLine(line.toStdString());
        else
            err_ << line.toStdString() << "\n";
    }

  private:
    std::ostream& err_;
    const CliEnvironment& env_;
};

CliEnvironment::CliEnvironment(Io& io) : io_(io) {
    const QString iniPath = QFileInfo(QString::fromStdString(io.iniPath)).absoluteFilePath();
    const QString home = QFileInfo(iniPath).path();
    ini_ = std::make_unique<ProfileFile>(iniPath);
    settings = LoadSettings(*ini_);
    log = std::make_unique<MessageLog>(clock, home);
    display_ = std::make_unique<StderrDisplay>(io.err, *this);
    log->AddDisplay(display_.get());
    messages = std::make_unique<StreamMessages>(io.err);
    if (!ini_->LoadError().isEmpty())
        log->LogLine(QStringLiteral("!!!ОШИБКА: не удалось прочитать ") + iniPath +
                     QStringLiteral(": ") + ini_->LoadError());
    QString warning;
    DatabaseConfig config = ReadDatabaseConfig(*ini_, home, GathorPaths().shareFolder, &warning);
    if (!warning.isEmpty()) log->LogLine(QStringLiteral("!!!Внимание: ") + warning);
    db = std::make_unique<DeviceDatabase>(std::move(config), clock, *log);
}

CliEnvironment::~CliEnvironment() {
    db.reset();
    const LogSaveResult saved = log->SaveExitLog();
    if (!saved.saved)
        io_.err << "gathor-cli: не удалось сохранить протокол " << saved.path.toStdString() << ": "
                << saved.error.toStdString() << "\n";
}

bool CliEnvironment::OpenDatabase() {
    const DbOutcome opened = db->Open();
    ShowNotices(*messages, opened.notices);
    return opened.ok;
}

std::string BadDate(const std::string& option, const std::string& text) {
    return option + " — дата DD.MM.YY или DD.MM.YYYY, а не «" + text + "»";
}

}  // namespace gathor::cli
