// The main window with 10,000 controllers in its table: the cost of one
// tick while idle and while busy, of the sort on the change to idle, and the
// program's resident memory. Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "gui/DesktopOpener.h"
#include "gui/MainFrm.h"
#include "program/AdapterListing.h"
#include "program/Prompt.h"

namespace {

using namespace trelvix;

// The number of rows the fixture puts in the window's table.
constexpr int kRows = 10000;

class TOneAdapter : public program::TAdapterLister {
 public:
  program::TAdapterListing List() override {
    program::TAdapterInfo a;
    a.Description = "lo";
    a.Index = 1;
    a.AddressLength = 6;
    a.IpAddressList = {{"127.0.0.1", "255.0.0.0"}};
    return {false, {a}};
  }
};

class TSilentPrompt : public program::TPrompt {
 public:
  void Message(const std::string&) override {}
  bool Confirm(const std::string&) override { return false; }
};

// Reports success for every document and URL without opening anything.
class TNoOpener : public gui::TDesktopOpener {
 public:
  bool OpenDocument(const std::string&) override { return true; }
  bool OpenUrl(const std::string&) override { return true; }
};

struct TFixture {
  TOneAdapter adapters;
  TSilentPrompt prompt;
  TNoOpener opener;
  std::unique_ptr<gui::TMainFrm> window;

  TFixture() {
    gui::TMainFrmSeams seams;
    seams.Adapters = &adapters;
    seams.Prompt = &prompt;
    seams.Opener = &opener;
    seams.ShowSplash = false;
    window = std::make_unique<gui::TMainFrm>(seams);
    window->show();
    // With the timer stopped, the benchmarks' own Timer1Timer calls are the only ticks.
    window->Timer1.stop();
    auto& t = window->MD_XPort;
    std::mt19937 random(7);
    for (int i = 0; i < kRows; ++i) {
      // Loopback addresses only: should a step ever send to the rows, nothing leaves the machine.
      std::uint32_t a = (127u << 24) | (random() & 0xFFFFFFu);
      std::string ip = std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." +
                       std::to_string(a >> 8 & 255) + "." + std::to_string(a & 255);
      t.Append();
      t.SetString(devices::TField::IpAdr, ip);
      // With 127 in the top byte, the value stays under 2^31 and so is positive as an int32.
      t.SetInteger(devices::TField::IpDword, static_cast<std::int32_t>(a));
      // Rows whose index is a multiple of 3 are marked Unreachable and the rest Ok, which mixes
      // the states the table holds.
      t.SetString(devices::TField::State, i % 3 ? "Ok" : "Unreachable");
      t.SetString(devices::TField::MACAddress, "00-20-4A-00-00-01");
      t.SetString(devices::TField::Version, "06.05");
      t.SetString(devices::TField::Type, "X5");
      t.SetBoolean(devices::TField::DHCP, i % 2 == 0);
      t.Post();
    }
    // Lets the show and layout events run before anything is timed.
    QCoreApplication::processEvents();
  }
  // Search state 2 counts as busy and 0 as idle; the broadcast search is always set back to 0.
  void Busy(bool busy) {
    window->State.FSearchZustand = busy ? 2 : 0;
    window->State.BCSearchZustand = 0;
  }
};

// One window, built on first use, is shared by every benchmark, so each benchmark leaves the state
// idle for the next.
TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void BM_TickIdle(benchmark::State& state) {
  TFixture& f = Fixture();
  f.Busy(false);
  f.window->Timer1Timer();  // settle into idle
  for (auto _ : state) f.window->Timer1Timer();
}
BENCHMARK(BM_TickIdle)->Unit(benchmark::kMicrosecond);

void BM_TickBusy(benchmark::State& state) {
  TFixture& f = Fixture();
  // State 3 is the XPort search waiting for replies; the timeout is set back on every iteration,
  // so no tick ever reaches the end of the wait.
  f.window->State.FSearchZustand = 3;  // the XPort search waiting for replies
  f.window->State.SearchTimeout = 1000000;
  f.window->Timer1Timer();
  for (auto _ : state) {
    f.window->State.SearchTimeout = 1000000;  // the wait never runs out here
    f.window->Timer1Timer();
  }
  // Clears the wait and returns to idle, so the window is idle for the benchmarks that follow.
  f.window->State.SearchTimeout = 0;
  f.Busy(false);
}
BENCHMARK(BM_TickBusy)->Unit(benchmark::kMicrosecond);

void BM_ChangeToIdleSortsTheTable(benchmark::State& state) {
  TFixture& f = Fixture();
  std::mt19937 random(11);
  for (auto _ : state) {
    state.PauseTiming();
    // Back to reply order: the table is sorted once per search.
    auto& t = f.window->MD_XPort;
    t.First();
    while (!t.Eof()) {
      t.SetInteger(devices::TField::IpDword, static_cast<std::int32_t>(random()));
      t.Next();
    }
    f.window->State.FSearchZustand = 3;
    f.window->State.SearchTimeout = 1000000;
    f.window->Timer1Timer();
    f.window->State.SearchTimeout = 0;
    f.Busy(false);
    state.ResumeTiming();
    f.window->Timer1Timer();
  }
}
BENCHMARK(BM_ChangeToIdleSortsTheTable)->Unit(benchmark::kMillisecond);

void BM_ResidentMemory(benchmark::State& state) {
  Fixture();
  long pages = 0;
  for (auto _ : state) {
    // The second field of /proc/self/statm is the resident size in pages; for example, 25,600
    // pages of 4096 bytes is 100 MB.
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    statm >> size >> pages;
  }
  state.counters["resident_MB"] =
      static_cast<double>(pages) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ResidentMemory)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Defaults to the offscreen platform unless one is already chosen; this has to happen before
  // QApplication reads the setting.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
