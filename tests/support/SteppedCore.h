// The program's sequences, driver and dispatcher without a window or an
// endpoint, stepped tick by tick by a test: what they send is recorded, and
// the test hands them the replies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ProgramCore.h"
#include "support/FakeEditor.h"
#include "support/FolderRecordFiles.h"
#include "support/RecordingArp.h"
#include "support/RecordingSender.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::testing {

struct TSteppedCore {
  TRecordingSender sender;
  TRecordingView view;
  TScriptedPrompt prompt;
  TFakeEditor editor;
  TFolderRecordFiles files;
  program::TAdapterChoice adapter{2, "192.168.1.10", "255.255.255.0", "192.168.1.255",
                                  "02-00-00-AA-BB-CC"};
  TRecordingArp arp;
  core::TProgramCore wired{{sender, adapter, view, prompt, editor, files, &arp}};
  program::TMainState& state = wired.State();
  devices::TDeviceTable& table = wired.Table();
  core::TCyclicDriver& driver = wired.Driver();
  program::TSequenceHooks& sequences = wired.Sequences();

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++sender.Tick;
      driver.Timer1Timer();
    }
  }
  void Deliver(const std::vector<std::uint8_t>& d, const std::string& from) {
    wired.Dispatch(net::TDatagram(d.data(), d.size()), from);
  }
};

}  // namespace trelvix::testing
