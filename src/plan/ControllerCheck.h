// One line of a plan against its controller's row: the planned values typed
// into the plain editor loaded from the row, as a technician would type them
// into the window, and then every check Apply makes, with Apply's messages.
#pragma once

#include "devices/PlainEditor.h"
#include "plan/PlanCheck.h"

namespace trelvix::plan {

// Warnings for what Apply would ask before it writes: the plan writes what it
// says, so the technician reads the question in the preview instead.
inline constexpr const char* kFactoryNameWarning =
    "The default hostname was found! It is suggested to give a unique name in the \"Host name\" "
    "column.";

// The editor follows the table, whose current row is the controller's.
// Fills the fields, the status, the errors and warnings of this line alone,
// and with a change the settings to write and the values to verify.
void CheckController(const TPlanRow& row, devices::TPlainEditor& editor,
                     const TPlanContext& context, TControllerPlan& out);

}  // namespace trelvix::plan
