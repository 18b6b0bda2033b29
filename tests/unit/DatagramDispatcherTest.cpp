/*
 * Drives TDatagramDispatcher with hand-built datagrams, then checks two things: which decoder
 * hooks the recording hooks saw, and how the counters in TMainState moved. Each dispatch branch is
 * gated by one state counter: search, update, defaults, or one of the three broadcast counters.
 * Some branches also require the sender address, or the MAC in a query reply, to match an address
 * or MAC stored in the state. The datagrams here differ in length, in the code byte at offset 3
 * and, for query replies, in the MAC bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/DatagramDispatcher.h"
#include "devices/DeviceTable.h"
#include "support/RecordingShell.h"
#include "support/RowBuilder.h"
#include "xport/XPortMessages.h"

namespace trelvix::core {
namespace {

using testing::Row;
using testing::TRecordingHooks;

// Builds a zero-filled datagram of `length` bytes whose one set byte is `code` at offset 3. With a
// length of 3 or less the code has no place and the datagram stays all zeros. The cases below
// depend on length and code together: Kind(31, 0xF7) is dropped where Kind(30, 0xF7) is taken.
std::vector<std::uint8_t> Kind(std::size_t length, std::uint8_t code) {
  std::vector<std::uint8_t> d(length, 0);
  if (length > 3) d[3] = code;
  return d;
}

// A device query reply carrying the given last MAC byte (00-20-4A-00-00-xx).
std::vector<std::uint8_t> QueryReply(std::uint8_t last) {
  // The six MAC bytes go to offsets 24 to 29 of the 30-byte reply, so QueryReply(7) matches a
  // WrittenMac of 00-20-4A-00-00-07 and QueryReply(8) differs only in its last byte.
  std::vector<std::uint8_t> d = Kind(30, 0xF7);
  const std::uint8_t mac[] = {0x00, 0x20, 0x4A, 0x00, 0x00, last};
  std::copy(std::begin(mac), std::end(mac), d.begin() + 24);
  return d;
}

// Sixteen bytes: 0x02, the counting bytes 1 to 12, a '{' '}' pair and a closing 0x03. Any
// broadcast counter at 2 hands it to HandleBroadcastReply, while a counter at 3 drops it.
std::vector<std::uint8_t> Frame() {
  return {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, '{', '}', 0x03};
}

class Dispatcher : public ::testing::Test {
 protected:
  program::TMainState state;
  devices::TDeviceTable table;
  TRecordingHooks hooks;
  // Declared after the three members it is built from, because members are constructed in
  // declaration order.
  TDatagramDispatcher dispatcher{state, table, hooks};

  void Dispatch(const std::vector<std::uint8_t>& d, const std::string& sender) {
    dispatcher.DispatchDatagram(net::TDatagram(d.data(), d.size()), sender);
  }
};

// Each case sets one counter and the addresses it checks, dispatches a single datagram, and
// compares the exact list of hook calls; an empty list means the datagram was dropped. A non-null
// `after` checks where the counter ended up: update 6 moves to 7, update 8 returns to 0, and
// search 3 stays at 3.
TEST_F(Dispatcher, EachBranchTakesItsKindInItsStateOnly) {
  const std::string ctl = "10.0.0.7";
  struct TCase {
    const char* name;
    std::function<void(program::TMainState&)> arrange;
    std::vector<std::uint8_t> datagram;
    std::string sender;
    std::vector<std::string> calls;
    std::function<bool(const program::TMainState&)> after;
  };
  const TCase cases[] = {
      {"search 3",
       [](program::TMainState& s) { s.FSearchZustand = 3; },
       Kind(30, 0xF7),
       ctl,
       {"DecodeDeviceQueryReply " + ctl},
       [](const program::TMainState& s) { return s.FSearchZustand == 3; }},
      {"search 5",
       [](program::TMainState& s) { s.FSearchZustand = 5; },
       Kind(33, 0xF5),
       ctl,
       {"DecodeExtVersionReply " + ctl},
       nullptr},
      {"search 7",
       [](program::TMainState& s) { s.FSearchZustand = 7; },
       Kind(124, 0xD0),
       ctl,
       {"DecodeSetupRecordReply " + ctl},
       nullptr},
      {"search 5 ignores a query reply",
       [](program::TMainState& s) { s.FSearchZustand = 5; },
       Kind(30, 0xF7),
       ctl,
       {},
       nullptr},
      {"31 bytes is no query reply",
       [](program::TMainState& s) { s.FSearchZustand = 3; },
       Kind(31, 0xF7),
       ctl,
       {},
       nullptr},
      {"update 6",
       [&](program::TMainState& s) {
         s.UpdateZustand = 6;
         s.UpDateIpAddress = ctl;
       },
       Kind(33, 0xF5),
       ctl,
       {"DecodeExtVersionReply " + ctl},
       [](const program::TMainState& s) { return s.UpdateZustand == 7; }},
      {"update 6, other sender",
       [&](program::TMainState& s) {
         s.UpdateZustand = 6;
         s.UpDateIpAddress = ctl;
       },
       Kind(33, 0xF5),
       "10.0.0.8",
       {},
       [](const program::TMainState& s) { return s.UpdateZustand == 6; }},
      {"update 8",
       [&](program::TMainState& s) {
         s.UpdateZustand = 8;
         s.UpDateIpAddress = ctl;
       },
       Kind(124, 0xD0),
       ctl,
       {"DecodeSetupRecordReply " + ctl},
       [](const program::TMainState& s) { return s.UpdateZustand == 0; }},
      {"defaults 2, record 3 ack",
       [&](program::TMainState& s) {
         s.DefaultZustand = 2;
         // These acks follow xport::RecordAck(page index - 1). Index 4 gives RecordAck(3) = 0xB0 +
         // 3 = 0xB3, and index 1 in the next case gives RecordAck(0) = 0xFB. Either ack moves the
         // defaults counter from 2 back to 1.
         s.XPortSetupPageIndex = 4;
         s.WrittenIpAddress = ctl;
       },
       Kind(6, 0xB3),
       ctl,
       {},
       [](const program::TMainState& s) { return s.DefaultZustand == 1; }},
      {"defaults 2, record 0 ack",
       [&](program::TMainState& s) {
         s.DefaultZustand = 2;
         s.XPortSetupPageIndex = 1;
         s.WrittenIpAddress = ctl;
       },
       Kind(4, 0xFB),
       ctl,
       {},
       [](const program::TMainState& s) { return s.DefaultZustand == 1; }},
      {"defaults 2, wrong ack",
       [&](program::TMainState& s) {
         s.DefaultZustand = 2;
         // 0xB2 is RecordAck(2), which belongs to page index 3, so with index 4 the counter stays
         // at 2. The next case sends the right ack from a sender other than WrittenIpAddress, and
         // it is also refused.
         s.XPortSetupPageIndex = 4;
         s.WrittenIpAddress = ctl;
       },
       Kind(4, 0xB2),
       ctl,
       {},
       [](const program::TMainState& s) { return s.DefaultZustand == 2; }},
      {"defaults 2, ack from another controller",
       [&](program::TMainState& s) {
         s.DefaultZustand = 2;
         s.XPortSetupPageIndex = 4;
         s.WrittenIpAddress = ctl;
       },
       Kind(6, 0xB3),
       "10.0.0.8",
       {},
       [](const program::TMainState& s) { return s.DefaultZustand == 2; }},
      {"defaults 4",
       [&](program::TMainState& s) {
         s.DefaultZustand = 4;
         s.DefaultIpAddress = ctl;
         // Defaults 4 needs both the sender to equal DefaultIpAddress and the reply's MAC to equal
         // WrittenMac. The next case sends MAC byte 8 from the same address, and the counter stays
         // at 4.
         s.WrittenMac = "00-20-4A-00-00-07";
       },
       QueryReply(7),
       ctl,
       {"DecodeDeviceQueryReply " + ctl},
       [](const program::TMainState& s) { return s.DefaultZustand == 5; }},
      {"defaults 4, another MAC at the address",
       [&](program::TMainState& s) {
         s.DefaultZustand = 4;
         s.DefaultIpAddress = ctl;
         s.WrittenMac = "00-20-4A-00-00-07";
       },
       QueryReply(8),
       ctl,
       {},
       [](const program::TMainState& s) { return s.DefaultZustand == 4; }},
      {"defaults 6",
       [&](program::TMainState& s) {
         s.DefaultZustand = 6;
         s.DefaultIpAddress = ctl;
       },
       Kind(33, 0xF5),
       ctl,
       {"DecodeExtVersionReply " + ctl},
       [](const program::TMainState& s) { return s.DefaultZustand == 7; }},
      {"defaults 8",
       [&](program::TMainState& s) {
         s.DefaultZustand = 8;
         s.DefaultIpAddress = ctl;
       },
       Kind(124, 0xD0),
       ctl,
       {"DecodeSetupRecordReply " + ctl},
       [](const program::TMainState& s) { return s.DefaultZustand == 0; }},
      {"defaults 8, other sender",
       [&](program::TMainState& s) {
         s.DefaultZustand = 8;
         s.DefaultIpAddress = ctl;
       },
       Kind(124, 0xD0),
       "10.0.0.9",
       {},
       nullptr},
      {"broadcast search",
       [](program::TMainState& s) { s.BCSearchZustand = 2; },
       Frame(),
       ctl,
       {"HandleBroadcastReply " + ctl},
       nullptr},
      {"broadcast update",
       [](program::TMainState& s) { s.BCUpdateZustand = 2; },
       Frame(),
       ctl,
       {"HandleBroadcastReply " + ctl},
       nullptr},
      {"broadcast reset",
       [](program::TMainState& s) { s.BCDefaultZustand = 2; },
       Frame(),
       ctl,
       {"HandleBroadcastReply " + ctl},
       nullptr},
      {"broadcast queued",
       [](program::TMainState& s) { s.BCSearchZustand = 3; },
       Frame(),
       ctl,
       {},
       nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the state and the recorded calls are reset between cases; the table and the dispatcher
    // are shared by all of them.
    state = program::TMainState{};
    hooks.Calls.clear();
    c.arrange(state);
    Dispatch(c.datagram, c.sender);
    EXPECT_EQ(hooks.Calls, c.calls);
    if (c.after) {
      EXPECT_TRUE(c.after(state));
    }
  }
}

// In update state 2 the record-0 ack (RecordAck(0) = 0xFB) is taken only from WrittenIpAddress.
// When taken, the written controller's row is deleted, the counter moves to 3, and SearchRepeat
// becomes 15, with no hook called.
TEST_F(Dispatcher, UpdateAcknowledgementDeletesTheOldRowAndStopsThere) {
  Row().Ip("10.0.0.7").AppendTo(table);
  Row().Ip("10.0.0.8").AppendTo(table);
  table.Locate("10.0.0.7");
  state.UpdateZustand = 2;
  state.WrittenIpAddress = "10.0.0.7";
  Dispatch(Kind(4, 0xFB), "10.0.0.8");
  EXPECT_EQ(state.UpdateZustand, 2) << "only the written controller acknowledges";
  EXPECT_EQ(table.RecordCount(), 2u);
  Dispatch(Kind(4, 0xFB), "10.0.0.7");
  EXPECT_EQ(state.UpdateZustand, 3) << "one state per datagram";
  EXPECT_EQ(state.SearchRepeat, 15);
  ASSERT_EQ(table.RecordCount(), 1u);
  EXPECT_EQ(table.Row(0).AsString(devices::TField::IpAdr), "10.0.0.8");
  EXPECT_TRUE(hooks.Calls.empty());
}

// In update state 4 a query reply is taken when its MAC equals WrittenMac and, if UpDateIpAddress
// is set, its sender equals that address. Below, a right MAC from a wrong address and a wrong MAC
// from the right address are both refused. With the address cleared, any sender with the right MAC
// is taken and its address is stored.
TEST_F(Dispatcher, UpdateFindsTheWrittenControllerByItsMac) {
  Row().Ip("10.0.0.5").AppendTo(table);
  state.WrittenMac = "00-20-4A-00-00-07";
  // Known address: that sender, with that MAC.
  state.UpdateZustand = 4;
  state.UpDateIpAddress = "10.0.0.7";
  Dispatch(QueryReply(7), "10.0.0.6");
  Dispatch(QueryReply(8), "10.0.0.7");
  EXPECT_EQ(state.UpdateZustand, 4);
  Dispatch(QueryReply(7), "10.0.0.7");
  EXPECT_EQ(state.UpdateZustand, 5);

  // After DHCP: whichever address answers with the written MAC, and its
  // address is kept for the rest of the update; a new sender with another
  // MAC is not taken for it.
  state.UpdateZustand = 4;
  state.UpDateIpAddress.clear();
  hooks.Calls.clear();
  Dispatch(QueryReply(9), "10.0.0.98");
  EXPECT_EQ(state.UpdateZustand, 4);
  Dispatch(QueryReply(7), "10.0.0.99");
  EXPECT_EQ(state.UpdateZustand, 5);
  EXPECT_EQ(state.UpDateIpAddress, "10.0.0.99");
  EXPECT_EQ(hooks.Calls, std::vector<std::string>{"DecodeDeviceQueryReply 10.0.0.99"});
}

// Three counters are set so that all of them accept this datagram: search 3, defaults 4 with
// matching address and MAC, and broadcast search 2. Each branch checks only its own counter, so
// the datagram reaches every branch that takes it, in the order search, defaults, broadcast. The
// broadcast branch also takes a datagram not shaped like Frame().
TEST_F(Dispatcher, TestsAreIndependentOfEachOther) {
  state.FSearchZustand = 3;
  state.DefaultZustand = 4;
  state.DefaultIpAddress = "10.0.0.7";
  state.WrittenMac = "00-20-4A-00-00-07";
  state.BCSearchZustand = 2;
  Dispatch(QueryReply(7), "10.0.0.7");
  EXPECT_EQ(hooks.Calls, (std::vector<std::string>{"DecodeDeviceQueryReply 10.0.0.7",
                                                   "DecodeDeviceQueryReply 10.0.0.7",
                                                   "HandleBroadcastReply 10.0.0.7"}));
  EXPECT_EQ(state.DefaultZustand, 5);
}

// Record 0 maps to 0xFB and records 1 to 7 map to 0xB0 + n; for example, page 5 is record 4, which
// gives 0xB4.
TEST(PageAcknowledgement, RecordZeroIsFBTheOthersB0PlusN) {
  EXPECT_EQ(xport::RecordAck(1 - 1), 0xFB);
  for (int page = 2; page <= 8; ++page) EXPECT_EQ(xport::RecordAck(page - 1), 0xB0 + page - 1);
}

}  // namespace
}  // namespace trelvix::core
