#include "devices/DeviceListText.h"

#include <nlohmann/json.hpp>

#include <array>

#include "devices/DeviceColumns.h"
#include "devices/Utf8Text.h"

namespace trelvix::devices {
namespace {

// The fields a row carries for a reader, in the order the grid leads with;
// Setup0 is the controller's raw record and stays inside the program.
constexpr std::array kJsonFields{
    TField::IpAdr,      TField::State,    TField::StoredIP,   TField::DHCP,
    TField::Netmask,    TField::Gateway,  TField::MACAddress, TField::Version,
    TField::ExtVersion, TField::Type,     TField::LocalPort,  TField::RemotePort,
    TField::RemoteHost, TField::Hostname, TField::Errormsg,   TField::EthProtocol,
    TField::IpDword,
};

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

TField ColumnField(int column) {
  return kDeviceColumns[static_cast<std::size_t>(column)].Field;
}

std::string_view ColumnTitle(int column) {
  return kDeviceColumns[static_cast<std::size_t>(column)].Title;
}

constexpr const char* kOtherMacsName = "OtherMACs";
constexpr const char* kOtherAddressesName = "MACAlsoAt";

}  // namespace

std::string CellText(const TDeviceRow& row, TField field, const char* on, const char* off) {
  if (field == TField::DHCP) {
    if (row.IsNull(field)) return {};
    return row.AsBoolean(field) ? on : off;
  }
  return row.AsString(field);
}

std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextCharacter(text, at);
    const bool control = c < U' ' || (c >= 0x7F && c < 0xA0);
    AppendUtf8(out, control ? U' ' : c);
  }
  return out;
}

std::string DeviceListJson(const TDeviceTable& table) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const TDeviceRow& row = table.Row(i);
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (TField field : kJsonFields) {
      const std::string name(FieldDef(field).Name);
      if (row.IsNull(field)) {
        object[name] = nullptr;
        continue;
      }
      switch (FieldDef(field).Type) {
        case TFieldType::Boolean:
          object[name] = row.AsBoolean(field);
          break;
        case TFieldType::Integer:
          object[name] = row.AsInteger(field);
          break;
        default:
          object[name] = row.AsString(field);
          break;
      }
    }
    const std::vector<std::string> others = OtherMacs(table, row);
    if (!others.empty()) object[kOtherMacsName] = others;
    const std::vector<std::string> elsewhere = OtherAddresses(table, row);
    if (!elsewhere.empty()) object[kOtherAddressesName] = elsewhere;
    rows.push_back(std::move(object));
  }
  // The table holds well-formed UTF-8; should anything else slip in, it is replaced, not fatal.
  return rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::vector<std::string> OtherMacs(const TDeviceTable& table, const TDeviceRow& row) {
  return table.Conflicts().OtherMacs(row.AsString(TField::IpAdr), row.AsString(TField::MACAddress));
}

std::vector<std::string> OtherAddresses(const TDeviceTable& table, const TDeviceRow& row) {
  return table.Conflicts().OtherAddresses(row.AsString(TField::MACAddress),
                                          row.AsString(TField::IpAdr));
}

std::string JoinedMacs(const std::vector<std::string>& macs) {
  std::string text;
  for (const std::string& mac : macs) text += (text.empty() ? "" : " ") + mac;
  return text;
}

std::string DeviceListCsv(const TDeviceTable& table) {
  const bool shared = table.Conflicts().ConflictCount() > 0;
  std::string out;
  for (int c = 0; c < kDeviceColumnCount; ++c) {
    if (c > 0) out += ',';
    out += CsvField(std::string(ColumnTitle(c)));
  }
  if (shared) out += std::string(",") + kOtherMacsTitle;
  const bool claimed = table.Conflicts().MacConflictCount() > 0;
  if (claimed) out += std::string(",") + kOtherAddressesTitle;
  out += '\n';
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    for (int c = 0; c < kDeviceColumnCount; ++c) {
      if (c > 0) out += ',';
      out += CsvField(CellText(table.Row(i), ColumnField(c), "true", "false"));
    }
    if (shared) out += ',' + CsvField(JoinedMacs(OtherMacs(table, table.Row(i))));
    if (claimed) out += ',' + CsvField(JoinedMacs(OtherAddresses(table, table.Row(i))));
    out += '\n';
  }
  return out;
}

std::string DeviceRowTabbed(const TDeviceRow& row) {
  std::string titles;
  std::string cells;
  for (int c = 0; c < kDeviceColumnCount; ++c) {
    if (c > 0) {
      titles += '\t';
      cells += '\t';
    }
    titles += ColumnTitle(c);
    // A tab or line break inside a cell would start a new cell or row in the spreadsheet.
    cells += Printable(CellText(row, ColumnField(c), "true", "false"));
  }
  return titles + '\n' + cells + '\n';
}

}  // namespace trelvix::devices
