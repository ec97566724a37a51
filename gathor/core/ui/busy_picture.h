// The small busy picture of automatic polling: seven frames drawn by the program, 0 to 3 a
// clock hand going round while the thread waits, 4 polling a meter, 5 storing, 6 a failed try.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <array>

namespace gathor {

class TBusyPicture final : public QLabel {
    Q_OBJECT
  public:
    static constexpr int kFrames = 7;
    explicit TBusyPicture(QWidget* parent = nullptr);

    // Shows frame n (0..6); other numbers are ignored.
    void ShowFrame(int frame);
    int Frame() const { return frame_; }

  private:
    std::array<QPixmap, kFrames> frames_;
    int frame_ = 0;
};

}  // namespace gathor
