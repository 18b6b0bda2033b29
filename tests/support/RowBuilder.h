// A controller row for a test's device table, named field by field:
//   Row().Ip("10.0.0.5").State("Ok").Mac("00-20-4A-00-00-05").AppendTo(table);
// A field left out stays null. A field named twice keeps the last value, so a
// test can start from a prepared row and change what its case is about.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "devices/DeviceTable.h"

namespace trelvix::testing {

class TRowBuilder {
 public:
  using TField = devices::TField;

  // The address as a search lists a reply's sender: the text and the IpDword
  // the grid sorts on, so that a test's rows sort as found rows do.
  TRowBuilder& Ip(std::string_view ip) {
    Text(TField::IpAdr, ip);
    return Number(TField::IpDword, devices::IpDwordOf(ip));
  }
  TRowBuilder& State(std::string_view v) { return Text(TField::State, v); }
  TRowBuilder& Mac(std::string_view v) { return Text(TField::MACAddress, v); }
  TRowBuilder& Type(std::string_view v) { return Text(TField::Type, v); }
  TRowBuilder& Version(std::string_view v) { return Text(TField::Version, v); }
  TRowBuilder& ExtVersion(std::string_view v) { return Text(TField::ExtVersion, v); }
  TRowBuilder& StoredIp(std::string_view v) { return Text(TField::StoredIP, v); }
  TRowBuilder& Netmask(std::string_view v) { return Text(TField::Netmask, v); }
  TRowBuilder& Gateway(std::string_view v) { return Text(TField::Gateway, v); }
  TRowBuilder& RemoteHost(std::string_view v) { return Text(TField::RemoteHost, v); }
  TRowBuilder& Hostname(std::string_view v) { return Text(TField::Hostname, v); }
  TRowBuilder& Errormsg(std::string_view v) { return Text(TField::Errormsg, v); }
  TRowBuilder& Dhcp(bool v) { return Flag(TField::DHCP, v); }
  TRowBuilder& LocalPort(std::int32_t v) { return Number(TField::LocalPort, v); }
  TRowBuilder& RemotePort(std::int32_t v) { return Number(TField::RemotePort, v); }
  // -1: the family has no protocol choice.
  TRowBuilder& EthProtocol(std::int32_t v) { return Number(TField::EthProtocol, v); }
  TRowBuilder& Setup0(std::vector<std::uint8_t> record) {
    Slot(TField::Setup0) = std::move(record);
    return *this;
  }

  TRowBuilder& Text(TField field, std::string_view v) {
    Slot(field) = std::string(v);
    return *this;
  }
  TRowBuilder& Number(TField field, std::int32_t v) {
    Slot(field) = v;
    return *this;
  }
  TRowBuilder& Flag(TField field, bool v) {
    Slot(field) = v;
    return *this;
  }

  // Appended and posted at once, as a search adds a reply: the table's
  // observers hear one insert and one post.
  void AppendTo(devices::TDeviceTable& table) const {
    table.Append();
    for (std::size_t i = 0; i < FValues.size(); ++i) {
      if (!FValues[i]) continue;
      const auto field = static_cast<TField>(i);
      if (const auto* text = std::get_if<std::string>(&*FValues[i])) {
        table.SetString(field, *text);
      } else if (const auto* number = std::get_if<std::int32_t>(&*FValues[i])) {
        table.SetInteger(field, *number);
      } else if (const auto* flag = std::get_if<bool>(&*FValues[i])) {
        table.SetBoolean(field, *flag);
      } else {
        table.SetBytes(field, std::get<std::vector<std::uint8_t>>(*FValues[i]));
      }
    }
    table.Post();
  }

  // The row as the table's only one: the editors load it as the current row.
  void AloneIn(devices::TDeviceTable& table) const {
    table.Empty();
    AppendTo(table);
  }

 private:
  using TValue = std::variant<std::string, std::int32_t, bool, std::vector<std::uint8_t>>;

  std::optional<TValue>& Slot(TField field) { return FValues[static_cast<std::size_t>(field)]; }

  std::array<std::optional<TValue>, devices::kFieldCount> FValues;
};

inline TRowBuilder Row() {
  return {};
}

// An XPort row with every field the editors load set, for tests of what they
// make of it; a test changes the fields its case is about.
inline TRowBuilder EditorRow() {
  return Row()
      .Type("X5")
      .Dhcp(false)
      .StoredIp("10.0.0.20")
      .Netmask("255.255.255.0")
      .Gateway("10.0.0.1")
      .RemoteHost("0.0.0.0")
      .LocalPort(10001)
      .RemotePort(10001)
      .Hostname("press-20")
      .EthProtocol(-1);
}

}  // namespace trelvix::testing
