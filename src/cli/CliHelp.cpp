/*
 * Builds the usage lines and help pages of the command-line tool from shared text constants. Each
 * command's usage constant feeds its one-line usage, its help page through Page, and the overview
 * page that lists every usage, so changing a command's syntax means editing one constant. Page
 * adds the common exit-code text to every command page. The forms without a command in UsageLine
 * and HelpText also serve Help and any value that no case names.
 */
#include "cli/CliHelp.h"

namespace trelvix::cli {
namespace {

// The usage strings carry no "Usage: " prefix, because UsageLine and Page add it. This lets the
// overview list them bare under a single "Usage:" heading.
constexpr const char* kAdaptersUsage = "trelvix-cli adapters";
constexpr const char* kSearchUsage =
    "trelvix-cli search [--adapter ADDR] [--format table|json|csv]";
// A usage of several lines keeps its continuation lines inside the constant, so the one-line
// usage, the command page and the overview all print it the same way.
constexpr const char* kSetUsage =
    "trelvix-cli set TARGET [--adapter ADDR] [--dhcp on|off] [--ip A] [--mask M] [--gateway G]\n"
    "                       [--remote-host H] [--port N] [--remote-port N] [--hostname NAME]\n"
    "                       [--protocol udp|tcp-server|tcp-client] [--yes]";
constexpr const char* kDefaultsUsage =
    "trelvix-cli factory-defaults TARGET [--adapter ADDR] [--yes]";
constexpr const char* kTempIpUsage =
    "trelvix-cli temp-ip MAC IP [--adapter ADDR] [--format table|json|csv] [--yes]";

// Holds two usage lines, one for checking or applying a file and one for --template, so UsageLine
// for Plan prints both.
constexpr const char* kPlanUsage =
    "trelvix-cli plan FILE [--adapter ADDR] [--format table|json|csv] [--skip-missing]\n"
    "                      [--via ADDRESS] [--apply [--yes] [--report FILE]]\n"
    "trelvix-cli plan --template FROM-ADDRESS [--adapter ADDR] [--mask M] [--gateway G]\n"
    "                      [--hostname-prefix P]";

// Is placed at the head of the option list on each page that takes --adapter, which is every
// command page but the adapters page. It ends in a newline, like the option lines that follow it.
constexpr const char* kAdapterText =
    "  --adapter ADDR   the network adapter, by its IPv4 address. With one adapter\n"
    "                   address it may be left out; with several and none given the\n"
    "                   command lists them and exits 2.\n";

// Ends every page. Page and the overview branch each append it once, after a blank line, and its
// final newline ends the page.
constexpr const char* kExitText =
    "Exit codes:\n"
    "  0  the command did what was asked\n"
    "  1  a controller or the platform refused or did not answer, or a\n"
    "     confirmation was answered with anything but y/yes (the message says which),\n"
    "     or a search could not ask every controller (it prints its list all the\n"
    "     same and the \"Network-Error: ...\" line on standard error)\n"
    "  2  usage error, or no controller TARGET in the table\n"
    "Every command gives up with exit code 1 when it has not ended after\n"
    "--timeout SECONDS (600 unless given). Ended so, or by SIGINT or SIGTERM, after\n"
    "its write went out, it says what was sent to which controller and where it\n"
    "may answer now, and exits 1. Output that cannot be written exits 1.\n";

// Ends with an empty line, so the "Usage:" block that HelpText appends follows after a blank line.
constexpr const char* kOverview =
    "trelvix-cli: find and configure the network controllers on this PC's Ethernet\n"
    "segment (XPort and WMX-OS, UDP port 30718) from a script or a terminal. It runs\n"
    "the same search, Apply and Factory Defaults as the Trelvix window, with the same\n"
    "checks and messages; messages go to standard error, lists to standard output.\n"
    "\n"
    "Commands:\n"
    "  adapters          list the network adapter addresses to choose from\n"
    "  search            search both families and print the device table\n"
    "  set TARGET        change one controller's network parameters (Apply)\n"
    "  factory-defaults TARGET\n"
    "                    reset one controller to its factory defaults\n"
    "  temp-ip MAC IP    give an unreachable XPort controller a temporary address,\n"
    "                    then search again\n"
    "  plan FILE         check a commissioning plan (a CSV address list) against a\n"
    "                    search and show it; with --apply, write it\n"
    "\n"
    "TARGET is a controller's IP address as the table lists it (IP address column)\n"
    "or its MAC address (00-20-4A-12-34-56 or 00:20:4A:12:34:56, any case).\n"
    "\n"
    "Run 'trelvix-cli COMMAND --help' for a command's options.\n"
    "\n";

// Lays a command page out as "Usage: " plus the usage, a blank line, the body, a blank line and
// the exit codes. Each body ends with "\n" and Page adds another, which makes the blank line
// before "Exit codes:".
std::string Page(const char* usage, const std::string& body) {
  return std::string("Usage: ") + usage + "\n\n" + body + "\n" + kExitText;
}

}  // namespace

// Used for short usage errors: one line naming the command's form, or the general line that points
// to --help.
std::string UsageLine(std::optional<TCommand> command) {
  if (!command) return "Usage: trelvix-cli COMMAND [OPTIONS]   (trelvix-cli --help)";
  switch (*command) {
    case TCommand::Adapters:
      return std::string("Usage: ") + kAdaptersUsage;
    case TCommand::Search:
      return std::string("Usage: ") + kSearchUsage;
    case TCommand::Set:
      return std::string("Usage: ") + kSetUsage;
    case TCommand::FactoryDefaults:
      return std::string("Usage: ") + kDefaultsUsage;
    case TCommand::TempIp:
      return std::string("Usage: ") + kTempIpUsage;
    case TCommand::Plan:
      return std::string("Usage: ") + kPlanUsage;
    // Help has no usage of its own, so it breaks out to the general line.
    case TCommand::Help:
      break;
  }
  // Reached for Help and for any value that no case names, so every input gets a line.
  return UsageLine(std::nullopt);
}

std::string HelpText(std::optional<TCommand> command) {
  if (!command) {
    // kOverview is a plain char pointer, so the std::string in the middle is what turns the chain
    // into string concatenation; two pointers cannot be added. The usages follow in the order in
    // which the overview lists the commands.
    return kOverview + std::string("Usage:\n") + kAdaptersUsage + "\n" + kSearchUsage + "\n" +
           kSetUsage + "\n" + kDefaultsUsage + "\n" + kTempIpUsage + "\n" + kPlanUsage + "\n\n" + kExitText;
  }
  switch (*command) {
    case TCommand::Adapters:
      // The adapters page has no kAdapterText because the command takes no options.
      return Page(kAdaptersUsage,
                  "Lists every IPv4 address of the PC's network adapters (loopback left\n"
                  "out): address, netmask, MAC address, interface index and description.\n"
                  "Use one of the addresses with --adapter.\n");
    case TCommand::Search:
      // The adjacent literals before kAdapterText join at compile time. Wrapping kAdapterText in
      // std::string makes the rest of the chain string concatenation, which lets the literals
      // after it be added.
      return Page(kSearchUsage,
                  "Runs one full search exactly as the window's Search button does: the\n"
                  "XPort search, then the broadcast search for WMX-OS controllers. Prints\n"
                  "the table sorted by IpDword (as the window sorts it).\n\n" +
                      std::string(kAdapterText) +
                      "  --format table   aligned columns for a terminal (the default)\n"
                      "  --format json    one JSON array of objects keyed by the table's field\n"
                      "                   names: IpAdr, State, StoredIP, DHCP, Netmask, Gateway,\n"
                      "                   MACAddress, Version, ExtVersion, Type, LocalPort,\n"
                      "                   RemotePort, RemoteHost, Hostname, Errormsg,\n"
                      "                   EthProtocol, IpDword; null for an unset field\n"
                      "  --format csv     the window's 13 grid columns, their titles as header\n"
                      "\n"
                      "A progress line is drawn on standard error while a wait runs, when\n"
                      "standard error is a terminal.\n");
    case TCommand::Set:
      // The body only describes the editor's rules, such as the port range and the host-name rule;
      // nothing in this file checks them.
      return Page(kSetUsage,
                  "Searches, finds TARGET in the table, loads its row into the editor as the\n"
                  "window does when the row is selected, applies the options given on top\n"
                  "(an option left out keeps the row's value) and runs Apply with all its\n"
                  "checks and confirmations. XPort controllers are written and read back at\n"
                  "their new address; WMX-OS controllers answer with their own message.\n\n" +
                      std::string(kAdapterText) +
                      "  --dhcp on|off    DHCP on or off\n"
                      "  --ip A           fixed IP address\n"
                      "  --mask M         fixed netmask\n"
                      "  --gateway G      fixed gateway\n"
                      "  --remote-host H  remote host (0.0.0.0: answer the last sender)\n"
                      "  --port N         local port, 1024..65535\n"
                      "  --remote-port N  XPort only: the local port or 0\n"
                      "  --hostname NAME  WMX-OS only: at most 15 characters of a-z, 0-9, '.'\n"
                      "                   and '-', not beginning with '-'\n"
                      "  --protocol P     WMX-OS controllers that report one: udp, tcp-server or\n"
                      "                   tcp-client\n"
                      "  --yes            answer every confirmation with OK; otherwise each is\n"
                      "                   asked on the terminal, and anything but y/yes is Cancel\n"
                      "\n"
                      "An address is four numbers 0..255 joined by points, nothing else.\n"
                      "A value the window's editor would refuse (a port below 1024, a host\n"
                      "name against the rule, an address no controller can own such as a\n"
                      "broadcast, loopback or multicast address, the subnet's network or\n"
                      "broadcast address or this PC's own, a netmask whose ones are not\n"
                      "contiguous) is refused with the window's message and exit code 2, as\n"
                      "are --ip, --mask or --gateway with --dhcp on. A value the controller\n"
                      "reported that is no address is never written back: the option that\n"
                      "must give it is named (exit code 2). A host name is written without\n"
                      "the blanks around it, as it was checked.\n");
    case TCommand::FactoryDefaults:
      // Besides --adapter, this page lists only --yes, since the command takes no other option.
      return Page(kDefaultsUsage,
                  "Searches, finds TARGET and runs Factory Defaults on it after its\n"
                  "confirmation. An XPort controller gets setup records 7 to 0 from the files\n"
                  "SetupRecord0.REC ... SetupRecord7.REC, keeping its network parameters;\n"
                  "they are looked for in ZEL/trelvix/ below the system-wide data folders\n"
                  "(e.g. /usr/share/ZEL/trelvix/), then in the current directory. A WMX-OS\n"
                  "controller resets itself.\n\n" +
                      std::string(kAdapterText) +
                      "  --yes            answer the confirmation with OK\n");
    case TCommand::TempIp:
      // Here kAdapterText ends the body, with no option lines after it, so the page goes from the
      // adapter text straight to the exit codes.
      return Page(kTempIpUsage,
                  "Gives the XPort controller with the MAC address MAC the temporary\n"
                  "address IP: searches, asks before taking an address a listed controller\n"
                  "answers from (--yes answers OK; a Cancel exits 1), empties the\n"
                  "adapter's ARP cache, adds a permanent entry for\n"
                  "MAC at IP through the helper program trelvix-arp (beside trelvix-cli,\n"
                  "or in /usr/libexec/trelvix/ when installed from the package), sends a\n"
                  "connection request to port 1 of IP, then searches again and\n"
                  "prints the new table (--format as for search). The adapter's ARP cache\n"
                  "is emptied again at the end, as the window does when it closes, and\n"
                  "also when the command is interrupted or runs out of time.\n"
                  "An invalid MAC, or an IP that is no address a controller can own on\n"
                  "the adapter's subnet, exits 2 before anything is touched; an ARP cache\n"
                  "that refuses the entry, or a\n"
                  "controller that does not answer at IP afterwards, exits 1.\n\n" +
                      std::string(kAdapterText));
    case TCommand::Plan:
      // Is the longest page. Its option lines follow kAdapterText, and the --template options come
      // last, as in the second usage line of kPlanUsage.
      return Page(kPlanUsage,
                  "Reads a commissioning plan, searches, and checks every line against the\n"
                  "controllers found before anything is sent. The plan is a CSV file (UTF-8,\n"
                  "with or without a byte-order mark; comma or semicolon separated) whose\n"
                  "header names the columns with the device list's titles, as search --format\n"
                  "csv and the window's export write them: \"MAC address\" is required and\n"
                  "names the controller; \"IP address\", \"DHCP\" (yes/no, on/off, 1/0),\n"
                  "\"Netmask\", \"Gateway\", \"Port\", \"RemoteHost\", \"Remote port\" (XPort),\n"
                  "\"Host name\" (WMX-OS) and \"Protocol\" (udp, tcp-server, tcp-client) are\n"
                  "set; the other columns of the export are ignored, any other column is an\n"
                  "error. An empty cell, or one equal to the controller's value, leaves it\n"
                  "unchanged, so an exported list edited in a spreadsheet is a plan.\n"
                  "Each value goes through the checks Apply makes, with Apply's messages;\n"
                  "what Apply would ask is shown as a warning. Also an error: a MAC address\n"
                  "twice, two controllers planned to one address, an address another device\n"
                  "answers from, a controller the search did not find, one whose address is\n"
                  "shared. Every error is listed (line, MAC address, what is wrong) and\n"
                  "nothing is sent (exit 2); a valid plan exits 0.\n"
                  "Controllers are written so that no two share an address on the way; two\n"
                  "that exchange addresses need a free interim address (--via).\n\n" +
                      std::string(kAdapterText) +
                      "  --format F       the preview: table (the default), json or csv\n"
                      "  --skip-missing   a controller not found is a warning, not an error\n"
                      "  --via ADDRESS    a free address on this PC's subnet that breaks each\n"
                      "                   cycle of exchanged addresses with one extra write\n"
                      "  --apply          write the plan after one confirmation\n"
                      "  --yes            answer that confirmation with OK\n"
                      "  --report FILE    also write the report as CSV or JSON (by extension)\n"
                      "  --template FROM  print a plan that gives every controller found, in\n"
                      "                   MAC address order, consecutive addresses from FROM,\n"
                      "                   passing over addresses that stay taken (this PC's,\n"
                      "                   controllers left out); ready to edit\n"
                      "  --mask M, --gateway G, --hostname-prefix P\n"
                      "                   with --template: the netmask and gateway for every\n"
                      "                   line, and host names P1, P2, ... for WMX-OS controllers\n");
    // As in UsageLine, Help has no page of its own and falls through to the overview.
    case TCommand::Help:
      break;
  }
  // The recursive call takes the first branch, so it returns at once and never recurses further.
  return HelpText(std::nullopt);
}

}  // namespace trelvix::cli
