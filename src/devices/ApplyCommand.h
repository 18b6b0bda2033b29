// The Apply command: checks the editor's values, asks the user to confirm,
// offers a unique name for a factory host name, and hands over to the update
// sequence of the controller's family. It sends nothing itself.
#pragma once

#include <functional>

#include "devices/DeviceTable.h"
#include "devices/EditorFieldChecks.h"
#include "devices/EditorValues.h"
#include "program/MainState.h"
#include "program/Prompt.h"

namespace trelvix::devices {

inline constexpr const char* kApplyM1 =
    "Attention!\n\rIn case of protocol being TCP client the remote host has to be set to a valid "
    "IP-address! If you only have a remote host name, please set it in the webinterface/controller "
    "directly. The settings are NOT applied to the controller!";
inline constexpr const char* kApplyM2 =
    "Information!\n\rA remote host was set in UDP mode, i.e. Telegrams will ONLY be sent to this "
    "remote host.\n\rIf that is what you want click \"OK\"";
inline constexpr const char* kApplyM3 =
    "Information!\n\rA remote host was set in TCP server mode, i.e. a connection\n\ris only "
    "accepted from this remote host.\n\rIf that is what you want click \"OK\"";
inline constexpr const char* kApplyM4 =
    "The default hostname was found!\n\rIt is suggested to change it to a unique name.\n\rIf you "
    "click \"OK\" it will be changed to \"wm-<MAC-address>\"!";
inline constexpr const char* kApplyUnreachable =
    "Device is unreachable, please assign temp. IP-Address first!";

// A name a controller leaves the factory with, which Apply offers to replace
// before the name is judged: "wmx-" and the row's type, or "wmx-panel".
bool IsFactoryHostName(const std::string& name, const TDeviceTable& table);

// The final question: the controller as it is found now (address and MAC)
// and the address it is to take.
std::string ApplyConfirmText(const TEditorValues& editor, const TDeviceTable& table);

// Runs the command on the current row; clearStatus empties the status line.
// pcAddress is the adapter's own address, which no controller may be given.
void BT_ApplyClick(TEditorValues& editor, const TDeviceTable& table, program::TMainState& state,
                   program::TPrompt& prompt, const std::function<void()>& clearStatus,
                   const std::string& pcAddress);

}  // namespace trelvix::devices
