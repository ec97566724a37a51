// Everything a template statement can address: fonts, pens, objects and the report.
#pragma once

#include "teplix/report/rep_arg.h"
#include "teplix/report/rep_key.h"

namespace teplix {

// Kind numbers reported by ObjectKind; they decide how a finished object is kept.
enum RepKind : int {
    kRepKindFont = 0,
    kRepKindPen = 1,
    kRepKindObject = 2,
    kRepKindLine = 3,
    kRepKindLabel = 4,
    kRepKindCell = 5,
    kRepKindGrid = 6,
    kRepKindReport = 7,
};

class CRepItem {
  public:
    virtual void SetProperty(CRepKey& key, const CRepArgs& args) = 0;
    virtual int ObjectKind() const = 0;
    virtual ~CRepItem() = default;
};

}  // namespace teplix
