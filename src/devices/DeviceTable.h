// The in-memory table of the controllers found by the last search (MD_XPort): typed,
// nullable fields of fixed width, a current row that every command acts on, and the
// table events that the grid model and the editor follow. Plain C++, no Qt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "devices/AddressConflicts.h"

namespace trelvix::devices {

enum class TField : int {
  IpAdr,
  MACAddress,
  Version,
  DHCP,
  LocalPort,
  RemotePort,
  ExtVersion,
  Type,
  Netmask,
  Gateway,
  State,
  StoredIP,
  Setup0,
  RemoteHost,
  IpDword,
  Hostname,
  Errormsg,
  EthProtocol,
  Count
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(TField::Count);

enum class TFieldType { Text, Boolean, Integer, Bytes };

struct TFieldDef {
  std::string_view Name;
  TFieldType Type;
  std::size_t Width;  // characters of a text, bytes of a byte field; 0 for numbers
};

inline constexpr std::array<TFieldDef, kFieldCount> kFieldDefs{{
    {"IpAdr", TFieldType::Text, 15},
    {"MACAddress", TFieldType::Text, 17},
    {"Version", TFieldType::Text, 16},
    {"DHCP", TFieldType::Boolean, 0},
    {"LocalPort", TFieldType::Integer, 0},
    {"RemotePort", TFieldType::Integer, 0},
    {"ExtVersion", TFieldType::Text, 30},
    {"Type", TFieldType::Text, 8},
    {"Netmask", TFieldType::Text, 15},
    {"Gateway", TFieldType::Text, 15},
    {"State", TFieldType::Text, 20},
    {"StoredIP", TFieldType::Text, 15},
    {"Setup0", TFieldType::Bytes, 240},
    {"RemoteHost", TFieldType::Text, 15},
    {"IpDword", TFieldType::Integer, 0},
    {"Hostname", TFieldType::Text, 64},
    {"Errormsg", TFieldType::Text, 200},
    {"EthProtocol", TFieldType::Integer, 0},
}};

constexpr const TFieldDef& FieldDef(TField field) {
  return kFieldDefs[static_cast<std::size_t>(field)];
}

// Other parts of the program spell field names freely ("NetMask", "IpDWord").
std::optional<TField> FieldByName(std::string_view name);

inline constexpr std::string_view kStateOk = "Ok";
inline constexpr std::string_view kStateUnreachable = "Unreachable";
inline constexpr std::string_view kStateError = "Error";

// Which search added a row. An XPort search keeps one row per address among its
// own rows; a WMX-OS controller at the same address has a row of its own, which
// the XPort replies must neither hide behind nor write into.
enum class TRowSource { XPortSearch, BroadcastSearch };

// One row, readable by anyone who holds it; only the table writes it, so that its
// IpAdr index cannot go stale. Null reads as "", 0 or false. Texts and numbers do not
// mix: reading or writing a number as text bytes (or the reverse) throws
// std::invalid_argument, except AsString, which gives any field as display text.
class TDeviceRow {
 public:
  bool IsNull(TField field) const;
  std::string AsString(TField field) const;
  std::int32_t AsInteger(TField field) const;
  bool AsBoolean(TField field) const { return AsInteger(field) != 0; }
  std::vector<std::uint8_t> AsBytes(TField field) const;
  TRowSource Source() const { return FSource; }

 private:
  friend class TDeviceTable;
  using TValue = std::variant<std::monostate, std::int32_t, std::string>;
  std::array<TValue, kFieldCount> FValues;
  TRowSource FSource = TRowSource::XPortSearch;
};

// Row positions are 0-based table order. From inside a notification an observer may
// read the table, but not add, remove or reorder rows; a move of the current row made
// there is not kept where the operation itself decides the current row (Delete).
class TDeviceTableObserver {
 public:
  virtual void AfterInsert(std::size_t /*row*/) {}
  virtual void AfterPost(std::size_t /*row*/) {}
  // The row is still there, at this position, and is about to go: a grid announces
  // the removal here so that it and the table count rows alike throughout.
  virtual void BeforeDelete(std::size_t /*row*/) {}
  // The row is gone; what was behind it has moved up by one.
  virtual void AfterDelete(std::size_t /*row*/) {}
  // The current row changed (moves, sorting, emptying, First() even in place).
  virtual void AfterScroll() {}
  // Not one of the program's table events: every row may have moved or gone (Empty,
  // SortByIpDword). Sent before the AfterScroll of the same operation.
  virtual void AfterReset() {}

 protected:
  ~TDeviceTableObserver() = default;
};

class TDeviceTable {
 public:
  TDeviceTable();
  ~TDeviceTable();
  TDeviceTable(const TDeviceTable&) = delete;
  TDeviceTable& operator=(const TDeviceTable&) = delete;

  void AddObserver(TDeviceTableObserver* observer);
  void RemoveObserver(TDeviceTableObserver* observer);

  // Empty also forgets the address record. Events: Empty -> AfterReset, AfterScroll. Append ->
  // AfterInsert, AfterScroll. Post -> AfterPost. Delete -> BeforeDelete, AfterDelete, AfterScroll;
  // afterwards the next row is current, or the new last row when the last one went. First ->
  // AfterScroll. Next, Locate, MoveTo -> AfterScroll when the current row changed. Sort ->
  // AfterReset, AfterScroll. Field writes send nothing: a writer posts when it is done.
  void Empty();
  void Append(TRowSource source = TRowSource::XPortSearch);
  void Post();
  void Delete();
  // The first row at the address; with a source, the first row that search added there.
  bool Locate(std::string_view ipAdr);
  bool Locate(std::string_view ipAdr, TRowSource source);
  bool Contains(std::string_view ipAdr) const;
  bool Contains(std::string_view ipAdr, TRowSource source) const;
  void First();
  void Next();
  // Makes the row at a 0-based position current (the user picked it in the grid);
  // a position past the last row throws std::out_of_range.
  void MoveTo(std::size_t position);
  // True on an empty table and after Next() was asked to pass the last row.
  bool Eof() const { return FEof; }
  // Ascending on the signed IpDword, stable; the current row stays the same row.
  void SortByIpDword();

  // True while observers are being told of a change. What a view does to itself in
  // answer (a grid moving its own cursor) is an echo of the table, not a user's choice.
  bool Notifying() const { return FNotifying > 0; }

  // Who answered from which address since the table was last emptied.
  TAddressConflicts& Conflicts() { return FConflicts; }
  const TAddressConflicts& Conflicts() const { return FConflicts; }

  std::size_t RecordCount() const { return FRows.size(); }
  // 1-based position of the current row; 0 when the table is empty.
  std::size_t RecNo() const { return FRows.empty() ? 0 : FCurrent + 1; }
  const TDeviceRow& Row(std::size_t position) const { return *FRows.at(position); }

  // The current row. Reads on an empty table give null; writes and Post/Delete
  // there throw std::logic_error.
  bool IsNull(TField field) const;
  std::string AsString(TField field) const;
  std::int32_t AsInteger(TField field) const;
  bool AsBoolean(TField field) const;
  std::vector<std::uint8_t> AsBytes(TField field) const;
  void Clear(TField field);
  // Texts are kept as UTF-8 (a byte that is no part of well-formed UTF-8 is taken
  // as the character of its code) and cut to the field's width in characters. A
  // byte field keeps its bytes as they are, cut to its width in bytes.
  void SetString(TField field, std::string_view value);
  void SetInteger(TField field, std::int32_t value);
  void SetBoolean(TField field, bool value);
  void SetBytes(TField field, std::span<const std::uint8_t> value);

  // By name, matched as FieldByName does; an unknown name throws std::invalid_argument.
  bool IsNull(std::string_view name) const { return IsNull(FieldOrThrow(name)); }
  std::string AsString(std::string_view name) const { return AsString(FieldOrThrow(name)); }
  std::int32_t AsInteger(std::string_view name) const { return AsInteger(FieldOrThrow(name)); }
  bool AsBoolean(std::string_view name) const { return AsBoolean(FieldOrThrow(name)); }
  std::vector<std::uint8_t> AsBytes(std::string_view name) const {
    return AsBytes(FieldOrThrow(name));
  }
  void Clear(std::string_view name) { Clear(FieldOrThrow(name)); }
  void SetString(std::string_view name, std::string_view v) { SetString(FieldOrThrow(name), v); }
  void SetInteger(std::string_view name, std::int32_t v) { SetInteger(FieldOrThrow(name), v); }
  void SetBoolean(std::string_view name, bool v) { SetBoolean(FieldOrThrow(name), v); }
  void SetBytes(std::string_view name, std::span<const std::uint8_t> v) {
    SetBytes(FieldOrThrow(name), v);
  }

 private:
  struct TKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const;
  };
  // IpAdr text -> positions of the rows holding it, ascending.
  using TIndex =
      std::unordered_map<std::string, std::vector<std::size_t>, TKeyHash, std::equal_to<>>;

  static TField FieldOrThrow(std::string_view name);
  TDeviceRow& CurrentForWrite(const char* operation);
  void Store(TField field, TDeviceRow::TValue value);
  void RebuildIndex();
  std::optional<std::size_t> Find(std::string_view ipAdr, TRowSource source) const;
  void MoveToFound(std::size_t position);
  template <typename... Args>
  void Notify(void (TDeviceTableObserver::*event)(Args...), Args... args);

  std::vector<std::unique_ptr<TDeviceRow>> FRows;
  std::size_t FCurrent = 0;
  bool FEof = true;
  TIndex FIndex;
  std::vector<TDeviceTableObserver*> FObservers;
  int FNotifying = 0;
  TAddressConflicts FConflicts;
};

// The current row's Type names an XPort controller ("X" first, at most 3 characters).
bool IsXPortDevice(const TDeviceTable& table);

// Dotted text -> the IpDword value: first octet most significant, read as signed.
// Text that is no address gives -1 (all ones), as the address conversion does.
std::int32_t IpDwordOf(std::string_view dotted);

// "Ok" when ipAdr lies in the adapter's subnet (netmask AND network), else "Unreachable".
std::string_view ReachabilityState(std::string_view netmask, std::string_view network,
                                   std::string_view ipAdr);

}  // namespace trelvix::devices
