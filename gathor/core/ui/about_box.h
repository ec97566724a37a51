// The program-information window: the program's title and version, its terms of use and the
// two links of the settings Url and Mail (a link is left out when its setting is empty), and
// where the program keeps its files.
#pragma once

#include <QDialog>

#include "gathor/core/settings.h"

namespace gathor {

inline constexpr const char* kProgramCaption = "Gathor v0.60b";
inline constexpr const char* kApplicationTitle = "Сбор данных с ЛУЧ-27Б";

class TAboutBox final : public QDialog {
    Q_OBJECT
  public:
    // `iniPath`: the settings file in use, whose folder holds the database, logs and backups.
    TAboutBox(const Settings& settings, const QString& iniPath, QWidget* parent = nullptr);
};

}  // namespace gathor
