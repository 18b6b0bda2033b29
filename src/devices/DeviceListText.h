// The device table written out for a reader outside the program: CSV with the
// grid's columns and titles, a JSON array of rows keyed by the table's field
// names, and one row as tab-separated text for a spreadsheet. The window's
// export and copy and trelvix-cli write the same bytes from here.
#pragma once

#include <string>
#include <vector>

#include "devices/DeviceTable.h"

namespace trelvix::devices {

// A column's cell as text; the DHCP check mark becomes `on` or `off`, nothing when unset.
std::string CellText(const TDeviceRow& row, TField field, const char* on, const char* off);

// A search that heard more than one device at an address adds, to the rows
// there, the other MAC addresses: what the row alone cannot say. A segment
// where nothing conflicts gives the list exactly as before.
inline constexpr const char* kOtherMacsTitle = "Other MAC addresses";
std::vector<std::string> OtherMacs(const TDeviceTable& table, const TDeviceRow& row);
std::string JoinedMacs(const std::vector<std::string>& macs);
// Likewise a MAC address heard from more than one address adds, to its rows,
// the other addresses it answered from. Both lists name a few and count the rest.
inline constexpr const char* kOtherAddressesTitle = "MAC also answers at";
std::vector<std::string> OtherAddresses(const TDeviceTable& table, const TDeviceRow& row);

// Rows come out in the table's order; JSON names the others in "OtherMACs"
// and "MACAlsoAt", CSV in last columns. A CSV cell is a SpreadsheetCell; JSON
// keeps every character, control characters as escapes.
std::string DeviceListJson(const TDeviceTable& table);
std::string DeviceListCsv(const TDeviceTable& table);

// The column titles on one line and the row's cells on the next, separated by tabs.
std::string DeviceRowTabbed(const TDeviceRow& row);

// Controllers fill these texts; a control character must not break a line or a
// column. XPort text bytes 0x80 to 0x9F are the C1 controls, which a terminal
// may obey as well.
std::string Printable(const std::string& text);
// The same for a message of several lines: its line ends stay.
std::string PrintableLines(const std::string& text);

// A cell for a spreadsheet (CSV file, copied row): Printable, and a text that
// a spreadsheet would take for a formula (its first non-blank character =, +,
// - or @) begins with an apostrophe, so that it is shown as the text it is. A
// plain number (-12, +3.5) is left alone: a spreadsheet reads it as that
// number and runs nothing, and a column of numbers stays one.
std::string SpreadsheetCell(const std::string& text);

}  // namespace trelvix::devices
