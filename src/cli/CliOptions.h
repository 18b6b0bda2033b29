// The command line of trelvix-cli, parsed into one command and its options.
// Only the form is checked here; whether a value suits the controller is
// the editor's business once the controller's row is known.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trelvix::cli {

enum class TCommand { Help, Adapters, Search, Set, FactoryDefaults, TempIp, Plan };
enum class TOutputFormat { Table, Json, Csv };

// The values `set` gives; an option left out keeps the row's value.
struct TEditOptions {
  std::optional<bool> Dhcp;
  std::optional<std::string> Ip;
  std::optional<std::string> Mask;
  std::optional<std::string> Gateway;
  std::optional<std::string> RemoteHost;
  std::optional<int> Port;
  std::optional<int> RemotePort;
  std::optional<std::string> Hostname;
  std::optional<int> Protocol;  // 0 udp, 1 tcp-server, 2 tcp-client

  bool Any() const {
    return Dhcp || Ip || Mask || Gateway || RemoteHost || Port || RemotePort || Hostname ||
           Protocol;
  }
};

// What `plan` is asked for: a plan FILE checked (and applied), or a template.
struct TPlanOptions {
  std::string File;
  std::optional<std::string> TemplateFrom;
  std::optional<std::string> HostNamePrefix;  // with --template; --mask and --gateway in Edits
  bool SkipMissing = false;
  std::optional<std::string> Via;
  bool Apply = false;
  std::optional<std::string> Report;  // .csv or .json
};

// A command that has not ended after this long gives up (exit code 1).
inline constexpr int kDefaultTimeoutSeconds = 600;

struct TCliOptions {
  TCommand Command = TCommand::Help;
  // With Help: the command whose help was asked for; none for the overview.
  std::optional<TCommand> HelpFor;
  std::optional<std::string> Adapter;
  TOutputFormat Format = TOutputFormat::Table;
  std::string Target;  // set, factory-defaults: an IpAdr or a MAC address
  std::string Mac;     // temp-ip
  std::string Ip;      // temp-ip
  TEditOptions Edits;
  TPlanOptions Plan;
  bool Yes = false;
  int TimeoutSeconds = kDefaultTimeoutSeconds;
};

struct TUsageError {
  std::string Text;
  std::optional<TCommand> Command;  // whose usage to show with it
};

std::variant<TCliOptions, TUsageError> ParseCliOptions(const std::vector<std::string>& args);

// A dotted IPv4 address of four decimal octets, each 0..255.
bool IsDottedAddress(const std::string& text);

std::string CommandName(TCommand command);

}  // namespace trelvix::cli
