#include "teplix/report/rep_cell.h"

namespace teplix {

void CRepCell::SetProperty(CRepKey& key, const CRepArgs& args) {
    const std::string& name = key.Current().name;
    if (name == "XCELLS")
        xCells_ = args.Int(0);
    else if (name == "YCELLS")
        yCells_ = args.Int(0);
    else
        CRepLabel::SetProperty(key, args);
}

}  // namespace teplix
