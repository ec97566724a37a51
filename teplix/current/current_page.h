// The current-values page: which report template shows a record, and the texts of its named
// labels. Pure functions; the view gives the texts to its report with SetVariable.
#pragma once

#include <string>
#include <vector>

#include "teplix/current/current_record.h"

namespace teplix {

inline constexpr const char* kSchemeNotSupportedText = "Схема не поддерживается!";    // 137
inline constexpr const char* kReportLoadErrorText = "Ошибка загрузки файла отчета.";  // 140
inline constexpr const char* kCurOpenErrorText = "Ошибка окрытия документа!";

struct CurrentTemplateChoice {
    enum class Status {
        Ok,
        UnsupportedScheme,  // scheme code outside 1..15: message 137
        NoTemplate,         // no file for this record: the load fails with message 140
    };
    Status status = Status::Ok;
    std::string fileName;  // e.g. "Current1a.rpt", inside the program's "reports" folder
};

CurrentTemplateChoice ChooseCurrentTemplate(const CurrentRecord& record);

struct ReportVariable {
    std::string name;
    std::string text;
    friend bool operator==(const ReportVariable&, const ReportVariable&) = default;
};

// Every variable of the page with its text, in the order the page sets them.
std::vector<ReportVariable> FillVariables(const CurrentRecord& record);

}  // namespace teplix
