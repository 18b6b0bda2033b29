/*
 * Turns a plan file's bytes into rows keyed by MAC address, plus a list of issues. ReadPlan
 * refuses the whole file with one line-0 issue when it is too large, is not strict UTF-8 or has
 * too many lines. Otherwise it reads the header, picks the separator from it and maps each header
 * cell to a column role; without a MAC column it stops there. Each later record has its MAC parsed
 * by MacOf and its settable cells parsed by Take, after UndefusedCell has undone the export's
 * spreadsheet defusing. Any problem on a line is recorded against that line and keeps its row out.
 */
#include "plan/PlanFile.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "arp/MacAddressText.h"
#include "devices/PortNumber.h"
#include "plan/CsvScanner.h"
#include "plan/PlanColumns.h"

namespace trelvix::plan {
namespace {

// Strict UTF-8 with no NUL: what a text file holds and a binary one does not.
bool IsText(std::string_view bytes) {
  // Walks one code point per pass, and ASCII advances one byte. Example: "é" is C3 A9; lead C3
  // gives more=1 and code=0x03, then (0x03<<6)|0x29 gives 0xE9, which is accepted.
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0) return false;
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t more = 0;
    std::uint32_t code = 0;
    // C0 and C1 are left out because they can only start overlong two-byte forms. Stray
    // continuation bytes 80..BF and leads F5..FF fall to the else branch.
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
      code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      code = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      code = b & 0x07;
    } else {
      return false;
    }
    // The sequence needs the bytes at i+1 through i+more, so a lead byte whose tail runs past the
    // end fails here.
    if (i + more >= bytes.size()) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = code << 6 | (c & 0x3F);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are no UTF-8.
    if ((more == 2 && code < 0x800) || (more == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += more + 1;
  }
  return true;
}

// Counts line ends of every style. CRLF counts once: its CR is passed over because an LF follows,
// and the LF is counted. A lone CR counts, and so does a last line with no end. Example:
// "a\r\nb\rc" gives 3.
std::size_t LineCount(std::string_view bytes) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
      ++lines;
    }
  }
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') ++lines;
  return lines;
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}


// Lower-cases ASCII letters before matching, so "Yes" and "ON" are accepted. Any other text, such
// as "2" or "", gives nullopt.
std::optional<bool> Switch(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* on : {"yes", "on", "1", "true"}) {
    if (text == on) return true;
  }
  for (const char* off : {"no", "off", "0", "false"}) {
    if (text == off) return false;
  }
  return std::nullopt;
}

// Strips only spaces and tabs. A cell of blanks alone comes back empty.
std::string Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  return std::string(text.substr(from, text.find_last_not_of(" \t") - from + 1));
}

// The cell's value into the row; the problem's text when it does not parse.
std::optional<std::string> Take(TPlannedValues& v, TPlanField field, const std::string& cell) {
  // Every problem text begins with the field's title in double quotes, followed by the cell in
  // single quotes and the reason.
  const std::string title = "\"" + std::string(PlanFieldTitle(field)) + "\": ";
  const auto address = [&](std::optional<std::string>& into) -> std::optional<std::string> {
    const auto octets = devices::ParseAddress(cell);
    if (!octets) return title + Quoted(cell) + " is not an IPv4 address";
    // Stores the address in the form DottedAddress writes from the parsed octets, not the cell's
    // own spelling.
    into = devices::DottedAddress(*octets);
    return std::nullopt;
  };
  const auto port = [&](std::optional<int>& into) -> std::optional<std::string> {
    into = devices::ParsePortNumber(cell);
    if (!into) return title + Quoted(cell) + " is not a port number 0..65535";
    return std::nullopt;
  };
  // Host name cells take no check and are stored after the switch, so they never produce a
  // problem.
  switch (field) {
    case TPlanField::IpAddress:
      return address(v.IpAddress);
    case TPlanField::Netmask:
      return address(v.Netmask);
    case TPlanField::Gateway:
      return address(v.Gateway);
    case TPlanField::RemoteHost:
      return address(v.RemoteHost);
    case TPlanField::LocalPort:
      return port(v.LocalPort);
    case TPlanField::RemotePort:
      return port(v.RemotePort);
    case TPlanField::Dhcp:
      v.Dhcp = Switch(cell);
      if (!v.Dhcp) return title + Quoted(cell) + " is not yes, no, on, off, 1 or 0";
      return std::nullopt;
    case TPlanField::Protocol:
      v.Protocol = ProtocolByName(cell);
      if (!v.Protocol) return title + Quoted(cell) + " is not udp, tcp-server or tcp-client";
      return std::nullopt;
    case TPlanField::HostName:
    case TPlanField::Count:
      break;
  }
  v.HostName = cell;
  return std::nullopt;
}

// Colons become dashes so that both separator styles reach ParseMacAddress. On success mac holds
// the MacAddressText form; on failure mac is left untouched. An empty cell gets a message of its
// own.
std::optional<std::string> MacOf(const std::string& cell, std::string& mac) {
  std::string text = cell;
  for (char& c : text) {
    if (c == ':') c = '-';
  }
  const auto bytes = arp::ParseMacAddress(text);
  if (!bytes) {
    return cell.empty() ? std::string("no MAC address")
                        : "\"MAC address\": " + Quoted(cell) + " is not a MAC address";
  }
  mac = arp::MacAddressText(*bytes);
  return std::nullopt;
}

}  // namespace

// Trims first, then drops a leading apostrophe only when the next non-space character is =, +, -
// or @. Example: "'=A1" gives "=A1" and "' -5" gives " -5", while "'abc" and a lone "'" are
// returned as they stand.
std::string UndefusedCell(std::string_view cell) {
  std::string text = Trimmed(cell);
  if (text.size() >= 2 && text[0] == '\'') {
    const std::size_t first = text.find_first_not_of(' ', 1);
    if (first != std::string::npos && std::string_view("=+-@").find(text[first]) !=
                                          std::string_view::npos) {
      text.erase(0, 1);
    }
  }
  return text;
}

TPlanFile ReadPlan(std::string_view bytes) {
  TPlanFile plan;
  // Returns a copy of plan holding one line-0 issue, so each early refusal can return it directly.
  const auto fail = [&plan](std::string text) {
    plan.Errors.push_back({0, {}, std::move(text)});
    return plan;
  };
  // Checked before the byte-order mark is stripped, and a size exactly at the limit is refused as
  // well.
  if (bytes.size() >= kMaxPlanBytes) return fail(kPlanTooLarge);
  // Stripped so that the mark cannot become part of the first header cell.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (!IsText(bytes)) return fail(kNotAPlanFile);
  if (LineCount(bytes) >= kMaxPlanLines) return fail(kPlanTooLong);

  // The header is the first line that holds anything.
  std::size_t headerAt = 0;
  while (headerAt < bytes.size() &&
         std::string_view(" \t\r\n,;").find(bytes[headerAt]) != std::string_view::npos) {
    ++headerAt;
  }
  // DetectSeparator sees the text only from the first character that is not a blank, a line end or
  // a separator, so leading empty lines do not sway the choice.
  const char separator = DetectSeparator(bytes.substr(headerAt));
  TCsvScanner scanner(bytes, separator);
  // Letting the scanner take one cell past the maximum is enough to tell that a header is too
  // wide.
  scanner.SetCellLimit(kMaxPlanColumns + 1);
  TCsvRecord record;
  if (!scanner.Next(record)) return fail(kNoHeader);
  if (record.CellCount > kMaxPlanColumns) {
    plan.Errors.push_back({record.Line, {},
                           "The header has more than " + std::to_string(kMaxPlanColumns) +
                               " columns."});
    return plan;
  }
  // A malformed header is reported, but its cells are still used.
  if (record.Problem) plan.Errors.push_back({record.Line, {}, "Header: " + *record.Problem});

  const std::size_t columns = record.CellCount;
  std::vector<TColumnRole> roles(columns);
  std::optional<std::size_t> macColumn;
  std::array<bool, kPlanFieldCount> seen{};
  const int headerLine = record.Line;
  for (std::size_t c = 0; c < columns; ++c) {
    const std::string title = UndefusedCell(record.Cell(c));
    roles[c] = ColumnRole(title);
    switch (roles[c].Kind) {
      case TColumnKind::Mac:
        // A second MAC column is reported, and the later one becomes the column that is read.
        if (macColumn) {
          plan.Errors.push_back({headerLine, {}, "The column \"MAC address\" appears twice."});
        }
        macColumn = c;
        break;
      case TColumnKind::Settable: {
        bool& once = seen[static_cast<std::size_t>(roles[c].Field)];
        if (once) {
          plan.Errors.push_back({headerLine, {},
                                 "The column \"" + std::string(PlanFieldTitle(roles[c].Field)) +
                                     "\" appears twice."});
        }
        once = true;
        break;
      }
      case TColumnKind::Unknown:
        plan.Errors.push_back({headerLine, {}, "Unknown column \"" + title + "\"."});
        break;
      case TColumnKind::Ignored:
        break;
    }
  }
  // Rows cannot be named without a MAC, so reading ends after the header's issues.
  if (!macColumn) {
    plan.Errors.push_back({headerLine, {}, kNoMacColumn});
    return plan;
  }

  // A line with more cells than the header is counted, never kept whole.
  scanner.SetCellLimit(columns + 1);
  while (scanner.Next(record)) {
    const std::string macCell = UndefusedCell(record.Cell(*macColumn));
    TPlanRow row;
    row.Line = record.Line;
    const auto macProblem = MacOf(macCell, row.Mac);
    // Issues name the line by its canonical MAC when it parsed, otherwise by the cell as written.
    const std::string named = macProblem ? macCell : row.Mac;
    bool bad = false;
    // Collects every problem on the line instead of stopping at the first; bad keeps the row out
    // of Rows.
    const auto error = [&](std::string text) {
      plan.Errors.push_back({record.Line, named, std::move(text)});
      bad = true;
    };
    if (record.Problem) error("The line's form: " + *record.Problem + ".");
    if (record.CellCount > columns) {
      error("The line has more cells than the header (" + std::to_string(columns) + ").");
    }
    if (macProblem) error(*macProblem);
    // Cells past the header's width are not read. A short line leaves its missing fields
    // unplanned.
    for (std::size_t c = 0; c < columns && c < record.CellCount; ++c) {
      if (roles[c].Kind != TColumnKind::Settable) continue;
      const std::string cell = UndefusedCell(record.Cell(c));
      if (cell.empty()) continue;
      if (auto problem = Take(row.Values, roles[c].Field, cell)) error(*problem);
    }
    if (!bad) plan.Rows.push_back(std::move(row));
  }
  return plan;
}

}  // namespace trelvix::plan
