// The XPort search: broadcasts the device query a few times, then asks each
// controller that answered for its extended version and its setup record 0,
// and fills one table row per controller from the replies. Ends by handing
// over to the broadcast search.
#pragma once

#include <cstdint>
#include <string>

#include "arp/ArpCache.h"
#include "devices/DeviceTable.h"
#include "net/Datagram.h"
#include "program/AdapterSelection.h"
#include "program/DatagramSender.h"
#include "program/MainState.h"
#include "program/SequenceHooks.h"
#include "program/ShellView.h"

namespace trelvix::xport {

class TXPortSearch {
 public:
  // arp, when given, clears the adapter's neighbour entries when the kernel's
  // table is too full for the search broadcast.
  TXPortSearch(program::TMainState& state, devices::TDeviceTable& table,
               program::TDatagramSender& sender, const program::TAdapterChoice& adapter,
               program::TShellView& view, arp::TArpCache* arp = nullptr)
      : FState(state), FTable(table), FSender(sender), FAdapter(adapter), FView(view), FArp(arp) {}

  void XPortSearchStep();

  // An empty host sends to the adapter's directed broadcast address. Gives
  // the sender's result: 0 when the query left.
  int SendDeviceQuery(const std::string& host);
  void SendExtVersionQuery(const std::string& host);
  void SendSetupRecordQuery(const std::string& host);

  // States 5 to 8 that the update and the factory defaults share once the
  // controller was found again: its extended version, then its setup record,
  // a second each; a missing reply ends the sequence silently.
  void ReadBackStep(int& zustand, const std::string& address);

  // Reply decoders; each takes only a datagram of its own kind.
  void DecodeDeviceQueryReply(net::TDatagram datagram, const std::string& sender);
  void DecodeExtVersionReply(net::TDatagram datagram, const std::string& sender);
  void DecodeSetupRecordReply(net::TDatagram datagram, const std::string& sender);

 private:
  void EndOfSearch();
  // Queues one query for the rows (the reachable ones only, or all) and
  // sends the first share of it.
  void StartQueries(std::uint8_t query, bool onlyReachable);
  // The entries a search's queries filled the neighbour table with are of no
  // more use to it; the ARP helper clears the adapter's, as at the end of a run.
  void MakeNeighbourRoom();

  program::TMainState& FState;
  devices::TDeviceTable& FTable;
  program::TDatagramSender& FSender;
  const program::TAdapterChoice& FAdapter;
  program::TShellView& FView;
  arp::TArpCache* FArp;
};

}  // namespace trelvix::xport
