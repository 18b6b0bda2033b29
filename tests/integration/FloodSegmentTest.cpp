// A search of both families while a host on the same wire floods the PC's
// port with malformed datagrams of both families: the table must come out
// exactly as the same search makes it in quiet.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "devices/DeviceTable.h"
#include "support/NetnsSegment.h"
#include "support/PlainUdp.h"
#include "support/ProgramCore.h"

namespace trelvix::program {
namespace {

using devices::TField;
using testing::TNetnsSegment;
using testing::TPlainUdp;
using testing::TProgramOnSegment;

constexpr std::uint16_t kPort = 30718;
const std::string kPcMac = "02-00-00-00-00-01";  // TProgramOnSegment's adapter

std::string XPortReply(std::size_t length, std::uint8_t code) {
  std::string d(length, '\x11');
  if (length > 3) d[3] = static_cast<char>(code);
  return d;
}

std::string Frame(const std::string& receiverMac, const std::string& json, char start = '\x02',
                  char end = '\x03') {
  std::string d(1, start);
  d += std::string("\x00\x50\xC2\x00\x00\x99", 6);
  for (std::size_t i = 0; i < 6; ++i) {
    d += static_cast<char>(std::stoi(receiverMac.substr(3 * i, 2), nullptr, 16));
  }
  return d + json + end;
}

std::string Result(const std::string& id) {
  return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{"ID":"WMX-200","DHCP":1}})";
}

// Every datagram here is refused by some test of the dispatcher or of the
// reply recognition; none is a reply the program could take.
std::vector<std::string> Malformed() {
  std::vector<std::string> d = {
      XPortReply(29, 0xF7),
      XPortReply(31, 0xF7),
      XPortReply(32, 0xF5),
      XPortReply(34, 0xF5),
      XPortReply(123, 0xD0),
      XPortReply(125, 0xD0),
      XPortReply(30, 0xF5),
      XPortReply(33, 0xF7),
      XPortReply(124, 0xD1),
      XPortReply(3, 0),
      XPortReply(1, 0),
      XPortReply(2048, 0xF7),
      // Well formed, from a sender that has no row: ignored all the same.
      XPortReply(33, 0xF5),
      XPortReply(124, 0xD0),
      XPortReply(4, 0xFB),
      std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03", 14),
      Frame(kPcMac, Result("815"), '\x01'),
      Frame(kPcMac, Result("815"), '\x02', '\x04'),
      Frame("FF-FF-FF-FF-FF-FF", Result("815")),
      Frame("02-00-00-00-00-02", Result("815")),
      Frame(kPcMac, Result("816")),
      Frame(kPcMac, Result("\"815x\"")),
      Frame(kPcMac, R"({"jsonrpc":"2.0","id":815,"result":{"ID":"WMX)"),
      Frame(kPcMac,
            "\xEF\xBB\xBF"
            R"({"id":815,"result":{"ID":")"
            "\xC3\x28"
            R"("}})"),
      Frame(kPcMac, "[815]"),
      Frame(kPcMac, R"({"result":{"ID":"WMX-200"}})"),
      Frame(kPcMac, std::string(2000, '[')),
  };
  // And noise that begins with no start byte and is no XPort reply by length.
  std::mt19937 random(30718);
  for (int i = 0; i < 40; ++i) {
    std::string noise(std::uniform_int_distribution<std::size_t>(5, 700)(random), '\0');
    for (char& c : noise) c = static_cast<char>(random());
    noise[0] = '\x7F';
    if (noise.size() == 30 || noise.size() == 33 || noise.size() == 124) noise += '!';
    d.push_back(std::move(noise));
  }
  for (std::string& datagram : d) {
    if (datagram.size() > 2048) datagram.resize(2048);
  }
  return d;
}

// Every field of every row, as text, in the table's order.
std::vector<std::vector<std::string>> Snapshot(const devices::TDeviceTable& table) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    std::vector<std::string> fields;
    for (std::size_t f = 0; f < devices::kFieldCount; ++f) {
      fields.push_back(table.Row(i).AsString(static_cast<devices::TField>(f)));
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

std::string Wmx(const std::string& last, const std::string& extra) {
  return R"({"family":"wmxos","ip":"{prefix}.)" + last + R"(","mac":"00-50-C2-00-00-)" + last +
         R"(","config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"DHCP":0,"HOSTNAME":"press-)" +
         last + R"("})" + extra + "}";
}

std::string XPort(const std::string& last) {
  return R"({"family":"xport","ip":"{prefix}.)" + last + R"(","mac":"00-20-4A-00-00-)" + last +
         R"(","type":"X5","version":"06.0A","extVersion":"V6.10.0.3"})";
}

TEST(FloodOnASegment, MalformedDatagramsDuringASearchChangeNothing) {
  testing::TControllerHost controllers;
  controllers.SimConfig =
      R"({"controllers":[)" + XPort("20") + "," + XPort("21") + "," + Wmx("40", "") + "," +
      Wmx("41", R"(,"odd":{"valWrapped":true,"byteOrderMark":true})") + "," +
      Wmx("42", R"(,"error":{"message":"Locked","data":"at the panel"})") + "]}";
  testing::TControllerHost flooder;  // no simulator: only the flood sends from here
  std::vector<testing::TControllerHost> hosts{controllers, flooder};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  ASSERT_TRUE(program.Endpoint.Active());
  program.State.WMXOSSessionID = 815;

  program.Search(0);
  const auto quiet = Snapshot(program.Table);
  ASSERT_EQ(quiet.size(), 5u) << "both families, every controller";

  // The flood's datagrams as the program receives them, counted, then dispatched.
  const std::string flooderAddress = segment->ControllerAddress(1);
  int flooded = 0;
  program.Endpoint.SetOnDataReceived(
      [&](net::TCustomUDPSocket&, int, const std::string&, const std::string&) {
        std::array<std::uint8_t, 2048> buffer;
        net::TSockAddrIn from;
        const int n = program.Endpoint.ReadBuffer(buffer, 2048, from);
        if (n <= 0) return;
        const std::string sender = program.Endpoint.SockAddrToAddress(from);
        if (sender == flooderAddress) ++flooded;
        program.Core.Dispatch(net::TDatagram(buffer.data(), static_cast<size_t>(n)), sender);
      });

  std::unique_ptr<TPlainUdp> socket;
  TNetnsSegment::RunIn(segment->ControllerNamespace(1),
                       [&] { socket = std::make_unique<TPlainUdp>("0.0.0.0", 0); });
  ASSERT_TRUE(socket->Ok());
  const std::vector<std::string> malformed = Malformed();
  std::atomic<bool> stop = false;
  std::atomic<int> sent = 0;
  // Ten datagrams every 10 ms, one of them a broadcast: a flood that the
  // endpoint's receive queue still holds, so that no real reply is crowded out.
  std::thread flood([&] {
    for (std::size_t next = 0; !stop;) {
      for (int i = 0; i < 9; ++i, ++next) {
        sent += socket->SendTo(segment->PcAddress(), kPort, malformed[next % malformed.size()]);
      }
      // Of the kinds that no controller takes for a request.
      sent += socket->SendTo(segment->BroadcastAddress(), kPort, malformed[next % 12]);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  program.Search(0);
  stop = true;
  flood.join();

  EXPECT_GT(flooded, 1000) << "the flood reached the program during the search (" << sent
                           << " sent)";
  EXPECT_EQ(Snapshot(program.Table), quiet);
}

}  // namespace
}  // namespace trelvix::program
