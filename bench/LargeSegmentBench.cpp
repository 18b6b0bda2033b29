// One full search, as the Search button starts it, on a segment of 1,000
// XPort and 10,000 WMX-OS controllers played by trelvix-sim in a network
// namespace: how long it takes and how many rows it lists. None may be lost.
// Needs root (it builds the segment); run it on an otherwise quiet machine,
// since the 1,000 XPort addresses take most of the kernel's neighbour table.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "devices/DeviceTable.h"
#include "net/UDPServer.h"
#include "shell/CyclicDriver.h"
#include "shell/DatagramDispatcher.h"
#include "shell/ProgramSequences.h"
#include "support/FakeEditor.h"
#include "support/FolderRecordFiles.h"
#include "support/NetnsSegment.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompt.h"

namespace {

using namespace trelvix;

// The expected row counts; the lost counter below is measured against them.
constexpr int kXPorts = 1000;
constexpr int kWmxs = 10000;

// Builds one generator entry for the simulator's configuration; for example ("xport",
// "{net}.128.1", 1000, "00-20-4A-40-00-00") gives
// {"family":"xport","first":"{net}.128.1","count":1000,"prefix":16,"firstMac":"00-20-4A-40-00-00"},
// with {net} passed through as written.
std::string Generated(const std::string& family, const std::string& first, int count,
                      const std::string& firstMac) {
  return R"({"family":")" + family + R"(","first":")" + first + R"(","count":)" +
         std::to_string(count) + R"(,"prefix":16,"firstMac":")" + firstMac + R"("})";
}

// The program without its window, bound in the segment's PC namespace.
struct TProgram {
  // The members that need nothing else come first; the three objects built in the constructor are
  // declared last, so they are destroyed before the state, table, sender and view they hold
  // references to.
  shell::TMainState State;
  devices::TDeviceTable Table;
  net::TUDPServer Endpoint;
  shell::TEndpointSender Sender{Endpoint};
  testing::TRecordingView View;
  shell::TAdapterChoice Adapter;
  testing::TScriptedPrompt Prompt;
  testing::TFakeEditor Editor;
  testing::TFolderRecordFiles Files;
  std::unique_ptr<shell::TProgramSequences> Sequences;
  std::unique_ptr<shell::TCyclicDriver> Driver;
  std::unique_ptr<shell::TDatagramDispatcher> Dispatcher;

  explicit TProgram(const testing::TNetnsSegment& segment) {
    Adapter = {2, segment.PcAddress(), segment.Netmask(), segment.BroadcastAddress(),
               "02-00-00-00-00-01"};
    Sequences = std::make_unique<shell::TProgramSequences>(State, Table, Sender, Adapter, View,
                                                           Prompt, Editor, Files);
    Driver = std::make_unique<shell::TCyclicDriver>(State, Table, *Sequences, View);
    Dispatcher = std::make_unique<shell::TDatagramDispatcher>(State, Table, *Sequences);
    // Reads one datagram per notification into a 2048-byte stack buffer and dispatches it with the
    // sender's address; a read of 0 or fewer bytes is dropped.
    Endpoint.SetOnDataReceived(
        [this](net::TCustomUDPSocket&, int, const std::string&, const std::string&) {
          std::array<std::uint8_t, 2048> buffer;
          net::TSockAddrIn from;
          const int n = Endpoint.ReadBuffer(buffer, 2048, from);
          if (n > 0) {
            Dispatcher->DispatchDatagram(shell::TDatagram(buffer.data(), static_cast<size_t>(n)),
                                         Endpoint.SockAddrToAddress(from));
          }
        });
    // The socket is opened inside the PC's namespace, so it is bound to port 30718 on the
    // segment's PC address rather than on the host.
    testing::TNetnsSegment::RunIn(segment.PcNamespace(), [&] {
      Endpoint.SetPort("30718");
      Endpoint.SetBindingIP(segment.PcAddress());
      Endpoint.Open();
    });
  }

  // The driver at its 50 ms pace until every sequence is idle again.
  void Search() {
    // One tick before the click, then a tick every kTimerIntervalMs with events handled in 5 ms
    // slices. This goes on until no sequence is busy or 120 s have passed; the last tick lets the
    // driver act on the change to idle.
    Driver->Timer1Timer();
    Driver->BT_SearchAllClick();
    QDeadlineTimer limit(120000);
    do {
      QDeadlineTimer tick(shell::kTimerIntervalMs);
      while (!tick.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      Driver->Timer1Timer();
    } while (State.Busy() && !limit.hasExpired());
    Driver->Timer1Timer();
  }
};

// The simulator generates both families in one configuration: XPort from {net}.128.1 and WMX-OS
// from {net}.136.1, each with its own first MAC.
void BM_SearchOnALargeSegment(benchmark::State& state) {
  testing::TControllerHost host;
  host.SimConfig = R"({"generate":[)" +
                   Generated("xport", "{net}.128.1", kXPorts, "00-20-4A-40-00-00") + "," +
                   Generated("wmxos", "{net}.136.1", kWmxs, "00-50-C2-40-00-00") + "]}";
  testing::TSegmentProblem problem;
  auto segment = testing::TNetnsSegment::Create({host}, &problem, 16);
  // When the segment cannot be built (for example without root), the reason the helper gave is
  // reported and nothing is timed.
  if (!segment) {
    state.SkipWithError(problem.Why.c_str());
    return;
  }
  TProgram program(*segment);
  if (!program.Endpoint.Active()) {
    state.SkipWithError("the endpoint did not open");
    return;
  }
  std::size_t xports = 0;
  std::size_t wmxs = 0;
  std::size_t complete = 0;
  for (auto _ : state) {
    program.Search();
    // The counts are reset on every iteration, so the counters describe the last of the searches
    // only.
    xports = wmxs = complete = 0;
    for (std::size_t i = 0; i < program.Table.RecordCount(); ++i) {
      const devices::TDeviceRow& row = program.Table.Row(i);
      // A row counts as an XPort only when its type is exactly "X5"; every other row is counted as
      // WMX-OS.
      const bool xport = row.AsString(devices::TField::Type) == "X5";
      (xport ? xports : wmxs) += 1;
      // An XPort is complete only when both its extended version and its first setup record were
      // filled in, which takes more exchanges than the search reply alone.
      if (xport && !row.IsNull(devices::TField::ExtVersion) &&
          !row.IsNull(devices::TField::Setup0)) {
        ++complete;
      }
    }
  }
  state.counters["xport_rows"] = static_cast<double>(xports);
  state.counters["xport_complete"] = static_cast<double>(complete);
  state.counters["wmxos_rows"] = static_cast<double>(wmxs);
  // For example, 998 complete XPorts and 10,000 WMX-OS rows give 2 lost; XPort rows that are
  // listed but incomplete also count as lost.
  state.counters["lost"] = static_cast<double>(kXPorts - complete + kWmxs - wmxs);
  if (!program.View.Status.empty()) state.SetLabel(program.View.Status);
}
// Real time is measured because the search spends most of its time waiting in the event loop, not
// on the CPU.
BENCHMARK(BM_SearchOnALargeSegment)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before the endpoint and the event processing in Search are
  // used.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
