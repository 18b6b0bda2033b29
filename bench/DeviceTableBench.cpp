// The device table at the size of a large segment: sorting it when the program turns
// idle (wanted well under 20 ms for 10,000 rows), finding rows by address as replies
// come in, and a search's fill, which checks for the address before every append.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "devices/DeviceTable.h"

namespace {

using trelvix::devices::IpDwordOf;
using trelvix::devices::TDeviceTable;
using trelvix::devices::TField;

std::vector<std::string> Addresses(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> octet(0, 255);
  std::vector<std::string> ips;
  ips.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    ips.push_back(std::to_string(octet(random)) + "." + std::to_string(octet(random)) + "." +
                  std::to_string(i / 256 % 256) + "." + std::to_string(i % 256));
  }
  return ips;
}

void Fill(TDeviceTable& table, const std::vector<std::string>& ips) {
  for (const std::string& ip : ips) {
    if (table.Contains(ip)) continue;
    table.Append();
    table.SetString(TField::IpAdr, ip);
    table.SetInteger(TField::IpDword, IpDwordOf(ip));
    table.SetString(TField::State, "Ok");
    table.Post();
  }
}

void BM_SortByIpDword(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  TDeviceTable table;
  Fill(table, Addresses(rows, 1));
  std::mt19937 random(2);
  std::uniform_int_distribution<std::int32_t> value;
  for (auto _ : state) {
    // A sorted table would flatter the sort; give every row a fresh key first.
    state.PauseTiming();
    for (table.First(); !table.Eof(); table.Next()) {
      table.SetInteger(TField::IpDword, value(random));
    }
    state.ResumeTiming();
    table.SortByIpDword();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByIpDword)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Locate(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> ips = Addresses(rows, 3);
  TDeviceTable table;
  Fill(table, ips);
  for (auto _ : state) {
    // One call per row, in reply order, so every lookup hits.
    for (const std::string& ip : ips) benchmark::DoNotOptimize(table.Locate(ip));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Locate)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SearchFill(benchmark::State& state) {
  const std::vector<std::string> ips = Addresses(static_cast<std::size_t>(state.range(0)), 4);
  for (auto _ : state) {
    TDeviceTable table;
    Fill(table, ips);
    benchmark::DoNotOptimize(table.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Per-row cost should stay flat; what growth remains comes from the working set
// outgrowing the caches, not from the lookups.
BENCHMARK(BM_SearchFill)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
