// A plan judged whole against the controllers a search found: per controller
// each planned field as current -> planned and its status, every error of the
// plan (line, MAC, what is wrong) and the writes in the order they may go.
// Nothing here sends anything; a front end shows the result and, when it has
// no errors, hands the writes to the runner.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/DeviceTable.h"
#include "devices/NetworkSettings.h"
#include "plan/PlanColumns.h"
#include "plan/PlanFile.h"
#include "plan/PlannedWrite.h"

namespace trelvix::plan {

inline constexpr const char* kNotFound = "not found";

enum class TPlanStatus { Change, Unchanged, NotFound, Error };

struct TFieldPlan {
  TPlanField Field = TPlanField::IpAddress;
  std::string Current;  // as the device list shows it
  std::string Planned;
  bool Changed = false;
};

struct TControllerPlan {
  int Line = 0;
  std::string Mac;
  std::optional<TFamily> Family;  // nothing when not found
  std::string CurrentAddress;
  std::vector<TFieldPlan> Fields;  // the fields the line gives, in the order of the settable columns
  TPlanStatus Status = TPlanStatus::Unchanged;
  std::vector<std::string> Errors;
  std::vector<std::string> Warnings;
  // With Change: what the family's write carries, and what the verifying
  // search must find afterwards.
  std::optional<devices::TNetworkSettings> Settings;
  std::vector<std::pair<devices::TField, std::string>> Expected;
};

struct TPlanContext {
  std::string PcAddress;  // the adapter's own address, which no controller may take
  std::string PcNetmask;
  // A row whose MAC address the search did not find is a warning, not an error.
  bool SkipMissing = false;
  // A free address that breaks a cycle of exchanged addresses.
  std::optional<std::string> Via;
};

struct TPlanCheck {
  std::vector<TControllerPlan> Controllers;  // in the order of the file
  std::vector<TPlanIssue> Errors;            // every error, by line
  std::vector<TPlanIssue> Warnings;
  std::vector<TPlannedWrite> Writes;  // empty unless the plan is valid
  // Some controllers exchange addresses and no interim address was given.
  bool NeedsVia = false;

  bool Valid() const { return Errors.empty(); }
  std::size_t ChangedControllers() const;
  std::size_t ChangedFields() const;
};

TPlanCheck CheckPlan(const TPlanFile& file, const devices::TDeviceTable& table,
                     const TPlanContext& context);

std::string FamilyName(TFamily family);

}  // namespace trelvix::plan
