#include "teplix/report/rep_grid.h"

#include <cstdio>

#include "teplix/report/rep_dc.h"

namespace teplix {
namespace {

std::string Indexed(const std::string& base, std::int32_t a) {
    return base + "[" + std::to_string(a) + "]";
}

std::string Indexed(const std::string& base, std::int32_t a, std::int32_t b) {
    return base + "[" + std::to_string(a) + "," + std::to_string(b) + "]";
}

constexpr std::int32_t kAll = -1;

}  // namespace

CRepCell* CRepGrid::Cell(std::int32_t row, std::int32_t column) {
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return nullptr;
    return &cells_[static_cast<std::size_t>(row) * columns_ + column];
}

void CRepGrid::Dimension(std::int32_t rows, std::int32_t columns) {
    const std::int64_t count = std::int64_t{rows} * columns;
    if (rows <= 0 || columns <= 0 || count > kMaxCells) rows = columns = 0;
    rows_ = rows;
    columns_ = columns;
    cells_.assign(static_cast<std::size_t>(rows_) * columns_, CRepCell{});
    rowHeights_.assign(rows_, 0);
    columnWidths_.assign(columns_, 0);
}

void CRepGrid::ApplyToCells(CRepKey& key, const CRepArgs& args, std::int32_t row,
                            std::int32_t column) {
    const std::size_t cursor = key.Cursor();
    for (std::int32_t r = 0; r < rows_; ++r) {
        if (row != kAll && r != row) continue;
        for (std::int32_t c = 0; c < columns_; ++c) {
            if (column != kAll && c != column) continue;
            key.Rewind(cursor);
            Cell(r, c)->SetProperty(key, args);
        }
    }
}

void CRepGrid::SetProperty(CRepKey& key, const CRepArgs& args) {
    const CRepKeyItem& item = key.Current();
    nameIndexValid_ = false;
    if (item.name == "DIM") {
        Dimension(args.Int(0), args.Int(1));
    } else if (item.name == "NAME") {
        SetName(args.Text(0));
    } else if (item.name == "LEFTTOP") {
        left_ = args.Int(0);
        top_ = args.Int(1);
    } else if (item.name == "DEFROWHEIGHT") {
        rowHeights_.assign(rows_, args.Int(0));
    } else if (item.name == "DEFCOLWIDTH") {
        columnWidths_.assign(columns_, args.Int(0));
    } else if (item.name == "FONT") {
        for (CRepCell& cell : cells_) cell.SetFontNumber(args.Int(0));
    } else if (item.name == "PEN") {
        for (CRepCell& cell : cells_) cell.SetPenNumber(args.Int(0));
    } else if (item.name == "CELLS") {
        key.Consume();
        ApplyToCells(key, args, kAll, kAll);
    } else if (item.name == "CELL") {
        const std::int32_t row = item.indices[0];
        const std::int32_t column = item.indices[1];
        key.Consume();
        if (CRepCell* cell = Cell(row, column)) cell->SetProperty(key, args);
    } else if (item.name == "ROW") {
        RowStatement(key, args);
    } else if (item.name == "COL") {
        ColumnStatement(key, args);
    }
}

void CRepGrid::RowStatement(CRepKey& key, const CRepArgs& args) {
    const std::int32_t row = key.Current().indices[0];
    key.Consume();
    if (row < 0 || row >= rows_) return;
    const std::string& what = key.Current().name;
    if (what == "HEIGHT") {
        rowHeights_[row] = args.Int(0);
    } else if (what == "NAME") {
        for (std::int32_t c = 0; c < columns_; ++c) Cell(row, c)->SetName(Indexed(args.Text(0), c));
    } else if (what == "CELLS") {
        key.Consume();
        ApplyToCells(key, args, row, kAll);
    }
}

void CRepGrid::ColumnStatement(CRepKey& key, const CRepArgs& args) {
    const std::int32_t column = key.Current().indices[0];
    key.Consume();
    if (column < 0 || column >= columns_) return;
    const std::string& what = key.Current().name;
    if (what == "WIDTH") {
        columnWidths_[column] = args.Int(0);
    } else if (what == "NAME") {
        for (std::int32_t r = 0; r < rows_; ++r) Cell(r, column)->SetName(Indexed(args.Text(0), r));
    } else if (what == "CELLS") {
        key.Consume();
        ApplyToCells(key, args, kAll, column);
    }
}

void CRepGrid::SetName(const std::string& name) {
    name_ = name;
    for (std::int32_t r = 0; r < rows_; ++r)
        for (std::int32_t c = 0; c < columns_; ++c) Cell(r, c)->SetName(Indexed(name, r, c));
    nameIndexValid_ = false;
}

void CRepGrid::SetOwner(const CRepResources* owner) {
    owner_ = owner;
    for (CRepCell& cell : cells_) cell.SetOwner(owner);
}

void CRepGrid::Layout() {
    // Spans that reach past the grid are measured up to its last row or column.
    std::int32_t y = top_;
    for (std::int32_t r = 0; r < rows_; ++r) {
        std::int32_t x = left_;
        for (std::int32_t c = 0; c < columns_; ++c) {
            CRepCell& cell = *Cell(r, c);
            std::int32_t width = 0;
            for (std::int32_t k = c; k < columns_ && k - c < cell.ColumnSpan(); ++k)
                width = Add32(width, columnWidths_[k]);
            std::int32_t height = 0;
            for (std::int32_t k = r; k < rows_ && k - r < cell.RowSpan(); ++k)
                height = Add32(height, rowHeights_[k]);
            cell.SetRect({x, y, Add32(x, width), Add32(y, height)});
            x = Add32(x, columnWidths_[c]);
        }
        y = Add32(y, rowHeights_[r]);
    }
}

void CRepGrid::Draw(CRepDC& dc) {
    if (cells_.empty()) return;
    Layout();
    // Last to first, so that a spanning cell paints over the cells it covers.
    for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) it->Draw(dc);
}

void CRepGrid::SaveValue(std::string& out) const {
    for (const CRepCell& cell : cells_) cell.SaveValue(out);
}

CRepObject* CRepGrid::FindByName(const std::string& name) {
    if (cells_.empty()) return nullptr;
    const std::size_t open = name.find('[');
    if (open != std::string::npos) {
        const std::size_t close = name.find(']', open);
        const std::size_t comma = name.find(',', open);
        if (close != std::string::npos && comma != std::string::npos && comma < close &&
            name.compare(0, open, name_) == 0 && open == name_.size()) {
            std::int32_t row = 0;
            std::int32_t column = 0;
            if (ReadRepNumber(std::string_view(name).substr(open + 1, comma - open - 1), row) &&
                ReadRepNumber(std::string_view(name).substr(comma + 1, close - comma - 1),
                              column)) {
                if (CRepCell* cell = Cell(row, column)) return cell;
            }
        }
    }
    if (!nameIndexValid_) {
        nameIndex_.clear();
        for (std::size_t i = 0; i < cells_.size(); ++i) nameIndex_.emplace(cells_[i].Name(), i);
        nameIndexValid_ = true;
    }
    const auto it = nameIndex_.find(name);
    return it == nameIndex_.end() ? nullptr : &cells_[it->second];
}

}  // namespace teplix
