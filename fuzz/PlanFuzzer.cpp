// Feeds arbitrary files to the plan reader, and one in 64 of them (chosen by
// their bytes, so a finding replays) also to the whole-plan checks against a
// small segment of both families, with and without an interim address: the
// checks run the editor's rules on a copy of the table and cost some forty
// reads, and every input in full would take hours for ten million runs.
// Besides memory faults, a fault is a valid plan whose writes wait for a
// write that comes later, one that writes a controller twice but through
// the interim address, or a plan with errors that still has writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "plan/PlanCheck.h"
#include "plan/PlanFile.h"
#include "plan/PlanSegment.h"

namespace {

const trelvix::devices::TDeviceTable& Segment() {
  static trelvix::devices::TDeviceTable* table = [] {
    auto* t = new trelvix::devices::TDeviceTable;
    trelvix::plan::FillSegment(*t);
    return t;
  }();
  return *table;
}

void CheckOrder(const trelvix::plan::TPlanCheck& check) {
  std::map<std::string, int> writes;
  for (std::size_t i = 0; i < check.Writes.size(); ++i) {
    for (std::size_t after : check.Writes[i].After) {
      if (after >= i) std::abort();
    }
    if (!check.Writes[i].Expected.empty() && ++writes[check.Writes[i].Mac] > 1) std::abort();
  }
  if (!check.Valid() && !check.Writes.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trelvix::plan;
  const TPlanFile file =
      ReadPlan(std::string_view(reinterpret_cast<const char*>(data), size));
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  if (hash % 64 != 0) return 0;
  TPlanContext context = SegmentContext();
  CheckOrder(CheckPlan(file, Segment(), context));
  context.Via = "10.0.0.200";
  context.SkipMissing = true;
  CheckOrder(CheckPlan(file, Segment(), context));
  return 0;
}
