// Drives the program's datagram dispatcher, with the real sequences and
// decoders behind it, from any state of any sequence and a small table, with
// datagrams of both families and driver ticks in between. The program shows
// an error raised while a datagram is handled in a box; the one error a
// controller can cause that way is a value that reads as no boolean, so
// anything else that escapes is a fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ProgramCore.h"
#include "devices/DeviceTable.h"
#include "support/FakeEditor.h"
#include "support/FolderRecordFiles.h"
#include "support/RecordingSender.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompt.h"
#include "wmxos/BroadcastFrame.h"
#include "wmxos/BroadcastSequences.h"

namespace {

using namespace trelvix;
using devices::TField;

const std::string kAdapterMac = "02-00-00-AA-BB-CC";
constexpr int kSession = 815;
constexpr std::size_t kMaxDatagram = 2048;  // the receive buffer

// A few addresses, so that replies meet rows, written controllers and strangers.
const char* const kAddresses[] = {"192.168.1.20", "192.168.1.21",  "192.168.1.22",
                                  "10.0.0.5",     "192.168.1.255", "0.0.0.0"};
const char* const kMacs[] = {"00-20-4A-00-00-14", "00-20-4A-00-00-15", "00-50-C2-00-00-16",
                             "02-00-00-AA-BB-CC", "FF-FF-FF-FF-FF-FF", ""};
const char* const kTypes[] = {"X5", "XPT", "WMX-200", "", "X\xC3\xA9", "XPRT"};

struct TProgram {
  testing::TRecordingSender Sender;
  testing::TRecordingView View;
  testing::TScriptedPrompt Prompt;
  testing::TFakeEditor Editor;
  testing::TFolderRecordFiles Files;
  program::TAdapterChoice Adapter{2, "192.168.1.10", "255.255.255.0", "192.168.1.255", kAdapterMac};
  core::TProgramCore Core{{Sender, Adapter, View, Prompt, Editor, Files}};
  program::TMainState& State = Core.State();
  devices::TDeviceTable& Table = Core.Table();
  core::TCyclicDriver& Driver = Core.Driver();
  program::TSequenceHooks& Sequences = Core.Sequences();
};

std::string PickAddress(FuzzedDataProvider& in, const TProgram& p) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return p.State.WrittenIpAddress;
    case 1: {
      const auto octets = in.ConsumeBytes<std::uint8_t>(4);
      std::string text;
      for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) text += '.';
        text += std::to_string(i < octets.size() ? octets[i] : 0);
      }
      return text;
    }
    default:
      return in.PickValueInArray(kAddresses);
  }
}

void AddRow(FuzzedDataProvider& in, TProgram& p) {
  const std::string address = in.PickValueInArray(kAddresses);
  p.Table.Append();
  p.Table.SetString(TField::IpAdr, address);
  p.Table.SetInteger(TField::IpDword, devices::IpDwordOf(address));
  p.Table.SetString(TField::State,
                    devices::ReachabilityState(p.Adapter.NetMask, p.Adapter.Network, address));
  p.Table.SetString(TField::MACAddress, in.PickValueInArray(kMacs));
  p.Table.SetString(TField::Type, in.PickValueInArray(kTypes));
  if (in.ConsumeBool()) p.Table.SetBytes(TField::Setup0, in.ConsumeBytes<std::uint8_t>(120));
  p.Table.Post();
}

void AddRows(FuzzedDataProvider& in, TProgram& p) {
  const int rows = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < rows; ++i) AddRow(in, p);
  if (rows > 0) p.Table.MoveTo(in.ConsumeIntegralInRange<std::size_t>(0, rows - 1));
}

// What a command leaves behind when it starts a write to the current row,
// which it only does when there is one.
void AimAtCurrentRow(FuzzedDataProvider& in, TProgram& p) {
  if (p.Table.RecordCount() == 0) AddRow(in, p);
  program::TMainState& s = p.State;
  s.WriteOutcome = program::TWriteOutcome::Running;
  s.WrittenIpAddress = p.Table.AsString(TField::IpAdr);
  s.WrittenMac = p.Table.AsString(TField::MACAddress);
  s.UpDateIpAddress = in.ConsumeBool() ? std::string() : PickAddress(in, p);
  s.DefaultIpAddress = in.ConsumeBool() ? s.WrittenIpAddress : PickAddress(in, p);
}

// One user-started activity at a time, in any of its states, as the program
// holds them: every command is disabled while a sequence is not idle.
void SetState(FuzzedDataProvider& in, TProgram& p) {
  program::TMainState& s = p.State;
  s.WMXOSSessionID = kSession;
  s.SearchTimeout = in.ConsumeIntegralInRange(0, program::kTicksPerSecond);
  s.SearchRepeat = in.ConsumeIntegralInRange(0, 15);
  s.AdditionalScans = in.ConsumeIntegralInRange(0, 2);
  s.UpdateTimeout = in.ConsumeIntegralInRange(0, 2 * program::kTicksPerSecond);
  s.DefaultTimeout = in.ConsumeIntegralInRange(0, 2 * program::kTicksPerSecond);
  s.BCSearchTimeout = in.ConsumeIntegralInRange(0, 20) * program::kTimerIntervalMs;
  s.BCUpdateTimeout = in.ConsumeIntegralInRange(0, 20) * program::kTimerIntervalMs;
  s.XPortSetupPageIndex = in.ConsumeIntegralInRange(0, 9);
  switch (in.ConsumeIntegralInRange(0, 6)) {
    case 1: {
      constexpr int kStates[] = {1, 2, 3, 5, 7};
      s.FSearchZustand = in.PickValueInArray(kStates);
      s.BCSearchZustand = 3;
      break;
    }
    case 2:
      s.BCSearchZustand = in.ConsumeIntegralInRange(1, 2);
      break;
    case 3:
      AimAtCurrentRow(in, p);
      s.UpdateZustand = in.ConsumeIntegralInRange(1, 8);
      break;
    case 4:
      AimAtCurrentRow(in, p);
      s.DefaultZustand = in.ConsumeIntegralInRange(1, 8);
      break;
    case 5:
      // Into the wait by the sequence's own step, which notes the row it writes to.
      AimAtCurrentRow(in, p);
      s.BCUpdateZustand = 1;
      if (in.ConsumeBool()) p.Sequences.BCUpdateStep();
      break;
    case 6:
      AimAtCurrentRow(in, p);
      s.BCDefaultZustand = 1;
      if (in.ConsumeBool()) p.Sequences.BCDefaultStep();
      break;
    default:
      break;
  }
}

std::vector<std::uint8_t> XPortReply(FuzzedDataProvider& in, const TProgram& p) {
  struct TKind {
    std::size_t Length;
    std::uint8_t Code;
  };
  constexpr TKind kKinds[] = {{30, 0xF7}, {33, 0xF5}, {124, 0xD0}, {4, 0xFB}, {4, 0xB1}};
  const TKind kind = in.PickValueInArray(kKinds);
  std::vector<std::uint8_t> d = in.ConsumeBytes<std::uint8_t>(kind.Length);
  d.resize(kind.Length);
  d[3] = kind.Code;
  if (kind.Code == 0xB1) {
    // Any page's acknowledgement, at any length from 4 on.
    d[3] = static_cast<std::uint8_t>(0xB0 + in.ConsumeIntegralInRange(0, 0x4B));
    d.resize(in.ConsumeIntegralInRange<std::size_t>(4, 130));
  }
  if (kind.Length == 30 && in.ConsumeBool()) {
    // The MAC of the written controller, or of a row, or none of them.
    const std::string mac = in.ConsumeBool() ? p.State.WrittenMac : in.PickValueInArray(kMacs);
    const arp::TMacBytes bytes = wmxos::MacStrToBytes(mac);
    std::copy(bytes.begin(), bytes.end(), d.begin() + 24);
  }
  return d;
}

// A piece of JSON text of a length the input gives, so that what follows in
// the input is still there for the choices after it.
std::string Fragment(FuzzedDataProvider& in, std::size_t longest) {
  return in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, longest));
}

// A configuration object of the members a reply is read for, with any values.
std::string ConfigObject(FuzzedDataProvider& in) {
  constexpr const char* kNames[] = {"ID",       "VERS",    "OSVERS",  "ADDR", "DHCP",
                                    "IPADDR",   "MASK",    "GATEWAY", "HOST", "PORT",
                                    "HOSTNAME", "ETHPROT", "message", "data", "val"};
  std::string object = "{";
  const int members = in.ConsumeIntegralInRange(0, 14);
  for (int i = 0; i < members; ++i) {
    if (i > 0) object += ',';
    object += std::string("\"") + in.PickValueInArray(kNames) + "\":" + Fragment(in, 80);
  }
  return object + "}";
}

std::vector<std::uint8_t> BroadcastReply(FuzzedDataProvider& in) {
  std::vector<std::uint8_t> d{wmxos::kStartByte};
  const arp::TMacBytes controller = wmxos::MacStrToBytes(in.PickValueInArray(kMacs));
  d.insert(d.end(), controller.begin(), controller.end());
  const arp::TMacBytes receiver = wmxos::MacStrToBytes(in.ConsumeBool() ? kAdapterMac : "");
  d.insert(d.end(), receiver.begin(), receiver.end());
  std::string json;
  if (in.ConsumeBool()) json = "\xEF\xBB\xBF";
  constexpr const char* kMembers[] = {"result", "error"};
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      json += Fragment(in, kMaxDatagram);
      break;
    case 1:
      // A well-framed answer to this session, so that the bytes reach the values.
      json += std::string(R"({"jsonrpc":"2.0","id":815,")") + in.PickValueInArray(kMembers) +
              "\":" + Fragment(in, kMaxDatagram) + "}";
      break;
    default:
      // And one whose value is an object of the members the program reads.
      json += std::string(R"({"jsonrpc":"2.0","id":815,")") + in.PickValueInArray(kMembers) +
              "\":" + ConfigObject(in) + "}" + Fragment(in, 16);
      break;
  }
  d.insert(d.end(), json.begin(), json.end());
  d.push_back(wmxos::kEndByte);
  if (d.size() > kMaxDatagram) d.resize(kMaxDatagram);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  TProgram p;
  AddRows(in, p);
  SetState(in, p);
  for (int op = 0; op < 8 && in.remaining_bytes() > 0; ++op) {
    std::vector<std::uint8_t> d;
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0:
        p.Driver.Timer1Timer();
        continue;
      case 1:
      case 2:
        d = XPortReply(in, p);
        break;
      case 3:
        d = BroadcastReply(in);
        break;
      default:
        d = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(1, kMaxDatagram));
        if (d.empty()) continue;  // a read of 0 bytes dispatches nothing
        break;
    }
    const std::string sender = PickAddress(in, p);
    try {
      p.Core.Dispatch(net::TDatagram(d.data(), d.size()), sender);
    } catch (const wmxos::EConvertError&) {
      // Shown to the user in a box; the datagram is gone and the states stay.
    }
  }
  return 0;
}
