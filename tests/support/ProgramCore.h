// The program's core without a window, for end-to-end tests on a segment:
// wired as the window wires it, on the real endpoint bound in the PC
// namespace, with the driver at its 50 ms pace.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/ProgramCore.h"
#include "net/UDPServer.h"
#include "support/FakeEditor.h"
#include "support/FolderRecordFiles.h"
#include "support/NetnsSegment.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::testing {

struct TProgramOnSegment {
  net::TUDPServer Endpoint;
  program::TEndpointSender Sender{Endpoint};
  TRecordingView View;
  program::TAdapterChoice Adapter;
  TScriptedPrompt Prompt;
  TFakeEditor Editor;
  TFolderRecordFiles Files;
  core::TProgramCore Core{{Sender, Adapter, View, Prompt, Editor, Files}};
  program::TMainState& State = Core.State();
  devices::TDeviceTable& Table = Core.Table();
  core::TCyclicDriver& Driver = Core.Driver();

  explicit TProgramOnSegment(const TNetnsSegment& segment) {
    Adapter = {2, segment.PcAddress(), segment.Netmask(), segment.BroadcastAddress(),
               "02-00-00-00-00-01"};
    Endpoint.SetOnDataReceived([this](net::TCustomUDPSocket&, int, const std::string&,
                                      const std::string&) { Core.ReadAndDispatch(Endpoint); });
    TNetnsSegment::RunIn(segment.PcNamespace(), [&] {
      Endpoint.SetPort("30718");
      Endpoint.SetBindingIP(segment.PcAddress());
      Endpoint.Open();
    });
  }

  // Ticks at the driver's pace until every sequence is idle, then once more,
  // which sorts the table on the change to idle.
  void RunUntilIdle(int limitMs = 60000) {
    QDeadlineTimer limit(limitMs);
    do {
      QDeadlineTimer tick(program::kTimerIntervalMs);
      while (!tick.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      Driver.Timer1Timer();
    } while (State.Busy() && !limit.hasExpired());
    ASSERT_FALSE(State.Busy());
    Driver.Timer1Timer();
  }

  // A full search, as the Search button starts it: XPort, then broadcast.
  void Search(int additionalScans) {
    State.AdditionalScans = additionalScans;
    Driver.Timer1Timer();  // idle first, so the change to idle comes after the search
    Driver.BT_SearchAllClick();
    RunUntilIdle();
  }

  std::vector<std::string> Addresses() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < Table.RecordCount(); ++i)
      out.push_back(Table.Row(i).AsString(devices::TField::IpAdr));
    return out;
  }
};

}  // namespace trelvix::testing
