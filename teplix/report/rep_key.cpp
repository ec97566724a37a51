#include "teplix/report/rep_key.h"

#include "teplix/report/rep_arg.h"

namespace teplix {
namespace {

CRepKeyItem ParseItem(std::string_view text) {
    CRepKeyItem item;
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos) {
        item.name = std::string(text);
        return item;
    }
    item.name = std::string(text.substr(0, open));
    item.hasIndices = true;
    // The last character of the item is taken to be the closing bracket.
    std::string_view list = text.substr(open + 1);
    if (!list.empty()) list.remove_suffix(1);
    for (std::size_t n = 0; n < item.indices.size(); ++n) {
        const std::size_t comma = list.find(',');
        const std::string_view piece = list.substr(0, comma);
        const bool whole = ReadRepNumber(piece, item.indices[n]);
        if (!whole || comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return item;
}

}  // namespace

CRepKey::CRepKey(std::string_view keyText) {
    std::string upper(keyText);
    AsciiUpper(upper);
    std::string_view rest = upper;
    for (;;) {
        const std::size_t dot = rest.find('.');
        // A dot at the very start of what is left ends the splitting.
        if (dot == std::string_view::npos || dot == 0) {
            items_.push_back(ParseItem(rest));
            break;
        }
        items_.push_back(ParseItem(rest.substr(0, dot)));
        rest.remove_prefix(dot + 1);
    }
}

const CRepKeyItem& CRepKey::Current() const {
    static const CRepKeyItem kNone;
    return cursor_ < items_.size() ? items_[cursor_] : kNone;
}

}  // namespace teplix
