// Dialog 134 "Выполнение операции": the modeless progress window of the exchanges. It has no
// buttons; its close box asks the frame to cancel, and the frame hides it when the chain ends.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;

namespace teplix {

class CProgressWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit CProgressWindow(QWidget* parent = nullptr);

    // The close box calls this (the frame posts WM_EXCHANGE_CANCEL).
    void SetCancelHandler(std::function<void()> cancel) { cancel_ = std::move(cancel); }
    // The progress codes of the workers: show, hide, step, position, range, text.
    void Progress(int what, long long value, const std::string& text);

    QProgressBar* Bar() const { return bar_; }
    QLabel* Text() const { return text_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape is the close box too

  private:
    void ShowCentred();

    QProgressBar* bar_;
    QLabel* text_;
    std::function<void()> cancel_;
};

}  // namespace teplix
