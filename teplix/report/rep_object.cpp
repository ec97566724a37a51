#include "teplix/report/rep_object.h"

namespace teplix {

CRepObject* CRepObject::FindByName(const std::string& name) {
    return name == name_ ? this : nullptr;
}

}  // namespace teplix
