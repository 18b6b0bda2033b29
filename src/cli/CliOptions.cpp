/*
 * Turns the words after the program name into one TCliOptions or one TUsageError, and stops at the
 * first problem it finds. ParseCliOptions first matches the command word against kCommands. It
 * then walks the rest of the arguments, looking up each option in the Rules() table, which says
 * which commands accept it and how its value is stored. Positional arguments are collected on the
 * way and checked after the loop, by PlanUsage for plan and by PositionalCount for the other
 * commands. A value is checked only for its form and for what it can be with no subnet known; the
 * rest is left to later checks.
 */
#include "cli/CliOptions.h"

#include <charconv>
#include <functional>
#include <map>

#include "devices/AddressRules.h"
#include "devices/PortNumber.h"

namespace trelvix::cli {
namespace {

// Links the word typed on the command line to its command. Help has no entry, so it can only be
// reached through --help or -h.
struct TCommandName {
  const char* Name;
  TCommand Command;
};

constexpr TCommandName kCommands[] = {
    {"adapters", TCommand::Adapters}, {"search", TCommand::Search},
    {"set", TCommand::Set},           {"factory-defaults", TCommand::FactoryDefaults},
    {"temp-ip", TCommand::TempIp},    {"plan", TCommand::Plan},
};


// One option: which commands take it, whether it takes a value, and what
// it does with the value (an error text when the value is no good).
struct TOptionRule {
  // Checked before Take runs; if the parsed command is not in this list, the option is refused
  // with "CMD takes no OPTION".
  std::vector<TCommand> Commands;
  bool TakesValue;
  // Stores the value into the options and returns std::nullopt on success; a returned text becomes
  // the TUsageError. Options that take no value are called with an empty string.
  std::function<std::optional<std::string>(TCliOptions&, const std::string&)> Take;
};

// What an address option's value must be before any controller is looked
// for: a whole address, and one that can serve in that place at all. What
// depends on the subnet is judged by the editor's checks once the row is known.
enum class TAddressUse { Host, Mask, Peer };

// Writes v, the text as given, into `into` only when every check passes, so a refused value leaves
// any earlier value of that option in place.
std::optional<std::string> Address(std::optional<std::string>& into, const std::string& v,
                                   const char* option, TAddressUse use) {
  const std::optional<devices::TOctets> address = devices::ParseAddress(v);
  if (!address) {
    return std::string(option) +
           " needs an IPv4 address of four numbers 0..255 like 192.168.1.20, not '" + v + "'";
  }
  std::optional<std::string> error;
  switch (use) {
    // The host and peer checks are passed std::nullopt and {} where subnet-dependent details would
    // go, because no controller row is known yet.
    case TAddressUse::Host:
      // 0.0.0.0 is the editor's to refuse with its own message.
      if (devices::AddressValue(*address) != 0) {
        error = devices::HostAddressError(option, *address, std::nullopt, {});
      }
      break;
    case TAddressUse::Mask:
      if (!devices::IsContiguousMask(*address)) {
        error = std::string(option) + " " + v + " is not a netmask: its ones must be contiguous";
      }
      break;
    case TAddressUse::Peer:
      error = devices::PeerAddressError(option, *address, std::nullopt);
      break;
  }
  if (error) return error;
  into = v;
  return std::nullopt;
}

// A MAC address as the program writes it; the colon form is taken as well.
std::string MacWithDashes(std::string text) {
  if (text.size() != 17) return text;
  for (std::size_t at = 2; at < 17; at += 3) {
    if (text[at] != ':') return text;
  }
  for (std::size_t at = 2; at < 17; at += 3) text[at] = '-';
  return text;
}

std::optional<std::string> Port(std::optional<int>& into, const std::string& v,
                                const char* option) {
  // `into` takes the parser's result whether or not it succeeded; on failure the parse stops with
  // the error anyway.
  into = devices::ParsePortNumber(v);
  if (!into) return std::string(option) + " needs a port number 0..65535, not '" + v + "'";
  return std::nullopt;
}

// A function-local static, so the table is built once on the first call, and both lookups in
// ParseCliOptions use the same map.
const std::map<std::string, TOptionRule>& Rules() {
  using C = TCommand;
  // Shared command lists, copied into each rule that uses them.
  static const std::vector<C> kSet{C::Set};
  static const std::vector<C> kPlan{C::Plan};
  static const std::vector<C> kSetAndPlan{C::Set, C::Plan};
  static const std::map<std::string, TOptionRule> rules{
      {"--adapter",
       {{C::Search, C::Set, C::FactoryDefaults, C::TempIp, C::Plan},
        true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          // Only the dotted form is checked here; whether an adapter has this address is judged
          // once the adapters are listed.
          if (!IsDottedAddress(v))
            return "--adapter needs the adapter's IPv4 address, not '" + v + "'";
          o.Adapter = v;
          return std::nullopt;
        }}},
      {"--format",
       {{C::Search, C::TempIp, C::Plan},
        true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          if (v == "table") {
            o.Format = TOutputFormat::Table;
          } else if (v == "json") {
            o.Format = TOutputFormat::Json;
          } else if (v == "csv") {
            o.Format = TOutputFormat::Csv;
          } else {
            return "--format is table, json or csv, not '" + v + "'";
          }
          return std::nullopt;
        }}},
      {"--dhcp",
       {kSet, true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          // The value must be exactly "on" or "off" (case-sensitive); it is stored as a bool, so
          // "--dhcp off" still counts as an edit for Edits.Any().
          if (v != "on" && v != "off") return "--dhcp is on or off, not '" + v + "'";
          o.Edits.Dhcp = v == "on";
          return std::nullopt;
        }}},
      {"--ip",
       {kSet, true,
        [](TCliOptions& o, const std::string& v) {
          return Address(o.Edits.Ip, v, "--ip", TAddressUse::Host);
        }}},
      {"--mask",
       {kSetAndPlan, true,
        [](TCliOptions& o, const std::string& v) {
          return Address(o.Edits.Mask, v, "--mask", TAddressUse::Mask);
        }}},
      {"--gateway",
       {kSetAndPlan, true,
        [](TCliOptions& o, const std::string& v) {
          return Address(o.Edits.Gateway, v, "--gateway", TAddressUse::Peer);
        }}},
      {"--remote-host",
       {kSet, true,
        [](TCliOptions& o, const std::string& v) {
          return Address(o.Edits.RemoteHost, v, "--remote-host", TAddressUse::Peer);
        }}},
      {"--port",
       {kSet, true,
        [](TCliOptions& o, const std::string& v) { return Port(o.Edits.Port, v, "--port"); }}},
      {"--remote-port",
       {kSet, true,
        [](TCliOptions& o, const std::string& v) {
          return Port(o.Edits.RemotePort, v, "--remote-port");
        }}},
      {"--hostname",
       {kSet, true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          // Any text is taken, including an empty one from "--hostname=".
          o.Edits.Hostname = v;
          return std::nullopt;
        }}},
      {"--protocol",
       {kSet, true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          if (v == "udp") {
            // These numbers match the encoding noted on TEditOptions::Protocol.
            o.Edits.Protocol = 0;
          } else if (v == "tcp-server") {
            o.Edits.Protocol = 1;
          } else if (v == "tcp-client") {
            o.Edits.Protocol = 2;
          } else {
            return "--protocol is udp, tcp-server or tcp-client, not '" + v + "'";
          }
          return std::nullopt;
        }}},
      {"--timeout",
       {{C::Adapters, C::Search, C::Set, C::FactoryDefaults, C::TempIp, C::Plan},
        true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          int seconds = 0;
          const char* end = v.data() + v.size();
          // std::from_chars rejects a leading '+' or space and reports overflow through ec. The
          // ptr != end test rejects trailing text such as "10s", and the range test rejects "0"
          // and negatives such as "-5".
          auto [ptr, ec] = std::from_chars(v.data(), end, seconds);
          if (v.empty() || ec != std::errc() || ptr != end || seconds < 1 || seconds > 86400) {
            return "--timeout needs a number of seconds 1..86400, not '" + v + "'";
          }
          o.TimeoutSeconds = seconds;
          return std::nullopt;
        }}},
      {"--template",
       {kPlan, true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          if (!IsDottedAddress(v)) {
            return "--template needs the first IPv4 address to give, not '" + v + "'";
          }
          o.Plan.TemplateFrom = v;
          return std::nullopt;
        }}},
      {"--hostname-prefix",
       {kPlan, true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          o.Plan.HostNamePrefix = v;
          return std::nullopt;
        }}},
      {"--skip-missing",
       {kPlan, false,
        [](TCliOptions& o, const std::string&) -> std::optional<std::string> {
          o.Plan.SkipMissing = true;
          return std::nullopt;
        }}},
      {"--via",
       {kPlan, true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          if (!IsDottedAddress(v)) return "--via needs a free IPv4 address, not '" + v + "'";
          o.Plan.Via = v;
          return std::nullopt;
        }}},
      {"--apply",
       {kPlan, false,
        [](TCliOptions& o, const std::string&) -> std::optional<std::string> {
          o.Plan.Apply = true;
          return std::nullopt;
        }}},
      {"--report",
       {kPlan, true,
        [](TCliOptions& o, const std::string& v) -> std::optional<std::string> {
          // The name must be longer than its ending, so ".csv" alone is refused. The match is
          // case-sensitive, so "plan.CSV" is refused too.
          const auto endsWith = [&v](const std::string& end) {
            return v.size() > end.size() && v.compare(v.size() - end.size(), end.size(), end) == 0;
          };
          if (!endsWith(".csv") && !endsWith(".json")) {
            return "--report needs a file name ending in .csv or .json, not '" + v + "'";
          }
          o.Plan.Report = v;
          return std::nullopt;
        }}},
      {"--yes",
       {{C::Set, C::FactoryDefaults, C::TempIp, C::Plan},
        false,
        [](TCliOptions& o, const std::string&) -> std::optional<std::string> {
          o.Yes = true;
          return std::nullopt;
        }}},
  };
  return rules;
}

// The number of positional arguments each command takes: set and factory-defaults take a target,
// and temp-ip takes MAC then IP.
std::size_t PositionalCount(TCommand command) {
  switch (command) {
    case TCommand::Set:
    case TCommand::FactoryDefaults:
      return 1;
    case TCommand::TempIp:
      return 2;
    case TCommand::Plan:
      return 1;  // FILE, unless --template
    default:
      return 0;
  }
}

// A plan FILE or a template, and the options that go with either.
std::optional<std::string> PlanUsage(TCliOptions& options,
                                     const std::vector<std::string>& positionals) {
  // With --template no FILE is allowed, and the apply-side options are refused. Without it,
  // exactly one FILE is required, and the template-side options are refused.
  TPlanOptions& plan = options.Plan;
  const TEditOptions& edits = options.Edits;
  if (plan.TemplateFrom) {
    if (!positionals.empty()) return "unexpected argument '" + positionals.front() + "'";
    if (plan.Apply || plan.Report || plan.Via || plan.SkipMissing || options.Yes) {
      return "--template takes none of --apply, --yes, --report, --via, --skip-missing";
    }
    return std::nullopt;
  }
  if (positionals.empty()) return "missing argument: a plan FILE, or --template FROM-ADDRESS";
  if (positionals.size() > 1) return "unexpected argument '" + positionals.back() + "'";
  if (edits.Mask || edits.Gateway || plan.HostNamePrefix) {
    return "--mask, --gateway and --hostname-prefix go with --template";
  }
  // --apply is the only option that makes --yes and --report meaningful; without it the plan is
  // only checked.
  if (!plan.Apply && (options.Yes || plan.Report)) return "--yes and --report go with --apply";
  plan.File = positionals.front();
  return std::nullopt;
}

// Only these two spellings; other single-dash words fall through to become positionals.
bool IsHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

}  // namespace

// Help, and any command not in kCommands, comes back as "help".
std::string CommandName(TCommand command) {
  for (const auto& c : kCommands) {
    if (c.Command == command) return c.Name;
  }
  return "help";
}

bool IsDottedAddress(const std::string& text) {
  return devices::ParseAddress(text).has_value();
}

// The returned options are complete only for the parsed command; fields other commands use keep
// their defaults.
std::variant<TCliOptions, TUsageError> ParseCliOptions(const std::vector<std::string>& args) {
  TCliOptions options;
  if (args.empty()) return TUsageError{"no command given", std::nullopt};
  // A lone leading --help gives the defaults: Command Help with HelpFor empty, which means the
  // overview.
  if (IsHelp(args[0])) return options;
  const TCommandName* named = nullptr;
  for (const auto& c : kCommands) {
    if (args[0] == c.Name) named = &c;
  }
  if (!named) return TUsageError{"unknown command '" + args[0] + "'", std::nullopt};
  const TCommand command = named->Command;
  options.Command = command;

  std::vector<std::string> positionals;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help wins over every later argument and over the positional checks, so "set --help" works
    // without a target. An error found in an earlier argument is still reported first.
    if (IsHelp(arg)) {
      options.Command = TCommand::Help;
      options.HelpFor = command;
      return options;
    }
    // Anything not starting with "--", including "-x", is a positional argument.
    if (arg.rfind("--", 0) != 0) {
      positionals.push_back(arg);
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    // The split is at the first '=', so "--hostname=a=b" gives the value "a=b", and "--ip=" gives
    // an empty value.
    if (auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    auto rule = Rules().find(name);
    if (rule == Rules().end()) return TUsageError{"unknown option " + name, command};
    const auto& takers = rule->second.Commands;
    if (std::find(takers.begin(), takers.end(), command) == takers.end()) {
      return TUsageError{CommandName(command) + " takes no " + name, command};
    }
    // The next argument is taken as the value even when it starts with "--", so "--ip --mask" sets
    // --ip to "--mask".
    if (rule->second.TakesValue && !value) {
      if (i + 1 >= args.size()) return TUsageError{name + " needs a value", command};
      value = args[++i];
    }
    if (!rule->second.TakesValue && value) {
      return TUsageError{name + " takes no value", command};
    }
    // A repeated option overwrites its earlier value, because Take just assigns again.
    if (auto error = rule->second.Take(options, value.value_or(""))) {
      return TUsageError{*error, command};
    }
  }

  // Plan handles its own positionals and returns before the Dhcp and Edits.Any() checks below.
  if (command == TCommand::Plan) {
    if (auto error = PlanUsage(options, positionals)) return TUsageError{*error, command};
    return options;
  }
  // Example: "temp-ip 00:1a:2b:3c:4d:5e" has one of two positionals and gets "missing argument". A
  // third positional is named in the "unexpected argument" error.
  if (positionals.size() != PositionalCount(command)) {
    return TUsageError{positionals.size() < PositionalCount(command)
                           ? "missing argument"
                           : "unexpected argument '" + positionals.back() + "'",
                       command};
  }
  if (command == TCommand::Set || command == TCommand::FactoryDefaults) {
    options.Target = MacWithDashes(positionals[0]);
  }
  // Checked after the target, so "set" with no target reports the missing argument first.
  if (command == TCommand::Set && !options.Edits.Any()) {
    return TUsageError{"set needs at least one value to change", command};
  }
  const TEditOptions& edits = options.Edits;
  // --dhcp off is allowed with addresses; only an explicit on conflicts.
  if (edits.Dhcp.value_or(false) && (edits.Ip || edits.Mask || edits.Gateway)) {
    // They would not be written: the controller takes them from the DHCP server.
    return TUsageError{"--ip, --mask and --gateway cannot be given with --dhcp on", command};
  }
  if (command == TCommand::TempIp) {
    options.Mac = MacWithDashes(positionals[0]);
    options.Ip = positionals[1];
    const std::optional<devices::TOctets> address = devices::ParseAddress(options.Ip);
    if (!address) {
      return TUsageError{"temp-ip needs an IPv4 address of four numbers 0..255 like "
                         "192.168.1.77, not '" +
                             options.Ip + "'",
                         command};
    }
    if (auto error = devices::HostAddressError("temp-ip", *address, std::nullopt, {})) {
      return TUsageError{*error, command};
    }
  }
  return options;
}

}  // namespace trelvix::cli
