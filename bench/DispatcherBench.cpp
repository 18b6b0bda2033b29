// The datagram dispatcher's cost per device-query reply while the XPort
// search waits for them, with 10,000 rows in the table: for a controller
// already listed (answering a repeated broadcast) and for a new one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/ProgramCore.h"
#include "devices/DeviceTable.h"
#include "program/ShellView.h"

namespace {

using namespace trelvix;

// Every view call is empty, so the timed dispatches pay nothing for progress, status text or
// repainting.
class TNoView : public program::TShellView {
 public:
  void SetProgress(int) override {}
  void SetStatusText(const std::string&) override {}
  void SetBusyCursor(bool) override {}
  void SetMenusEnabled(bool) override {}
  void SetApplyEnabled(bool) override {}
  void SetSearchEnabled(bool) override {}
  void SetGridEnabled(bool) override {}
  void RepaintGrid() override {}
  void SetTimerEnabled(bool) override {}
};

// Confirm answers no to any question the core asks during a dispatch.
class TNoPrompt : public program::TPrompt {
 public:
  void Message(const std::string&) override {}
  bool Confirm(const std::string&) override { return false; }
};

class TNoEditor : public devices::TEditorValues {
 public:
  bool DhcpChecked() const override { return false; }
  std::string AddressText(devices::TAddressField) const override { return "0.0.0.0"; }
  std::string ReportedNonAddress(devices::TAddressField) const override { return {}; }
  int LocalPort() const override { return 0; }
  std::string RemotePortText() const override { return "0"; }
  std::string HostNameText() const override { return {}; }
  void SetHostNameText(const std::string&) override {}
  int EthProtocolIndex() const override { return 0; }
  bool EthProtocolVisible() const override { return false; }
};

// Send reports 0 and puts nothing on the wire, so the only replies the core ever sees are the ones
// the fixture dispatches itself.
class TNoSender : public program::TDatagramSender {
 public:
  int Send(std::span<const std::uint8_t>, const std::string&) override { return 0; }
};

std::string Address(std::uint32_t i) {
  return "10." + std::to_string(i >> 16 & 255) + "." + std::to_string(i >> 8 & 255) + "." +
         std::to_string(i & 255);
}

// Builds a core whose table already holds 10,000 rows, added by the same dispatch path that the
// benchmarks time.
struct TSearchFixture {
  TNoSender sender;
  TNoView view;
  TNoPrompt prompt;
  TNoEditor editor;
  program::TAdapterChoice adapter{2, "10.0.0.1", "255.0.0.0", "10.255.255.255",
                                  "02-00-00-00-00-01"};
  xport::TDataFolderRecordFiles files;
  core::TProgramCore core{{sender, adapter, view, prompt, editor, files}};
  program::TMainState& state = core.State();
  devices::TDeviceTable& table = core.Table();
  // One 30-byte reply, zeroed apart from byte 3 and the characters "X5" at bytes 8 and 9, is
  // reused for every sender; only the sender address differs between calls.
  std::vector<std::uint8_t> reply = std::vector<std::uint8_t>(30, 0);

  TSearchFixture() {
    reply[3] = 0xF7;
    reply[8] = 'X';
    reply[9] = '5';
    // State 3 is set before the fill, so the 10,000 fill dispatches are handled as replies to a
    // search that is waiting.
    state.FSearchZustand = 3;
    for (std::uint32_t i = 1; i <= 10000; ++i) Dispatch(Address(i));
  }
  void Dispatch(const std::string& sender) {
    core.Dispatch(net::TDatagram(reply.data(), reply.size()), sender);
  }
};

// Cycles through the 10,000 listed addresses in order; the rows counter shows whether these
// repeated replies changed the table's size.
void BM_ReplyFromAListedController(benchmark::State& state) {
  TSearchFixture f;
  std::vector<std::string> senders;
  for (std::uint32_t i = 1; i <= 10000; ++i) senders.push_back(Address(i));
  std::size_t next = 0;
  for (auto _ : state) {
    f.Dispatch(senders[next]);
    next = (next + 1) % senders.size();
  }
  state.counters["rows"] = static_cast<double>(f.table.RecordCount());
}
BENCHMARK(BM_ReplyFromAListedController);

void BM_ReplyFromANewController(benchmark::State& state) {
  TSearchFixture f;
  std::uint32_t next = 20000;
  std::vector<std::string> senders;
  for (std::uint32_t i = 0; i < 200000; ++i) senders.push_back(Address(next + i));
  std::size_t at = 0;
  for (auto _ : state) {
    f.Dispatch(senders[at]);
    // After all 200,000 the table is emptied and refilled to its starting 10,000 rows off the
    // clock, so the next pass again meets only new addresses; within one pass the table grows
    // toward 210,000 rows.
    if (++at == senders.size()) {
      state.PauseTiming();
      at = 0;
      f.table.Empty();
      for (std::uint32_t i = 1; i <= 10000; ++i) f.Dispatch(Address(i));
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ReplyFromANewController);

}  // namespace

BENCHMARK_MAIN();
