/*
 * Drives the factory-defaults write as a tick-driven state machine on DefaultZustand. State 1
 * lowers XPortSetupPageIndex and writes record index − 1 from its file; state 2 counts
 * DefaultTimeout down. Once the index reaches 1, the table is cleared and a device query to the
 * remembered address is repeated in states 3 and 4. States 5 to 8 hand the read-back to
 * TXPortSearch::ReadBackStep. Every failure sets DefaultZustand to 0 and ends the write with its
 * outcome through EndWrite.
 */
#include "xport/XPortDefaults.h"

#include "program/SendFailure.h"
#include "xport/SetupRecord.h"
#include "xport/XPortMessages.h"
#include "xport/XPortUpdate.h"

namespace trelvix::xport {

using devices::TField;

bool TXPortDefaults::WriteRecord(int n) {
  // Locate yields a data-folder path when the file exists there, else the bare name, so the
  // existence test also covers the current folder.
  const std::string name = FFiles.Locate(n);
  if (!FileExists(name)) {
    FPrompt.Message("File " + name + " not found");
    return false;
  }
  auto read = ReadSetupRecordFile(name, n);
  if (auto* error = std::get_if<TFileError>(&read)) {
    FPrompt.Message("Error reading " + name + "(" + error->Reason + ")");
    return false;
  }
  std::vector<std::uint8_t> record = std::get<std::vector<std::uint8_t>>(read);
  net::TBytes message;
  if (n == 0) {
    // The controller keeps its own network parameters.
    const std::vector<std::uint8_t> own = FTable.AsBytes(TField::Setup0);
    // The record held in the current row must be exactly 120 bytes, since its network bytes are
    // copied over the file's below.
    if (own.size() != kRecordZeroSize) {
      FPrompt.Message("Error reading " + name + "(the controller's setup record 0 is unknown)");
      return false;
    }
    for (std::size_t i = 0; i < kRecordZeroSize; ++i) {
      // Only offsets that IsNetworkParameterByte accepts are taken from the controller; every
      // other byte comes from the default file.
      if (IsNetworkParameterByte(i)) record[i] = own[i];
    }
    message = RecordZeroWrite(record);
  } else {
    message = RecordWrite(n, record);
  }
  // Stored before sending, so the later search and read-back look for the controller at the
  // address and MAC it had.
  FState.DefaultIpAddress = FTable.AsString(TField::IpAdr);
  FState.WrittenIpAddress = FState.DefaultIpAddress;
  FState.WrittenMac = FTable.AsString(TField::MACAddress);
  FState.SelectAfterIdle = {FState.WrittenMac, FState.DefaultIpAddress};
  // A refused send ends the write at once; there is nothing to wait for.
  if (const int code = FSender.Send(message, FState.DefaultIpAddress); code != 0) {
    FPrompt.Message(program::NotSentText("Setup record " + std::to_string(n),
                                         FState.DefaultIpAddress, code));
    return false;
  }
  // The acknowledgement wait that state 2 counts down, one per tick.
  FState.DefaultTimeout = kTwoSecondsTicks;
  return true;
}

void TXPortDefaults::XPortDefaultsStep() {
  program::TMainState& s = FState;
  switch (s.DefaultZustand) {
    case 1:
      // With the index at 9, the first step writes record 7; at 2 it becomes 1 and writes record
      // 0; at 1 the next step goes on to the search.
      if (s.XPortSetupPageIndex > 1) {
        --s.XPortSetupPageIndex;
        if (WriteRecord(s.XPortSetupPageIndex - 1)) {
          s.DefaultZustand = 2;
        } else {
          s.DefaultZustand = 0;
          s.EndWrite(program::TWriteOutcome::Refused);
        }
      } else {
        // The table is emptied so the controller must be found again, possibly at a new address,
        // before it is read back.
        FTable.Delete();
        // With 15 repeats, the device query goes out up to 16 times, one second apart, before the
        // search gives up.
        s.SearchRepeat = 15;
        s.DefaultZustand = 3;
      }
      break;
    case 2:
      if (s.DefaultTimeout <= 0) {
        s.DefaultZustand = 0;
        s.EndWrite(program::TWriteOutcome::NoAnswer);
        FPrompt.Message("Timeout writing setup record " +
                        std::to_string(s.XPortSetupPageIndex - 1));
      } else {
        --s.DefaultTimeout;
      }
      break;
    case 3:
      s.SearchTimeout = program::kTicksPerSecond;
      FQueries.SendDeviceQuery(s.DefaultIpAddress);
      s.DefaultZustand = 4;
      break;
    case 4:
      if (s.SearchTimeout != 0) {
        --s.SearchTimeout;
      } else if (s.SearchRepeat <= 0) {
        s.DefaultZustand = 0;
        s.EndWrite(program::TWriteOutcome::NoAnswer);
        FPrompt.Message("Timeout finding " + s.DefaultIpAddress);
      } else {
        --s.SearchRepeat;
        s.DefaultZustand = 3;
      }
      break;
    case 5:
    case 6:
    case 7:
    case 8:
      // ReadBackStep advances DefaultZustand through the reference it is given.
      FQueries.ReadBackStep(s.DefaultZustand, s.DefaultIpAddress);
      break;
    default:
      break;
  }
}

}  // namespace trelvix::xport
