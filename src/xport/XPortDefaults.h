// Factory defaults of an XPort controller: records 7 down to 0 written from
// the setup-record files, each after the previous one was acknowledged, with
// the controller's own network parameters kept in record 0; then the
// controller is looked for again and read back.
#pragma once

#include "devices/DeviceTable.h"
#include "program/DatagramSender.h"
#include "program/MainState.h"
#include "program/Prompt.h"
#include "xport/SetupRecordFiles.h"
#include "xport/XPortSearch.h"

namespace trelvix::xport {

class TXPortDefaults {
 public:
  TXPortDefaults(program::TMainState& state, devices::TDeviceTable& table,
                 program::TDatagramSender& sender, TXPortSearch& queries, program::TPrompt& prompt,
                 const TSetupRecordFiles& files)
      : FState(state),
        FTable(table),
        FSender(sender),
        FQueries(queries),
        FPrompt(prompt),
        FFiles(files) {}

  void XPortDefaultsStep();

 private:
  // Sends record n; false (with the message shown) when it cannot.
  bool WriteRecord(int n);

  program::TMainState& FState;
  devices::TDeviceTable& FTable;
  program::TDatagramSender& FSender;
  TXPortSearch& FQueries;
  program::TPrompt& FPrompt;
  const TSetupRecordFiles& FFiles;
};

}  // namespace trelvix::xport
