// CRepLine: a straight line drawn with a numbered pen.
#pragma once

#include <cstdint>

#include "teplix/report/rep_object.h"

namespace teplix {

class CRepLine final : public CRepObject {
  public:
    void SetProperty(CRepKey& key, const CRepArgs& args) override;
    int ObjectKind() const override { return kRepKindLine; }
    void Draw(CRepDC& dc) override;

    RepPoint Start() const { return start_; }
    RepPoint End() const { return end_; }
    std::int32_t PenNumber() const { return pen_; }

  private:
    RepPoint start_;
    RepPoint end_;
    std::int32_t pen_ = 0;
};

}  // namespace teplix
