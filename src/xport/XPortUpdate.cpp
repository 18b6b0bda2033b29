/*
 * Runs the XPort write as a state machine, one step per call, with its position held in the shared
 * state's UpdateZustand. State 1 merges the editor's network settings into the current row's setup
 * record 0, sends it and arms a two-second wait; state 2 counts that wait down. States 3 and 4
 * query the controller at its new address once a second, and states 5 to 8 leave the read-back to
 * the search object. Every failure sets the state to 0 and closes the write through EndWrite with
 * its outcome.
 */
#include "xport/XPortUpdate.h"

#include "devices/NetworkSettings.h"
#include "program/SendFailure.h"
#include "xport/SetupRecord.h"
#include "xport/XPortMessages.h"

namespace trelvix::xport {

using devices::TField;

void TXPortUpdate::XPortUpdateStep() {
  program::TMainState& s = FState;
  switch (s.UpdateZustand) {
    case 1: {
      const std::string address = FTable.AsString(TField::IpAdr);
      const std::vector<std::uint8_t> record = FTable.AsBytes(TField::Setup0);
      // A record of any other length cannot be encoded, so the write is refused before anything is
      // sent.
      if (record.size() != kRecordZeroSize) {
        s.UpdateZustand = 0;
        s.EndWrite(program::TWriteOutcome::Refused);
        FPrompt.Message("Invalid Setup Record for " + address);
        break;
      }
      const std::optional<devices::TNetworkSettings> checked = devices::NetworkSettingsOf(FEditor);
      if (!checked) {
        // Apply refused such an editor; nothing is made up for a field.
        s.UpdateZustand = 0;
        s.EndWrite(program::TWriteOutcome::Refused);
        FPrompt.Message(devices::kEditorNotWritable);
        break;
      }
      const devices::TNetworkSettings& settings = *checked;
      auto written = EncodeSetupRecord(record, settings);
      // With DHCP the address stays empty, so state 3's query goes to the adapter's directed
      // broadcast address.
      s.UpDateIpAddress =
          settings.Dhcp ? std::string() : devices::DottedAddress(settings.IpAddress);
      s.WrittenIpAddress = address;
      s.WrittenMac = FTable.AsString(TField::MACAddress);
      // Until it is found elsewhere, its row stays the one selected.
      s.SelectAfterIdle = {s.WrittenMac, address};
      if (!written) {
        // Nothing is written; the controller is asked for its details at the entered address.
        s.UpdateZustand = 3;
        s.EndWrite(program::TWriteOutcome::Refused);
        FPrompt.Message("Invalid Netmask");
        break;
      }
      // A nonzero code means the datagram did not leave, so there is nothing to wait for.
      if (const int code = FSender.Send(RecordZeroWrite(*written), address); code != 0) {
        s.UpdateZustand = 0;
        s.EndWrite(program::TWriteOutcome::Refused);
        FPrompt.Message(program::NotSentText("The new settings", address, code));
        break;
      }
      s.UpdateTimeout = kTwoSecondsTicks;
      s.UpdateZustand = 2;
      break;
    }
    case 2:
      // Only the timeout is handled here; each call takes one tick off.
      if (s.UpdateTimeout == 0) {
        s.UpdateZustand = 0;
        s.EndWrite(program::TWriteOutcome::NoAnswer);
        FPrompt.Message("Timeout updating " + FTable.AsString(TField::IpAdr));
      } else {
        --s.UpdateTimeout;
      }
      break;
    case 3:
      s.SearchTimeout = program::kTicksPerSecond;
      FQueries.SendDeviceQuery(s.UpDateIpAddress);
      s.UpdateZustand = 4;
      break;
    case 4:
      if (s.SearchTimeout != 0) {
        --s.SearchTimeout;  // with the driver's own, a cycle lasts about half a second
      } else if (s.SearchRepeat > 0) {
        --s.SearchRepeat;
        s.UpdateZustand = 3;
      } else {
        s.UpdateZustand = 0;  // not found again
        s.EndWrite(program::TWriteOutcome::NoAnswer);
      }
      break;
    case 5:
    case 6:
    case 7:
    case 8:
      // ReadBackStep advances or ends the state itself through the reference.
      FQueries.ReadBackStep(s.UpdateZustand, s.UpDateIpAddress);
      break;
    default:
      break;
  }
}

}  // namespace trelvix::xport
