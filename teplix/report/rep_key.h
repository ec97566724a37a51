// The key of a template statement: dotted items, each with up to five indices, and a cursor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace teplix {

struct CRepKeyItem {
    std::string name;  // upper case
    std::array<std::int32_t, 5> indices{};
    bool hasIndices = false;
};

class CRepKey {
  public:
    // Parses key text (upper-cased here) such as "ROW[2].CELLS.TEXT".
    explicit CRepKey(std::string_view keyText);

    // The first item not yet consumed; an empty item once all are consumed.
    const CRepKeyItem& Current() const;
    void Consume() { ++cursor_; }
    std::size_t Cursor() const { return cursor_; }
    void Rewind(std::size_t cursor) { cursor_ = cursor; }
    const std::vector<CRepKeyItem>& Items() const { return items_; }

  private:
    std::vector<CRepKeyItem> items_;
    std::size_t cursor_ = 0;
};

}  // namespace teplix
