// CRepGrid: rows and columns of cells, laid out from row heights and column widths.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "teplix/report/rep_cell.h"
#include "teplix/report/rep_object.h"

namespace teplix {

class CRepGrid final : public CRepObject {
  public:
    // Larger grids are refused (no cells), so that a damaged template can neither exhaust memory
    // nor take long: every statement on all cells costs one pass. Statements use about 1500.
    static constexpr std::int64_t kMaxCells = 16384;

    void SetProperty(CRepKey& key, const CRepArgs& args) override;
    int ObjectKind() const override { return kRepKindGrid; }
    void Draw(CRepDC& dc) override;
    void SaveValue(std::string& out) const override;
    CRepObject* FindByName(const std::string& name) override;
    void SetName(const std::string& name) override;
    void SetOwner(const CRepResources* owner) override;

    std::int32_t Rows() const { return rows_; }
    std::int32_t Columns() const { return columns_; }
    std::int32_t Left() const { return left_; }
    std::int32_t Top() const { return top_; }
    CRepCell* Cell(std::int32_t row, std::int32_t column);
    std::int32_t RowHeight(std::int32_t row) const { return rowHeights_.at(row); }
    std::int32_t ColumnWidth(std::int32_t column) const { return columnWidths_.at(column); }
    // Gives every cell its rectangle from the rows, columns and spans.
    void Layout();

  private:
    void Dimension(std::int32_t rows, std::int32_t columns);
    void ApplyToCells(CRepKey& key, const CRepArgs& args, std::int32_t row, std::int32_t column);
    void RowStatement(CRepKey& key, const CRepArgs& args);
    void ColumnStatement(CRepKey& key, const CRepArgs& args);

    std::int32_t left_ = 0, top_ = 0;
    std::int32_t rows_ = 0, columns_ = 0;
    std::vector<CRepCell> cells_;  // row by row
    std::vector<std::int32_t> rowHeights_;
    std::vector<std::int32_t> columnWidths_;
    // Name -> first cell bearing it, rebuilt after statements renamed cells.
    std::unordered_map<std::string, std::size_t> nameIndex_;
    bool nameIndexValid_ = false;
};

}  // namespace teplix
