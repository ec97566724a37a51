// CRepExcept: why a statement could not be built, carried from the computation to its command.
#pragma once

#include <exception>
#include <string>

#include "teplix/base/platform_names.h"

namespace teplix {

class CRepExcept : public std::exception {
  public:
    CRepExcept() : message_("Ошибка создания отчета.") {}
    explicit CRepExcept(std::string message) : message_(std::move(message)) {}

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    void ShowError(Messages& messages) const { messages.Show(message_, MsgIcon::Error); }

  private:
    std::string message_;
};

}  // namespace teplix
