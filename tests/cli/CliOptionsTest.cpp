// The command line read into a command and its options, and what it refuses.
#include <gtest/gtest.h>

#include "cli/CliOptions.h"

namespace trelvix::cli {
namespace {

// Runs the parser and unwraps the options. A usage error is recorded as a non-fatal failure
// carrying its text, and default options are returned. The calling test then keeps going and its
// field checks fail, instead of std::get throwing on the wrong alternative.
TCliOptions Parsed(const std::vector<std::string>& args) {
  auto result = ParseCliOptions(args);
  if (auto* error = std::get_if<TUsageError>(&result)) {
    ADD_FAILURE() << error->Text;
    return {};
  }
  return std::get<TCliOptions>(result);
}

TEST(CliOptions, ReadsEachCommandWithItsOptions) {
  const TCliOptions search = Parsed({"search", "--adapter", "10.0.0.1", "--format=csv"});
  EXPECT_EQ(search.Command, TCommand::Search);
  EXPECT_EQ(search.Adapter, "10.0.0.1");
  EXPECT_EQ(search.Format, TOutputFormat::Csv);
  // When left out, --format falls back to Table and --adapter stays an empty optional.
  EXPECT_EQ(Parsed({"search"}).Format, TOutputFormat::Table);
  EXPECT_FALSE(Parsed({"search"}).Adapter);

  // Every edit option is given at once; "--remote-port 0" is accepted because 0 lies in the port
  // range 0..65535.
  const TCliOptions set = Parsed({"set",           "00-20-4A-00-00-20",
                                  "--dhcp",        "off",
                                  "--ip",          "10.0.0.30",
                                  "--mask",        "255.255.0.0",
                                  "--gateway",     "10.0.0.1",
                                  "--remote-host", "10.0.0.9",
                                  "--port",        "10002",
                                  "--remote-port", "0",
                                  "--hostname",    "node-1",
                                  "--protocol",    "tcp-client",
                                  "--yes"});
  EXPECT_EQ(set.Command, TCommand::Set);
  EXPECT_EQ(set.Target, "00-20-4A-00-00-20");
  // "off" is read as false; the edit fields are optionals, so EXPECT_EQ compares a set optional
  // with the plain value.
  EXPECT_EQ(set.Edits.Dhcp, false);
  EXPECT_EQ(set.Edits.Ip, "10.0.0.30");
  EXPECT_EQ(set.Edits.Mask, "255.255.0.0");
  EXPECT_EQ(set.Edits.Gateway, "10.0.0.1");
  EXPECT_EQ(set.Edits.RemoteHost, "10.0.0.9");
  EXPECT_EQ(set.Edits.Port, 10002);
  EXPECT_EQ(set.Edits.RemotePort, 0);
  EXPECT_EQ(set.Edits.Hostname, "node-1");
  // Protocol names become numbers: tcp-client is 2 here and tcp-server is 1 below.
  EXPECT_EQ(set.Edits.Protocol, 2);
  EXPECT_TRUE(set.Yes);

  const TCliOptions some = Parsed({"set", "10.0.0.20", "--protocol", "tcp-server"});
  EXPECT_EQ(some.Edits.Protocol, 1);
  EXPECT_FALSE(some.Edits.Ip) << "an option left out keeps the row's value";
  EXPECT_FALSE(some.Yes);

  // factory-defaults takes only the target, given here by address.
  const TCliOptions defaults = Parsed({"factory-defaults", "10.0.0.20"});
  EXPECT_EQ(defaults.Command, TCommand::FactoryDefaults);
  EXPECT_EQ(defaults.Target, "10.0.0.20");

  // temp-ip takes two positional arguments, MAC first and then the address, and keeps the MAC's
  // lower case as given.
  const TCliOptions temp = Parsed({"temp-ip", "00-20-4a-aa-bb-09", "10.0.0.50"});
  EXPECT_EQ(temp.Command, TCommand::TempIp);
  EXPECT_EQ(temp.Mac, "00-20-4a-aa-bb-09");
  EXPECT_EQ(temp.Ip, "10.0.0.50");

  EXPECT_EQ(Parsed({"adapters"}).Command, TCommand::Adapters);

  // Every command has a deadline; --timeout moves it.
  EXPECT_EQ(Parsed({"search"}).TimeoutSeconds, 600);
  // Each command accepts --timeout, in both the separate form and the equals form; without it the
  // deadline is 600 seconds.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"adapters", "--timeout", "5"},
           {"search", "--timeout=5"},
           {"set", "10.0.0.20", "--port", "10002", "--timeout", "5"},
           {"factory-defaults", "10.0.0.20", "--timeout", "5"},
           {"temp-ip", "00-20-4a-aa-bb-09", "10.0.0.50", "--timeout", "5"}}) {
    // Streaming args[0] makes a failure name the command whose timeout was not read.
    EXPECT_EQ(Parsed(args).TimeoutSeconds, 5) << args[0];
  }
}

// --help alone or -h gives Help with no HelpFor. After a command, --help turns the run into Help
// for that command, even when that command's required arguments are missing, as with temp-ip here.
TEST(CliOptions, HelpForTheProgramAndForEachCommand) {
  EXPECT_EQ(Parsed({"--help"}).Command, TCommand::Help);
  EXPECT_FALSE(Parsed({"-h"}).HelpFor);
  const TCliOptions help = Parsed({"set", "10.0.0.20", "--help"});
  EXPECT_EQ(help.Command, TCommand::Help);
  EXPECT_EQ(help.HelpFor, TCommand::Set);
  EXPECT_EQ(Parsed({"temp-ip", "--help"}).HelpFor, TCommand::TempIp);
}

// Each case must end in a usage error whose text starts with the expected words. Only the start is
// compared, so a message may go on, for example with the refused value.
TEST(CliOptions, RefusesWhatNoCommandTakes) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Text;
  };
  // The cases cover unknown commands and options, options a command does not take, and missing or
  // malformed values. They also cover out-of-range ports and timeouts, addresses of a kind no
  // controller takes, a netmask with gaps, and --dhcp on given together with a fixed address.
  const std::vector<TCase> cases{
      {{}, "no command given"},
      {{"list"}, "unknown command 'list'"},
      {{"search", "--verbose"}, "unknown option --verbose"},
      {{"adapters", "--adapter", "10.0.0.1"}, "adapters takes no --adapter"},
      {{"search", "--yes"}, "search takes no --yes"},
      {{"search", "--format"}, "--format needs a value"},
      {{"search", "--format", "xml"}, "--format is table, json or csv, not 'xml'"},
      {{"search", "--adapter", "10.0.0"}, "--adapter needs the adapter's IPv4 address"},
      {{"search", "extra"}, "unexpected argument 'extra'"},
      {{"set"}, "missing argument"},
      {{"set", "10.0.0.20"}, "set needs at least one value to change"},
      {{"set", "10.0.0.20", "--dhcp", "yes"}, "--dhcp is on or off, not 'yes'"},
      {{"set", "10.0.0.20", "--ip", "10.0.0.256"}, "--ip needs an IPv4 address"},
      {{"set", "10.0.0.20", "--mask", "255.255.255"}, "--mask needs an IPv4 address"},
      {{"set", "10.0.0.20", "--gateway", "a.b.c.d"}, "--gateway needs an IPv4 address"},
      {{"set", "10.0.0.20", "--remote-host", "1..2.3"}, "--remote-host needs an IPv4 address"},
      {{"set", "10.0.0.20", "--port", "65536"}, "--port needs a port number 0..65535"},
      {{"set", "10.0.0.20", "--port", "12ab"}, "--port needs a port number"},
      {{"set", "10.0.0.20", "--remote-port", "-1"}, "--remote-port needs a port number"},
      {{"set", "10.0.0.20", "--protocol", "tcp"}, "--protocol is udp, tcp-server or tcp-client"},
      {{"set", "10.0.0.20", "--yes=1"}, "--yes takes no value"},
      {{"factory-defaults", "10.0.0.20", "--port", "1"}, "factory-defaults takes no --port"},
      {{"temp-ip", "00-20-4A-AA-BB-09"}, "missing argument"},
      {{"temp-ip", "00-20-4A-AA-BB-09", "10.0.0"}, "temp-ip needs an IPv4 address"},
      {{"search", "--timeout", "0"}, "--timeout needs a number of seconds 1..86400, not '0'"},
      {{"search", "--timeout", "1.5"}, "--timeout needs a number of seconds"},
      {{"search", "--timeout", "86401"}, "--timeout needs a number of seconds"},
      {{"search", "--timeout"}, "--timeout needs a value"},
      // Only four decimal numbers 0..255 are an address; nothing is read into one.
      {{"set", "10.0.0.20", "--ip", "192.168.77.-1"}, "--ip needs an IPv4 address"},
      {{"set", "10.0.0.20", "--ip", "192.168"}, "--ip needs an IPv4 address"},
      {{"set", "10.0.0.20", "--ip", " 10.0.0.1"}, "--ip needs an IPv4 address"},
      {{"set", "10.0.0.20", "--mask", "255.255.255.-0"}, "--mask needs an IPv4 address"},
      {{"temp-ip", "00-20-4A-AA-BB-09", "192.168.77.-50"}, "temp-ip needs an IPv4 address"},
      // Addresses no controller can take, and masks with gaps.
      {{"set", "10.0.0.20", "--ip", "255.255.255.255"},
       "--ip 255.255.255.255 is the broadcast address"},
      {{"set", "10.0.0.20", "--ip", "127.0.0.1"}, "--ip 127.0.0.1 is a loopback address"},
      {{"set", "10.0.0.20", "--ip", "224.0.0.1"}, "--ip 224.0.0.1 is a multicast address"},
      {{"set", "10.0.0.20", "--ip", "0.0.0.1"}, "--ip 0.0.0.1 is not a device address"},
      {{"set", "10.0.0.20", "--mask", "255.0.255.0"}, "--mask 255.0.255.0 is not a netmask"},
      {{"set", "10.0.0.20", "--gateway", "224.0.0.9"}, "--gateway 224.0.0.9 is a multicast"},
      {{"set", "10.0.0.20", "--remote-host", "127.0.0.1"}, "--remote-host 127.0.0.1 is a loop"},
      {{"temp-ip", "00-20-4A-AA-BB-09", "127.0.0.5"}, "temp-ip 127.0.0.5 is a loopback"},
      // With DHCP on they would not be written: refused instead of dropped.
      {{"set", "10.0.0.20", "--dhcp", "on", "--ip", "10.0.0.30"},
       "--ip, --mask and --gateway cannot be given with --dhcp on"},
      {{"set", "10.0.0.20", "--mask", "255.255.255.0", "--dhcp", "on"},
       "--ip, --mask and --gateway cannot be given with --dhcp on"},
  };
  for (const auto& c : cases) {
    auto result = ParseCliOptions(c.Args);
    const auto* error = std::get_if<TUsageError>(&result);
    // ASSERT stops the test at the first case that parses without error, so the cases after it are
    // not run.
    ASSERT_NE(error, nullptr) << c.Text;
    // Taking the first c.Text.size() characters makes this a prefix test; a shorter error text is
    // returned whole and then differs.
    EXPECT_EQ(error->Text.substr(0, c.Text.size()), c.Text);
  }
}

// A MAC written with colons is stored with hyphens and keeps its letter case, both as a target and
// as temp-ip's MAC.
TEST(CliOptions, AMacInColonFormIsTakenAsAMac) {
  EXPECT_EQ(Parsed({"set", "00:20:4a:00:00:20", "--port", "10002"}).Target, "00-20-4a-00-00-20");
  EXPECT_EQ(Parsed({"factory-defaults", "00:20:4A:00:00:20"}).Target, "00-20-4A-00-00-20");
  EXPECT_EQ(Parsed({"temp-ip", "00:20:4A:AA:BB:09", "10.0.0.50"}).Mac, "00-20-4A-AA-BB-09");
  EXPECT_EQ(Parsed({"set", "10.0.0.20", "--port", "10002"}).Target, "10.0.0.20");
  // With mixed separators the argument is not taken as a MAC and is kept unchanged as the target.
  EXPECT_EQ(Parsed({"set", "00:20-4A:00:00:20", "--port", "10002"}).Target, "00:20-4A:00:00:20")
      << "mixed separators are no MAC";
  // --ip with --dhcp off is accepted, unlike --ip with --dhcp on among the refusals.
  EXPECT_EQ(Parsed({"set", "10.0.0.20", "--dhcp", "off", "--ip", "10.0.0.30"}).Edits.Ip,
            "10.0.0.30");
}

TEST(CliOptions, DottedAddresses) {
  // Exactly four decimal fields of 0..255 pass, leading zeros included ("001" is 1). The zero and
  // broadcast addresses pass here, so refusing them for --ip is a separate check.
  for (const char* good : {"0.0.0.0", "10.0.0.1", "255.255.255.255", "192.168.001.020"}) {
    EXPECT_TRUE(IsDottedAddress(good)) << good;
  }
  // Refused inputs: wrong field counts, a value over 255, an empty field, a trailing space, a
  // sign, four digits, letters and a negative field.
  for (const char* bad : {"", "10.0.0", "10.0.0.1.2", "10.0.0.256", "10..0.1", "10.0.0.1 ",
                          "+1.0.0.1", "1234.0.0.1", "a.b.c.d", "10.0.0.-1", "-1.2.3.4.5"}) {
    EXPECT_FALSE(IsDottedAddress(bad)) << bad;
  }
}

}  // namespace
}  // namespace trelvix::cli

namespace trelvix::cli {
namespace {

TEST(CliPlanOptions, ReadsAPlanOrATemplate) {
  // One plan run with every plan option; --format is shared with the other commands.
  const TCliOptions check = Parsed({"plan", "line.csv", "--via", "10.0.0.200", "--skip-missing",
                                    "--format", "json", "--apply", "--yes", "--report", "r.json"});
  EXPECT_EQ(check.Command, TCommand::Plan);
  EXPECT_EQ(check.Plan.File, "line.csv");
  EXPECT_EQ(check.Plan.Via, "10.0.0.200");
  EXPECT_TRUE(check.Plan.SkipMissing);
  EXPECT_TRUE(check.Plan.Apply);
  EXPECT_TRUE(check.Yes);
  EXPECT_EQ(check.Plan.Report, "r.json");
  EXPECT_EQ(check.Format, TOutputFormat::Json);
  EXPECT_FALSE(Parsed({"plan", "line.csv"}).Plan.Apply) << "a preview unless asked";

  // Template mode takes no file; --mask and --gateway are stored in the same Edits fields that set
  // uses.
  const TCliOptions made = Parsed({"plan", "--template", "10.0.0.101", "--mask", "255.255.255.0",
                                   "--gateway", "10.0.0.1", "--hostname-prefix", "line-"});
  EXPECT_EQ(made.Plan.TemplateFrom, "10.0.0.101");
  EXPECT_EQ(made.Edits.Mask, "255.255.255.0");
  EXPECT_EQ(made.Edits.Gateway, "10.0.0.1");
  EXPECT_EQ(made.Plan.HostNamePrefix, "line-");
  EXPECT_TRUE(made.Plan.File.empty());
}

// Unlike the earlier refusal test, the whole error text is compared here, not just its start.
TEST(CliPlanOptions, RefusesWhatDoesNotGoTogether) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"plan"}, "missing argument: a plan FILE, or --template FROM-ADDRESS"},
      {{"plan", "a.csv", "b.csv"}, "unexpected argument 'b.csv'"},
      {{"plan", "--template", "10.0.0.1", "a.csv"}, "unexpected argument 'a.csv'"},
      {{"plan", "--template", "10.0.0", "a.csv"},
       "--template needs the first IPv4 address to give, not '10.0.0'"},
      {{"plan", "--template", "10.0.0.1", "--apply"},
       "--template takes none of --apply, --yes, --report, --via, --skip-missing"},
      {{"plan", "a.csv", "--mask", "255.255.255.0"},
       "--mask, --gateway and --hostname-prefix go with --template"},
      {{"plan", "a.csv", "--yes"}, "--yes and --report go with --apply"},
      {{"plan", "a.csv", "--apply", "--report", "r.txt"},
       "--report needs a file name ending in .csv or .json, not 'r.txt'"},
      {{"plan", "a.csv", "--via", "x"}, "--via needs a free IPv4 address, not 'x'"},
      {{"plan", "a.csv", "--ip", "10.0.0.5"}, "plan takes no --ip"},
      {{"search", "--via", "10.0.0.5"}, "search takes no --via"},
  };
  for (const auto& c : cases) {
    const auto result = ParseCliOptions(c.args);
    const auto* error = std::get_if<TUsageError>(&result);
    ASSERT_NE(error, nullptr) << c.error;
    EXPECT_EQ(error->Text, c.error);
  }
}

}  // namespace
}  // namespace trelvix::cli
