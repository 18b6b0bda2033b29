/*
 * Keeps the controller rows in a vector of unique_ptr, a current position with an Eof flag, and an
 * index from IpAdr text to the ascending positions of the rows holding it. Readers act on the
 * current row and give null on an empty table. Every writer goes through Store, which throws on an
 * empty table and moves the row's index entry when IpAdr changes; Append, Delete and SortByIpDword
 * keep the index in step themselves. Each change sends its events through Notify, which lets
 * observers remove themselves while it runs. Free helpers test the XPort type, convert dotted text
 * to IpDword and judge subnet reachability.
 */
#include "devices/DeviceTable.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <stdexcept>

#include "devices/Utf8Text.h"
#include "net/IpText.h"

namespace trelvix::devices {

namespace {

// Integer and Boolean fields both hold the int32_t alternative, and Text and Bytes fields hold
// std::string, so "number" means the int32_t kind.
bool IsNumber(TField field) {
  const TFieldType type = FieldDef(field).Type;
  return type == TFieldType::Integer || type == TFieldType::Boolean;
}

[[noreturn]] void KindMismatch(TField field, const char* wanted) {
  throw std::invalid_argument("Field " + std::string(FieldDef(field).Name) + " does not hold " +
                              wanted);
}

// Lowers ASCII letters only and ignores the locale; every other byte passes through unchanged.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<TField> FieldByName(std::string_view name) {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    // Case-insensitive and whole-name: "NetMask" finds Netmask, but "Net" finds nothing. The cast
    // to TField relies on kFieldDefs being in enum order.
    if (std::ranges::equal(kFieldDefs[i].Name, name, {}, Lower, Lower)) {
      return static_cast<TField>(i);
    }
  }
  return std::nullopt;
}

bool TDeviceRow::IsNull(TField field) const {
  return std::holds_alternative<std::monostate>(FValues[static_cast<std::size_t>(field)]);
}

std::string TDeviceRow::AsString(TField field) const {
  const TValue& value = FValues[static_cast<std::size_t>(field)];
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  const auto* number = std::get_if<std::int32_t>(&value);
  if (!number) return {};
  // A Boolean shows as "True" or "False", and an integer as decimal, so an IpDword of -1 reads
  // "-1".
  if (FieldDef(field).Type == TFieldType::Boolean) return *number ? "True" : "False";
  return std::to_string(*number);
}

std::int32_t TDeviceRow::AsInteger(TField field) const {
  if (!IsNumber(field)) KindMismatch(field, "a number");
  const auto* number = std::get_if<std::int32_t>(&FValues[static_cast<std::size_t>(field)]);
  // A null number reads as 0, but a text field still throws.
  return number ? *number : 0;
}

std::vector<std::uint8_t> TDeviceRow::AsBytes(TField field) const {
  if (IsNumber(field)) KindMismatch(field, "text");
  const auto* text = std::get_if<std::string>(&FValues[static_cast<std::size_t>(field)]);
  // A null field gives no bytes; otherwise each char of the stored string becomes one byte.
  if (!text) return {};
  return {text->begin(), text->end()};
}

std::size_t TDeviceTable::TKeyHash::operator()(std::string_view key) const {
  // The hash is transparent, so FIndex.find(string_view) looks a key up without building a
  // std::string.
  return std::hash<std::string_view>{}(key);
}

TDeviceTable::TDeviceTable() = default;
TDeviceTable::~TDeviceTable() = default;

void TDeviceTable::AddObserver(TDeviceTableObserver* observer) {
  // Null and duplicate pointers are ignored, so each observer gets each event once.
  if (observer && std::ranges::find(FObservers, observer) == FObservers.end()) {
    FObservers.push_back(observer);
  }
}

void TDeviceTable::RemoveObserver(TDeviceTableObserver* observer) {
  const auto it = std::ranges::find(FObservers, observer);
  if (it == FObservers.end()) return;
  // A notification in progress walks the list by position; keep positions until it ends.
  if (FNotifying) {
    *it = nullptr;
  } else {
    FObservers.erase(it);
  }
}

template <typename... Args>
void TDeviceTable::Notify(void (TDeviceTableObserver::*event)(Args...), Args... args) {
  // Closes the notification even when an observer throws, so that later removals
  // are not left as gaps for good.
  struct TScope {
    TDeviceTable& Table;
    explicit TScope(TDeviceTable& table) : Table(table) { ++Table.FNotifying; }
    ~TScope() {
      // FNotifying counts nested notifications, since an observer may move the current row and so
      // start another one. Only when the outermost ends are the nulled gaps erased.
      if (--Table.FNotifying == 0) std::erase(Table.FObservers, nullptr);
    }
  } scope(*this);
  // Observers added during the notification wait for the next one.
  const std::size_t count = FObservers.size();
  // Entries nulled by RemoveObserver during this loop are skipped, and the positions stay valid
  // because nothing is erased until the scope ends.
  for (std::size_t i = 0; i < count; ++i) {
    if (TDeviceTableObserver* observer = FObservers[i]) (observer->*event)(args...);
  }
}

void TDeviceTable::Empty() {
  // The rows stay alive until the observers have let go of them.
  const auto gone = std::move(FRows);
  // A moved-from vector is valid but not guaranteed empty, so it is cleared explicitly.
  FRows.clear();
  FIndex.clear();
  FConflicts.Clear();
  // These match the empty-table state that RecNo and Eof report: RecNo gives 0 and Eof gives true.
  FCurrent = 0;
  FEof = true;
  Notify(&TDeviceTableObserver::AfterReset);
  Notify(&TDeviceTableObserver::AfterScroll);
}

void TDeviceTable::Append(TRowSource source) {
  FRows.push_back(std::make_unique<TDeviceRow>());
  FRows.back()->FSource = source;
  // The new row becomes current, and Eof clears even if it was set by Next.
  FCurrent = FRows.size() - 1;
  FEof = false;
  // The new row's IpAdr is null, which reads (and is found) as "".
  FIndex[std::string()].push_back(FCurrent);
  Notify(&TDeviceTableObserver::AfterInsert, FCurrent);
  Notify(&TDeviceTableObserver::AfterScroll);
}

void TDeviceTable::Post() {
  // Called only so that an empty table throws; Post itself changes nothing.
  CurrentForWrite("Post");
  Notify(&TDeviceTableObserver::AfterPost, FCurrent);
}

void TDeviceTable::Delete() {
  CurrentForWrite("Delete");
  const std::size_t removed = FCurrent;
  // Observers still see the row at its position here.
  Notify(&TDeviceTableObserver::BeforeDelete, removed);
  // The row stays alive through AfterDelete and AfterScroll and is destroyed only when the method
  // returns.
  const auto gone = std::move(FRows[removed]);
  FRows.erase(FRows.begin() + static_cast<std::ptrdiff_t>(removed));
  // Every later row moved up; rewriting the index costs one pass, like the erase itself.
  RebuildIndex();
  // The next row took the removed one's place, unless the removed one was the last.
  FCurrent = removed < FRows.size() ? removed : (FRows.empty() ? 0 : FRows.size() - 1);
  FEof = FRows.empty();
  Notify(&TDeviceTableObserver::AfterDelete, removed);
  Notify(&TDeviceTableObserver::AfterScroll);
}

bool TDeviceTable::Locate(std::string_view ipAdr) {
  const auto it = FIndex.find(ipAdr);
  if (it == FIndex.end()) return false;
  // Index lists are ascending and never empty, because Store erases an emptied list, so front() is
  // the first row at that address.
  MoveToFound(it->second.front());
  return true;
}

std::optional<std::size_t> TDeviceTable::Find(std::string_view ipAdr, TRowSource source) const {
  const auto it = FIndex.find(ipAdr);
  if (it == FIndex.end()) return std::nullopt;
  for (std::size_t position : it->second) {
    // Positions are walked in ascending order, so the first row of that source wins.
    if (FRows[position]->FSource == source) return position;
  }
  return std::nullopt;
}

bool TDeviceTable::Locate(std::string_view ipAdr, TRowSource source) {
  const auto found = Find(ipAdr, source);
  if (!found) return false;
  MoveToFound(*found);
  return true;
}

bool TDeviceTable::Contains(std::string_view ipAdr, TRowSource source) const {
  return Find(ipAdr, source).has_value();
}

void TDeviceTable::MoveToFound(std::size_t found) {
  // The event is sent only on a real move, but Eof is cleared in every case, so a Locate after
  // Next ran past the end makes the row readable again.
  const bool moved = found != FCurrent;
  FCurrent = found;
  FEof = false;
  if (moved) Notify(&TDeviceTableObserver::AfterScroll);
}

bool TDeviceTable::Contains(std::string_view ipAdr) const {
  return FIndex.find(ipAdr) != FIndex.end();
}

void TDeviceTable::First() {
  FCurrent = 0;
  // AfterScroll is sent even when the row was already current or the table is empty.
  FEof = FRows.empty();
  Notify(&TDeviceTableObserver::AfterScroll);
}

void TDeviceTable::Next() {
  // On an empty table 0 + 1 >= 0, so this also just sets Eof. Past the last row the current row
  // stays and no event is sent.
  if (FCurrent + 1 >= FRows.size()) {
    FEof = true;
    return;
  }
  ++FCurrent;
  FEof = false;
  Notify(&TDeviceTableObserver::AfterScroll);
}

void TDeviceTable::MoveTo(std::size_t position) {
  if (position >= FRows.size()) throw std::out_of_range("MoveTo: no device table row there");
  const bool moved = position != FCurrent;
  FCurrent = position;
  FEof = false;
  if (moved) Notify(&TDeviceTableObserver::AfterScroll);
}

void TDeviceTable::SortByIpDword() {
  // Positions change in the sort, so the current row is remembered by its address.
  const TDeviceRow* current = FRows.empty() ? nullptr : FRows[FCurrent].get();
  std::ranges::stable_sort(FRows, std::less<>{}, [](const std::unique_ptr<TDeviceRow>& row) {
    return row->AsInteger(TField::IpDword);
  });
  if (current) {
    // The sort only reorders, so the remembered pointer is always found.
    const auto at = std::ranges::find(FRows, current, &std::unique_ptr<TDeviceRow>::get);
    FCurrent = static_cast<std::size_t>(at - FRows.begin());
  }
  // Every position may have changed, so the index is rebuilt from scratch.
  RebuildIndex();
  Notify(&TDeviceTableObserver::AfterReset);
  Notify(&TDeviceTableObserver::AfterScroll);
}

bool TDeviceTable::IsNull(TField field) const {
  return FRows.empty() || FRows[FCurrent]->IsNull(field);
}

std::string TDeviceTable::AsString(TField field) const {
  return FRows.empty() ? std::string() : FRows[FCurrent]->AsString(field);
}

std::int32_t TDeviceTable::AsInteger(TField field) const {
  // A temporary empty row makes an empty table read 0 while a text field still throws the kind
  // mismatch.
  return FRows.empty() ? TDeviceRow().AsInteger(field) : FRows[FCurrent]->AsInteger(field);
}

bool TDeviceTable::AsBoolean(TField field) const {
  return AsInteger(field) != 0;
}

std::vector<std::uint8_t> TDeviceTable::AsBytes(TField field) const {
  return FRows.empty() ? TDeviceRow().AsBytes(field) : FRows[FCurrent]->AsBytes(field);
}

void TDeviceTable::Clear(TField field) {
  Store(field, std::monostate());
}

void TDeviceTable::SetString(TField field, std::string_view value) {
  if (IsNumber(field)) KindMismatch(field, "text");
  if (FieldDef(field).Type == TFieldType::Bytes) {
    // A byte field is cut to its width in bytes with no UTF-8 handling, so Setup0 keeps at most
    // 240 bytes.
    Store(field, std::string(value.substr(0, FieldDef(field).Width)));
    return;
  }
  // One form for every text, whoever wrote it, so that every reader decodes it alike.
  const std::string text = WellFormedUtf8(value);
  // The width is counted in characters of the normalised text, so a multi-byte character counts
  // once.
  Store(field, std::string(FirstCharacters(text, FieldDef(field).Width)));
}

void TDeviceTable::SetInteger(TField field, std::int32_t value) {
  if (!IsNumber(field)) KindMismatch(field, "a number");
  // A boolean keeps only whether it is set, so that every true compares alike.
  Store(field, FieldDef(field).Type == TFieldType::Boolean ? std::int32_t{value != 0} : value);
}

void TDeviceTable::SetBoolean(TField field, bool value) {
  SetInteger(field, value ? 1 : 0);
}

void TDeviceTable::SetBytes(TField field, std::span<const std::uint8_t> value) {
  // The bytes are reinterpreted as chars: a Bytes field stores them raw, a Text field passes them
  // through the UTF-8 step, and a number field throws.
  SetString(field, std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
}

TField TDeviceTable::FieldOrThrow(std::string_view name) {
  if (const std::optional<TField> field = FieldByName(name)) return *field;
  throw std::invalid_argument("Field '" + std::string(name) + "' not found");
}

TDeviceRow& TDeviceTable::CurrentForWrite(const char* operation) {
  if (FRows.empty()) {
    throw std::logic_error(std::string(operation) + ": the device table has no current row");
  }
  return *FRows[FCurrent];
}

void TDeviceTable::Store(TField field, TDeviceRow::TValue value) {
  TDeviceRow& row = CurrentForWrite("Write");
  if (field == TField::IpAdr) {
    // Relies on the row's position always being listed under its current IpAdr text, which starts
    // as "" in Append.
    const auto old = FIndex.find(row.AsString(TField::IpAdr));
    std::erase(old->second, FCurrent);
    // An emptied list is dropped, so Contains reports only addresses some row still holds.
    if (old->second.empty()) FIndex.erase(old);
  }
  row.FValues[static_cast<std::size_t>(field)] = std::move(value);
  if (field == TField::IpAdr) {
    std::vector<std::size_t>& rows = FIndex[row.AsString(TField::IpAdr)];
    // Inserting at lower_bound keeps the list ascending, which Locate's front() and Find depend
    // on. Clearing IpAdr files the row under "".
    rows.insert(std::ranges::lower_bound(rows, FCurrent), FCurrent);
  }
}

void TDeviceTable::RebuildIndex() {
  FIndex.clear();
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    // Pushing in loop order leaves every list ascending.
    FIndex[FRows[i]->AsString(TField::IpAdr)].push_back(i);
  }
}

bool IsXPortDevice(const TDeviceTable& table) {
  const std::string type = table.AsString(TField::Type);
  // Requires a leading 'X' and at most 3 characters: "X5" passes, "XPort" does not.
  return type.starts_with('X') && CharacterCount(type) <= 3;
}

std::int32_t IpDwordOf(std::string_view dotted) {
  return static_cast<std::int32_t>(net::NetToHost32(net::InetAddr(dotted)));
}

std::string_view ReachabilityState(std::string_view netmask, std::string_view network,
                                   std::string_view ipAdr) {
  // AND works bytewise, so the network-order values are compared as they are.
  const std::uint32_t mask = net::InetAddr(netmask);
  const bool inSubnet = (mask & net::InetAddr(network)) == (mask & net::InetAddr(ipAdr));
  return inSubnet ? kStateOk : kStateUnreachable;
}

}  // namespace trelvix::devices
