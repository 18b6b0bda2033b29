/*
 * Builds a starter plan as CSV text from a search's table. It checks the request's first address,
 * netmask and gateway, then copies the table and leaves out controllers in conflict, unreachable
 * XPorts and those that reported an error. The rest are numbered in MAC order with free addresses
 * counted upward from the first address inside its subnet. Addresses of left-out controllers and
 * the PC's own address are never handed out. An address still held by another listed controller is
 * chosen only when that does not close a circle of controllers waiting for each other's addresses.
 */
#include "plan/PlanTemplate.h"

#include <map>
#include <set>

#include "devices/AddressRules.h"
#include "devices/ConflictGuard.h"
#include "devices/DeviceListText.h"
#include "devices/HostNameRule.h"
#include "plan/PlanColumns.h"
#include "plan/TableCopy.h"

namespace trelvix::plan {
namespace {

using devices::TField;

struct TListed {
  std::string Mac;
  std::string Address;
  std::string Type;
  bool XPort = false;
};

// After SpreadsheetCell, text holding a comma or a quote is wrapped in quotes with its quotes
// doubled. Example: a"b becomes "a""b".
std::string Cell(const std::string& text) {
  const std::string cell = devices::SpreadsheetCell(text);
  if (cell.find_first_of(",\"") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Pads with zeros to the width of count. Example: n=7 with count 12 gives prefix+"07", and with
// count 100 gives prefix+"007".
std::string Numbered(const std::string& prefix, std::size_t n, std::size_t count) {
  std::string number = std::to_string(n);
  const std::size_t width = std::to_string(count).size();
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return prefix + number;
}

}  // namespace

std::variant<TPlanTemplate, std::string> MakePlanTemplate(const devices::TDeviceTable& table,
                                                          const TTemplateRequest& request,
                                                          const std::string& pcAddress,
                                                          const std::string& pcNetmask) {
  const auto from = devices::ParseAddress(request.From);
  if (!from) return "The first address '" + request.From + "' is not an IPv4 address.";
  const std::optional<std::string>& maskText = request.Netmask;
  // Without a netmask in the request, the PC's netmask is used.
  const auto mask = devices::ParseAddress(maskText.value_or(pcNetmask));
  if (!mask || !devices::IsContiguousMask(*mask)) {
    return "The netmask '" + maskText.value_or(pcNetmask) + "' is no netmask.";
  }
  if (request.Gateway && !devices::ParseAddress(*request.Gateway)) {
    return "The gateway '" + *request.Gateway + "' is not an IPv4 address.";
  }

  // Which controllers a plan can write; the others keep their addresses.
  devices::TDeviceTable scratch;
  // MoveTo and the reads on the current record need a table whose cursor can move; the caller's
  // table is const, so a copy is used.
  CopyTable(table, scratch);
  TPlanTemplate out;
  std::map<std::string, TListed> listed;  // by MAC: MAC order
  std::set<std::string> taken{pcAddress};
  std::set<std::string> macs;
  for (std::size_t i = 0; i < scratch.RecordCount(); ++i) {
    scratch.MoveTo(i);
    const std::string mac = scratch.AsString(TField::MACAddress);
    const std::string address = scratch.AsString(TField::IpAdr);
    std::optional<std::string> why;
    // Only the first record of a MAC counts; later ones are neither listed nor left out.
    if (!macs.insert(mac).second) continue;
    if (devices::ConflictRefusal(scratch, devices::TGuardedCommand::Apply)) {
      why = "its address or MAC address is in conflict";
    } else if (devices::IsXPortDevice(scratch) &&
               scratch.AsString(TField::State) != devices::kStateOk) {
      why = "unreachable";
    } else if (scratch.AsString(TField::State) == devices::kStateError) {
      why = "it reported an error";
    }
    if (why) {
      out.LeftOut.push_back(mac + " (" + address + "): " + *why);
      // A left-out controller keeps its address, so no one else is given it.
      taken.insert(address);
      continue;
    }
    listed[mac] = {mac, address, scratch.AsString(TField::Type), devices::IsXPortDevice(scratch)};
  }
  if (request.HostNamePrefix) {
    // The last number has the same width as every other, so a prefix that passes with it passes
    // for all.
    if (auto error = devices::HostNameError(
            Numbered(*request.HostNamePrefix, listed.size(), listed.size()))) {
      return "Host name prefix: " + *error;
    }
  }

  // Who answers where now, among those renumbered: taking such an address
  // waits for its holder to leave it, unless that would close a cycle.
  std::map<std::string, std::string> holderAt;
  for (const auto& [mac, c] : listed) holderAt[c.Address] = mac;
  std::map<std::string, std::string> planned;
  // Follows the chain from the address's holder through the holder's planned address to that
  // address's holder, and so on. Example: A is at .10, B at .11, and B is already planned for .10.
  // Giving A .11 would lead back to A, so .11 is skipped. The chain ends at an address no one
  // holds or at a holder not yet planned.
  const auto closesCycle = [&](const std::string& mac, const std::string& address) {
    auto holder = holderAt.find(address);
    while (holder != holderAt.end()) {
      if (holder->second == mac) return true;
      const auto next = planned.find(holder->second);
      if (next == planned.end()) return false;
      holder = holderAt.find(next->second);
    }
    return false;
  };

  std::uint32_t next = devices::AddressValue(*from);
  const std::uint32_t network = next & devices::AddressValue(*mask);
  // The type is the export's column, which a plan reads and ignores: it tells
  // the technician which controller a line is.
  const auto title = [](TPlanField field) { return "," + std::string(PlanFieldTitle(field)); };
  std::string csv = std::string(kMacTitle) + ",Type" + title(TPlanField::IpAddress);
  if (request.Netmask) csv += title(TPlanField::Netmask);
  if (request.Gateway) csv += title(TPlanField::Gateway);
  if (request.HostNamePrefix) csv += title(TPlanField::HostName);
  csv += "\n";
  std::size_t number = 0;
  for (const auto& [mac, c] : listed) {
    std::optional<std::string> address;
    for (; (next & devices::AddressValue(*mask)) == network; ++next) {
      const devices::TOctets octets{static_cast<std::uint8_t>(next >> 24),
                                    static_cast<std::uint8_t>(next >> 16),
                                    static_cast<std::uint8_t>(next >> 8),
                                    static_cast<std::uint8_t>(next)};
      const std::string text = devices::DottedAddress(octets);
      if (taken.count(text) || devices::HostAddressError("", octets, *mask, pcAddress)) continue;
      // A controller keeping its own address waits for no one.
      if (text != c.Address && closesCycle(mac, text)) continue;
      address = text;
      // Advanced here because a break skips the loop's own increment.
      ++next;
      break;
    }
    if (!address) {
      return "Too few addresses from " + request.From + " in its subnet for " +
             std::to_string(listed.size()) + " controllers.";
    }
    // Recorded so that later cycle checks follow this controller's move.
    planned[mac] = *address;
    ++number;
    csv += Cell(mac) + "," + Cell(c.Type) + "," + *address;
    if (request.Netmask) csv += "," + devices::DottedAddress(*mask);
    // The gateway parsed at the check near the top, so the dereference has a value.
    if (request.Gateway) csv += "," + devices::DottedAddress(*devices::ParseAddress(*request.Gateway));
    if (request.HostNamePrefix) {
      csv += ",";
      // An XPort gets an empty host name cell, but number still counts it, so the numbers skip
      // over XPorts.
      if (!c.XPort) csv += Cell(Numbered(*request.HostNamePrefix, number, listed.size()));
    }
    csv += "\n";
  }
  out.Csv = std::move(csv);
  return out;
}

}  // namespace trelvix::plan
