#include "devices/RowFilter.h"

#include "devices/DeviceColumns.h"
#include "devices/DeviceListText.h"
#include "devices/Utf8Text.h"

namespace trelvix::devices {

std::string FoldCase(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = NextCharacter(utf8, at);
    const bool asciiUpper = c >= U'A' && c <= U'Z';
    const bool latinUpper = c >= 0xC0 && c <= 0xDE && c != 0xD7;  // 0xD7 is the multiplication sign
    if (asciiUpper || latinUpper) c += 0x20;
    AppendUtf8(out, c);
  }
  return out;
}

bool RowMatches(const TDeviceRow& row, const std::string& foldedNeedle) {
  if (foldedNeedle.empty()) return true;
  for (const TDeviceColumnDef& column : kDeviceColumns) {
    // The DHCP column shows a check mark, no text a person could type.
    if (column.Field == TField::DHCP) continue;
    if (FoldCase(row.AsString(column.Field)).find(foldedNeedle) != std::string::npos) return true;
  }
  return false;
}

}  // namespace trelvix::devices
