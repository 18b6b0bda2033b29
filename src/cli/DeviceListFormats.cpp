#include "cli/DeviceListFormats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <vector>

#include "devices/DeviceColumns.h"
#include "devices/Utf8Text.h"

namespace trelvix::cli {
namespace {

using devices::TDeviceRow;
using devices::TField;

// The fields a row carries for a reader, in the order the grid leads with;
// Setup0 is the controller's raw record and stays inside the program.
constexpr std::array kJsonFields{
    TField::IpAdr,      TField::State,    TField::StoredIP,   TField::DHCP,
    TField::Netmask,    TField::Gateway,  TField::MACAddress, TField::Version,
    TField::ExtVersion, TField::Type,     TField::LocalPort,  TField::RemotePort,
    TField::RemoteHost, TField::Hostname, TField::Errormsg,   TField::EthProtocol,
    TField::IpDword,
};

// A cell as text. The DHCP column is a check mark in the grid; empty when unset.
std::string CellText(const TDeviceRow& row, TField field, const char* on, const char* off) {
  if (field == TField::DHCP) {
    if (row.IsNull(field)) return {};
    return row.AsBoolean(field) ? on : off;
  }
  return row.AsString(field);
}

// Controllers fill these texts; a control character must not break a line or a column.
// XPort text bytes 0x80 to 0x9F are the C1 controls, which a terminal may obey as well.
std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = devices::NextCharacter(text, at);
    const bool control = c < U' ' || (c >= 0x7F && c < 0xA0);
    devices::AppendUtf8(out, control ? U' ' : c);
  }
  return out;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A shared address adds what the row alone cannot say: who else answered from
// it. Nothing is added to the list of a segment where nothing conflicts.
constexpr const char* kOtherMacsTitle = "Other MAC addresses";
constexpr const char* kOtherMacsName = "OtherMACs";

std::vector<std::string> OtherMacs(const devices::TDeviceTable& table, const TDeviceRow& row) {
  return table.Conflicts().OtherMacs(row.AsString(TField::IpAdr), row.AsString(TField::MACAddress));
}

std::string Joined(const std::vector<std::string>& macs) {
  std::string text;
  for (const std::string& mac : macs) text += (text.empty() ? "" : " ") + mac;
  return text;
}

}  // namespace

std::string FormatDeviceList(const devices::TDeviceTable& table, TOutputFormat format) {
  switch (format) {
    case TOutputFormat::Json:
      return DeviceListJson(table);
    case TOutputFormat::Csv:
      return DeviceListCsv(table);
    case TOutputFormat::Table:
      break;
  }
  return DeviceListTable(table);
}

std::string DeviceListJson(const devices::TDeviceTable& table) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    const TDeviceRow& row = table.Row(i);
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (TField field : kJsonFields) {
      const std::string name(devices::FieldDef(field).Name);
      if (row.IsNull(field)) {
        object[name] = nullptr;
        continue;
      }
      switch (devices::FieldDef(field).Type) {
        case devices::TFieldType::Boolean:
          object[name] = row.AsBoolean(field);
          break;
        case devices::TFieldType::Integer:
          object[name] = row.AsInteger(field);
          break;
        default:
          object[name] = row.AsString(field);
          break;
      }
    }
    const std::vector<std::string> others = OtherMacs(table, row);
    if (!others.empty()) object[kOtherMacsName] = others;
    rows.push_back(std::move(object));
  }
  // The table holds well-formed UTF-8; should anything else slip in, it is replaced, not fatal.
  return rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string DeviceListCsv(const devices::TDeviceTable& table) {
  const bool shared = table.Conflicts().ConflictCount() > 0;
  std::string out;
  for (int c = 0; c < devices::kDeviceColumnCount; ++c) {
    if (c > 0) out += ',';
    out += CsvField(std::string(devices::kDeviceColumns[static_cast<std::size_t>(c)].Title));
  }
  if (shared) out += std::string(",") + kOtherMacsTitle;
  out += '\n';
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    for (int c = 0; c < devices::kDeviceColumnCount; ++c) {
      if (c > 0) out += ',';
      const TField field = devices::kDeviceColumns[static_cast<std::size_t>(c)].Field;
      out += CsvField(CellText(table.Row(i), field, "true", "false"));
    }
    if (shared) out += ',' + CsvField(Joined(OtherMacs(table, table.Row(i))));
    out += '\n';
  }
  return out;
}

std::string DeviceListTable(const devices::TDeviceTable& table) {
  constexpr auto kGridColumns = static_cast<std::size_t>(devices::kDeviceColumnCount);
  const std::size_t kColumns = kGridColumns + (table.Conflicts().ConflictCount() > 0 ? 1 : 0);
  std::vector<std::vector<std::string>> lines(table.RecordCount() + 1,
                                              std::vector<std::string>(kColumns));
  for (std::size_t c = 0; c < kGridColumns; ++c) {
    lines[0][c] = devices::kDeviceColumns[c].Title;
    for (std::size_t i = 0; i < table.RecordCount(); ++i) {
      lines[i + 1][c] =
          Printable(CellText(table.Row(i), devices::kDeviceColumns[c].Field, "[x]", "[ ]"));
    }
  }
  if (kColumns > kGridColumns) {
    lines[0][kGridColumns] = kOtherMacsTitle;
    for (std::size_t i = 0; i < table.RecordCount(); ++i) {
      lines[i + 1][kGridColumns] = Joined(OtherMacs(table, table.Row(i)));
    }
  }
  // A terminal gives each character one place, however many bytes it takes.
  std::vector<std::size_t> widths(kColumns);
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < kColumns; ++c) {
      widths[c] = std::max(widths[c], devices::CharacterCount(line[c]));
    }
  }
  std::string out;
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (c > 0) text += "  ";
      text += line[c];
      if (c + 1 < kColumns) text.append(widths[c] - devices::CharacterCount(line[c]), ' ');
    }
    text.erase(text.find_last_not_of(' ') + 1);
    out += text + '\n';
  }
  return out;
}

}  // namespace trelvix::cli
