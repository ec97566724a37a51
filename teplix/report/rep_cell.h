// CRepCell: a grid cell, a label that may span columns and rows.
#pragma once

#include <cstdint>

#include "teplix/report/rep_label.h"

namespace teplix {

class CRepCell final : public CRepLabel {
  public:
    void SetProperty(CRepKey& key, const CRepArgs& args) override;
    int ObjectKind() const override { return kRepKindCell; }

    std::int32_t ColumnSpan() const { return xCells_; }
    std::int32_t RowSpan() const { return yCells_; }

  private:
    std::int32_t xCells_ = 1;
    std::int32_t yCells_ = 1;
};

}  // namespace teplix
