/*
 * Searches the adapter's segment for XPort controllers through a tick-driven state machine on
 * FSearchZustand. The device query is broadcast one or more times, a second apart, and each reply
 * adds a row. The extended-version query then goes to reachable rows and the setup-record query to
 * all rows, each spread over ticks by SearchQueries. The Decode methods fill the rows from each
 * kind of reply. ReadBackStep serves the update and the factory defaults after a write.
 * EndOfSearch either returns control to the broadcast search or ends the search for the user.
 */
#include "xport/XPortSearch.h"

#include "devices/AddressOctets.h"
#include "xport/SetupRecord.h"
#include "xport/XPortMessages.h"

namespace trelvix::xport {

using devices::TField;

int TXPortSearch::SendDeviceQuery(const std::string& host) {
  // Never the limited broadcast: only the chosen adapter's segment is searched.
  return FSender.Send(Request(kDeviceQuery), host.empty() ? FAdapter.Network : host);
}

void TXPortSearch::SendExtVersionQuery(const std::string& host) {
  FSender.Send(Request(kExtVersionQuery), host);
}

void TXPortSearch::SendSetupRecordQuery(const std::string& host) {
  FSender.Send(Request(kSetupRecordQuery), host);
}

void TXPortSearch::XPortSearchStep() {
  program::TMainState& s = FState;
  switch (s.FSearchZustand) {
    case 1:
      // With AdditionalScans 0, SearchRepeat is 1. State 3 then sends once more before giving up,
      // so the query goes out twice in all.
      s.SearchRepeat = s.AdditionalScans + 1;
      s.FSearchZustand = 2;
      break;
    case 2:
      // Tried again each tick while the platform refuses it: without it
      // no controller answers.
      if (!s.Shortfall.BroadcastDone(program::TLostBroadcast::DeviceQuery, SendDeviceQuery(""),
                                     [this] { MakeNeighbourRoom(); })) {
        break;
      }
      s.SearchTimeout = program::kTicksPerSecond;
      s.FSearchZustand = 3;
      break;
    case 3:
      // SearchTimeout is only read here; the machine stays in state 3 until it is zero.
      if (s.SearchTimeout != 0) break;
      if (s.SearchRepeat > 0) {
        --s.SearchRepeat;
        s.FSearchZustand = 2;
      } else if (FTable.RecordCount() == 0) {
        EndOfSearch();
      } else {
        // The extra scans apply to one search only and are reset before the queries start.
        s.AdditionalScans = 0;
        s.Shortfall.SetControllers(FTable.RecordCount());
        StartQueries(kExtVersionQuery, true);
        s.SearchTimeout = program::kTicksPerSecond;
        s.FSearchZustand = 5;
      }
      break;
    case 5:
      if (s.SearchTimeout != 0) {
        // Queued queries are sent a few per tick while the second runs; Finish then closes the
        // phase in Shortfall.
        s.SearchQueries.Step(FSender, s.Shortfall);
        break;
      }
      s.SearchQueries.Finish(s.Shortfall);
      // The setup record is asked of every row, reachable or not.
      StartQueries(kSetupRecordQuery, false);
      s.SearchTimeout = program::kTicksPerSecond;
      s.FSearchZustand = 7;
      break;
    case 7:
      if (s.SearchTimeout != 0) {
        s.SearchQueries.Step(FSender, s.Shortfall);
        break;
      }
      s.SearchQueries.Finish(s.Shortfall);
      // Moves the table back to its first row before the search ends.
      FTable.First();
      EndOfSearch();
      break;
    default:
      break;
  }
}

void TXPortSearch::StartQueries(std::uint8_t query, bool onlyReachable) {
  std::vector<std::string> hosts;
  for (std::size_t i = 0; i < FTable.RecordCount(); ++i) {
    const devices::TDeviceRow& row = FTable.Row(i);
    // With onlyReachable, only rows whose State is kStateOk get the query.
    if (!onlyReachable || row.AsString(TField::State) == devices::kStateOk) {
      hosts.push_back(row.AsString(TField::IpAdr));
    }
  }
  FState.SearchQueries.Start(Request(query), hosts, program::kQuerySpreadTicks);
  // The first batch goes out at once rather than on the next tick.
  FState.SearchQueries.Step(FSender, FState.Shortfall);
}

void TXPortSearch::MakeNeighbourRoom() {
  // Without an ARP cache, nothing is flushed.
  if (FArp) FArp->Flush(FAdapter.AdapterIndex);
}

void TXPortSearch::ReadBackStep(int& zustand, const std::string& address) {
  switch (zustand) {
    // States 5 and 7 send a query and move to the wait states 6 and 8. Only a timeout ends a wait
    // here, with NoAnswer.
    case 5:
      // Found again after a write: said here, where the update and the
      // factory defaults meet, and its row is the one to return to.
      FState.SelectAfterIdle = {FState.WrittenMac, address};
      FView.SetStatusText("Controller " + FState.WrittenMac + " now answers at " + address);
      SendExtVersionQuery(address);
      FState.SearchTimeout = program::kTicksPerSecond;
      zustand = 6;
      break;
    case 7:
      SendSetupRecordQuery(address);
      FState.SearchTimeout = program::kTicksPerSecond;
      zustand = 8;
      break;
    case 6:
    case 8:
      if (FState.SearchTimeout == 0) {
        zustand = 0;
        FState.EndWrite(program::TWriteOutcome::NoAnswer);
      }
      break;
    default:
      break;
  }
}

void TXPortSearch::EndOfSearch() {
  FState.FSearchZustand = 0;
  FView.SetProgress(0);
  // State 3 of the broadcast search means this search ran inside it, so control goes back there
  // with Search still disabled.
  if (FState.BCSearchZustand == 3) {
    FState.BCSearchZustand = 1;
  } else {
    FView.SetSearchEnabled(true);
    devices::TellSearchEnd(FView, FState.Shortfall, FTable.Conflicts());
  }
}

void TXPortSearch::DecodeDeviceQueryReply(net::TDatagram d, const std::string& sender) {
  // Noted before the row test: a second controller at a listed address gets no
  // row of its own, but must not go unseen.
  FTable.Conflicts().NoteController(sender, MacText(d), FAdapter.IpAdr, FAdapter.MACAddress);
  // A sender that already has an XPort row is not listed twice.
  if (FTable.Contains(sender, devices::TRowSource::XPortSearch)) return;
  FTable.Append(devices::TRowSource::XPortSearch);
  FTable.SetString(TField::IpAdr, sender);
  FTable.SetInteger(TField::IpDword, devices::IpDwordOf(sender));
  FTable.SetString(TField::State,
                   devices::ReachabilityState(FAdapter.NetMask, FAdapter.Network, sender));
  // The address fields are posted first, then the fields taken from the reply.
  FTable.Post();
  FTable.SetString(TField::MACAddress, MacText(d));
  FTable.SetString(TField::Version, VersionText(d));
  FTable.SetString(TField::Type, TypeText(d));
  FTable.Post();
}

void TXPortSearch::DecodeExtVersionReply(net::TDatagram d, const std::string& sender) {
  // Replies from senders without an XPort row are ignored.
  if (!FTable.Locate(sender, devices::TRowSource::XPortSearch)) return;
  FTable.SetString(TField::ExtVersion, ExtVersionText(d));
  FTable.Post();
}

void TXPortSearch::DecodeSetupRecordReply(net::TDatagram d, const std::string& sender) {
  if (!FTable.Locate(sender, devices::TRowSource::XPortSearch)) return;
  // Bytes 4 to 123 of the 124-byte reply are the 120 bytes of record 0.
  auto record = d.subspan(4, kRecordZeroSize);
  const devices::TNetworkSettings v = DecodeSetupRecord(record);
  FTable.SetBytes(TField::Setup0, record);
  FTable.SetBoolean(TField::DHCP, v.Dhcp);
  FTable.SetString(TField::Netmask, devices::DottedAddress(v.NetMask));
  FTable.SetString(TField::StoredIP, devices::DottedAddress(v.IpAddress));
  FTable.SetInteger(TField::LocalPort, v.LocalPort);
  FTable.SetInteger(TField::RemotePort, v.RemotePort.value_or(0));  // a record always holds one
  FTable.SetString(TField::Gateway, devices::DottedAddress(v.Gateway));
  FTable.SetString(TField::RemoteHost, devices::DottedAddress(v.RemoteHost));
  // The connection mode is not read back, so the editor hides the protocol list.
  FTable.SetInteger(TField::EthProtocol, -1);
  FTable.Post();
}

}  // namespace trelvix::xport
