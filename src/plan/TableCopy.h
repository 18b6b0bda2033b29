// A private copy of the table a search filled, with its address record: the
// plan's checks move the copy's current row from controller to controller
// and run the editor's rules there, leaving the front end's table, its
// current row and the views that follow it alone.
#pragma once

#include "devices/DeviceTable.h"

namespace trelvix::plan {

void CopyTable(const devices::TDeviceTable& from, devices::TDeviceTable& into);

}  // namespace trelvix::plan
