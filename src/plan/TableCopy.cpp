/*
 * Rebuilds one device table from another row by row. Each non-null field is copied through the
 * setter of its declared type, then the conflicts are copied, and the copy is left on its first
 * row.
 */
#include "plan/TableCopy.h"

namespace trelvix::plan {

void CopyTable(const devices::TDeviceTable& from, devices::TDeviceTable& into) {
  using devices::TField;
  // Emptying first keeps rows from an earlier copy from staying behind.
  into.Empty();
  for (std::size_t i = 0; i < from.RecordCount(); ++i) {
    const devices::TDeviceRow& row = from.Row(i);
    into.Append(row.Source());
    for (std::size_t f = 0; f < devices::kFieldCount; ++f) {
      const auto field = static_cast<TField>(f);
      // Null fields are never set, so they stay as Append left them.
      if (row.IsNull(field)) continue;
      switch (devices::FieldDef(field).Type) {
        case devices::TFieldType::Text:
          into.SetString(field, row.AsString(field));
          break;
        case devices::TFieldType::Boolean:
        case devices::TFieldType::Integer:
          into.SetInteger(field, row.AsInteger(field));
          break;
        case devices::TFieldType::Bytes:
          into.SetBytes(field, row.AsBytes(field));
          break;
      }
    }
    into.Post();
  }
  into.Conflicts() = from.Conflicts();
  into.First();
}

}  // namespace trelvix::plan
