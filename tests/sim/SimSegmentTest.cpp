// trelvix-sim on a segment of namespaces, seen by a small client of its own
// in the PC namespace that builds requests by hand and reads replies byte by
// byte. Nothing of the program's codecs is used here.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/NetnsSegment.h"
#include "support/PlainUdp.h"
#include "support/PollUntil.h"

namespace trelvix::testing {
namespace {

constexpr std::uint16_t kPort = 30718;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::uint8_t At(const std::string& bytes, size_t i) {
  return static_cast<std::uint8_t>(bytes.at(i));
}

const std::string kDeviceQuery = Bytes({0, 0, 0, 0xF6});
const std::string kExtVersionQuery = Bytes({0, 0, 0, 0xF4});
const std::string kSetupQuery = Bytes({0, 0, 0, 0xE0});

struct TReply {
  std::string Data;
  std::string From;
};

// Everything that arrives until `done` holds for what came, or `ms` passed.
std::vector<TReply> CollectUntil(TPlainUdp& client, int ms,
                                 const std::function<bool(const std::vector<TReply>&)>& done) {
  std::vector<TReply> replies;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done(replies)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    TReply r;
    if (client.Receive(r.Data, r.From, static_cast<int>(left.count()))) replies.push_back(r);
  }
  return replies;
}

// Everything that arrives within `ms`, or until `enough` replies came.
std::vector<TReply> Collect(TPlainUdp& client, int ms, size_t enough = SIZE_MAX) {
  return CollectUntil(client, ms,
                      [enough](const auto& replies) { return replies.size() >= enough; });
}

// Whether an address is on an interface of a namespace: the simulator puts a
// controller's address there when the controller comes up under it.
bool HasAddress(const std::string& ns, const std::string& ip) {
  bool found = false;
  TNetnsSegment::RunIn(ns, [&] {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return;
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text,
                  sizeof text);
      found = found || ip == text;
    }
    ::freeifaddrs(list);
  });
  return found;
}

std::string XPort(const std::string& ip, const std::string& mac, const std::string& extra = "") {
  return R"({"family":"xport","ip":")" + ip + R"(","mac":")" + mac +
         R"(","type":"X5","version":"06.0A","extVersion":"V6.10.0.3")" + extra + "}";
}

std::string Sim(const std::string& controllers, const std::string& extra = "") {
  return R"({"interface":"eth0","controllers":[)" + controllers + "]" + extra + "}";
}

TControllerHost SimHost(const std::string& config, const std::string& address = "") {
  TControllerHost host;
  host.SimConfig = config;
  host.Address = address;
  return host;
}

// The PC's side of the wire, bound like the program's endpoint is.
struct TPcSide {
  std::unique_ptr<TPlainUdp> Unicast;    // on the PC's address: unicast replies only
  std::unique_ptr<TPlainUdp> Broadcast;  // on the wildcard: broadcast replies

  explicit TPcSide(const TNetnsSegment& segment) {
    TNetnsSegment::RunIn(segment.PcNamespace(), [&] {
      Unicast = std::make_unique<TPlainUdp>(segment.PcAddress(), kPort, true);
      Broadcast = std::make_unique<TPlainUdp>("0.0.0.0", kPort, true);
    });
    Unicast->EnlargeQueue();
    Broadcast->EnlargeQueue();
  }
};

TEST(SimXPort, AnswersEachQueryWithItsReplyBytes) {
  std::vector<TControllerHost> hosts{SimHost(Sim(XPort("{prefix}.20", "00-20-4A-0B-1C-2D")))};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TPcSide pc(*segment);
  const std::string device = segment->Prefix() + ".20";

  ASSERT_TRUE(pc.Unicast->SendTo(segment->BroadcastAddress(), kPort, kDeviceQuery));
  auto replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  const std::string& r = replies[0].Data;
  EXPECT_EQ(replies[0].From, device);
  ASSERT_EQ(r.size(), 30u);
  EXPECT_EQ(At(r, 3), 0xF7);
  EXPECT_EQ(At(r, 6), 0x0A);
  EXPECT_EQ(At(r, 7), 0x06);
  EXPECT_EQ(r.substr(8, 2), "X5");
  EXPECT_EQ(r.substr(24, 6), Bytes({0x00, 0x20, 0x4A, 0x0B, 0x1C, 0x2D}));

  ASSERT_TRUE(pc.Unicast->SendTo(device, kPort, kExtVersionQuery));
  replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_EQ(replies[0].Data.size(), 33u);
  EXPECT_EQ(At(replies[0].Data, 3), 0xF5);
  EXPECT_EQ(replies[0].Data.substr(16, 10), "V6.10.0.3" + std::string(1, '\0'));

  ASSERT_TRUE(pc.Unicast->SendTo(device, kPort, kSetupQuery));
  replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  const std::string& setup = replies[0].Data;
  ASSERT_EQ(setup.size(), 124u);
  EXPECT_EQ(At(setup, 3), 0xD0);
  in_addr a{};
  std::memcpy(&a, setup.data() + 4, 4);
  EXPECT_EQ(std::string(::inet_ntoa(a)), device) << "record 0 holds the stored address";
  EXPECT_EQ(At(setup, 4 + 6), 8) << "a /24 is eight host bits";

  // Not a request: 31 bytes with a known code gets nothing. A check of silence:
  // the answers above came within milliseconds, so a short look is enough.
  ASSERT_TRUE(pc.Unicast->SendTo(device, kPort, kDeviceQuery + std::string(27, '\0')));
  EXPECT_TRUE(Collect(*pc.Unicast, 300).empty());

  // Every request is on the record, with who sent it to where.
  auto record = segment->SimRecord(0);
  ASSERT_EQ(record.size(), 4u);
  auto first = nlohmann::json::parse(record[0]);
  EXPECT_EQ(first["sender"], segment->PcAddress() + ":30718");
  EXPECT_EQ(first["receiver"], segment->BroadcastAddress());
  EXPECT_EQ(first["bytes"], "000000f6");
}

TEST(SimXPort, KeepsWhatIsWrittenAndRestartsUnderTheNewAddress) {
  std::vector<TControllerHost> hosts{SimHost(
      Sim(XPort("{prefix}.20", "00-20-4A-00-00-20", R"(,"knobs":{"restartDelayMs":200})")))};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TPcSide pc(*segment);
  const std::string before = segment->Prefix() + ".20";
  const std::string after = segment->Prefix() + ".21";

  ASSERT_TRUE(pc.Unicast->SendTo(before, kPort, kSetupQuery));
  auto replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  std::string record = replies[0].Data.substr(4);
  record[3] = 21;                         // new address .21
  record[100] = static_cast<char>(0x5A);  // and a byte the program never touches

  std::string recordThree = Bytes({0x00, 0x01, 0x00, 0xC3}) + std::string(126, '\x33');
  ASSERT_TRUE(pc.Unicast->SendTo(before, kPort, recordThree));
  replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].Data, Bytes({0, 0, 0, 0xB3}));

  ASSERT_TRUE(pc.Unicast->SendTo(before, kPort, Bytes({0, 0, 0, 0xFD}) + record));
  replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].Data, Bytes({0, 0, 0, 0xFB}));
  EXPECT_EQ(replies[0].From, before) << "acknowledged before the restart";

  // Asked before it is up, the new address would hold the query in the PC's
  // neighbour resolution, and its late answer would meet the checks below.
  const std::string controller = segment->ControllerNamespace(0);
  ASSERT_TRUE(PollUntil([&] {
    return HasAddress(controller, after) && !HasAddress(controller, before);
  })) << "no restart under "
      << after;
  ASSERT_TRUE(pc.Unicast->SendTo(after, kPort, kSetupQuery));
  replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].From, after);
  EXPECT_EQ(replies[0].Data.substr(4), record) << "every written byte is kept";

  // A check of silence, kept short: the address answered within milliseconds
  // while it was there.
  ASSERT_TRUE(pc.Unicast->SendTo(before, kPort, kDeviceQuery));
  EXPECT_TRUE(Collect(*pc.Unicast, 300).empty()) << "the old address is gone";
}

TEST(SimXPort, ControllerOutsideTheSubnetAnswersABroadcast) {
  std::vector<TControllerHost> hosts{
      SimHost(Sim(XPort("{foreign}.5", "00-20-4A-00-00-05")), "{foreign}.5/24")};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TPcSide pc(*segment);
  ASSERT_TRUE(pc.Unicast->SendTo(segment->BroadcastAddress(), kPort, kDeviceQuery));
  auto replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].From, segment->ForeignPrefix() + ".5");
  EXPECT_EQ(replies[0].Data.size(), 30u);
}

// Defined below with the other frame helpers.
std::string Frame(const std::string& receiverMac, const std::string& json);

TEST(SimScale, TwoThousandControllersOfEachFamilyAnswerOneBroadcast) {
  // 4000 addresses run on past one /24 from {foreign}.1; all outside the PC's subnet.
  std::vector<TControllerHost> hosts{SimHost(Sim("", R"(,"generate":[
      {"family":"xport","first":"{foreign}.1","count":2000,"firstMac":"00-20-4A-10-00-00"},
      {"family":"wmxos","first":"{foreign}.1","offset":2000,"count":2000,"firstMac":"00-50-C2-10-00-00"}])"))};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TPcSide pc(*segment);
  auto countSenders = [](const std::vector<TReply>& replies, size_t length, std::uint8_t first,
                         size_t at) {
    std::map<std::string, int> senders;
    for (const auto& r : replies) {
      if ((length == 0 || r.Data.size() == length) && r.Data.size() > at &&
          At(r.Data, at) == first) {
        ++senders[r.From];
      }
    }
    return senders.size();
  };

  ASSERT_TRUE(pc.Unicast->SendTo(segment->BroadcastAddress(), kPort, kDeviceQuery));
  EXPECT_EQ(countSenders(Collect(*pc.Unicast, 10000, 2000), 30, 0xF7, 3), 2000u);

  ASSERT_TRUE(pc.Unicast->SendTo(
      segment->BroadcastAddress(), kPort,
      Frame("FF-FF-FF-FF-FF-FF", R"({"jsonrpc":"2.0","method":"readcfg","id":7})")));
  EXPECT_EQ(countSenders(Collect(*pc.Unicast, 10000, 2000), 0, 0x02, 0), 2000u);
}

TEST(SimXPort, TakesTheAddressOfAConnectionRequestToPort1) {
  TControllerHost host = SimHost(Sim(XPort("{foreign}.9", "00-20-4A-AA-BB-09")), "{foreign}.9/24");
  host.Mac = "00:20:4a:aa:bb:09";
  std::vector<TControllerHost> hosts{host};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TPcSide pc(*segment);
  const std::string temporary = segment->Prefix() + ".50";

  // What the PC does: a static neighbour entry, then a connection attempt.
  ASSERT_EQ(std::system(("ip -n " + segment->PcNamespace() + " neigh replace " + temporary +
                         " lladdr 00:20:4a:aa:bb:09 dev eth0 nud permanent")
                            .c_str()),
            0);
  int fd = -1;
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(1);
    to.sin_addr.s_addr = ::inet_addr(temporary.c_str());
    ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  });
  // The controller takes the address from the attempt's first segment; the
  // attempt stays open until it has.
  const bool taken =
      PollUntil([&] { return HasAddress(segment->ControllerNamespace(0), temporary); });
  ::close(fd);
  ASSERT_TRUE(taken) << "the controller did not take " << temporary;

  ASSERT_TRUE(pc.Unicast->SendTo(temporary, kPort, kDeviceQuery));
  auto replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].From, temporary);
  EXPECT_EQ(replies[0].Data.substr(24, 6), Bytes({0x00, 0x20, 0x4A, 0xAA, 0xBB, 0x09}));
}

TEST(SimKnobs, ReplyWayTimingAndSilence) {
  auto knob = [](const std::string& knobs) { return R"(,"knobs":{)" + knobs + "}"; };
  std::vector<TControllerHost> hosts{
      SimHost(Sim(XPort("{prefix}.31", "00-20-4A-00-00-31", knob(R"("reply":"directed")")) + "," +
                  XPort("{prefix}.32", "00-20-4A-00-00-32", knob(R"("reply":"limited")")) + "," +
                  XPort("{prefix}.33", "00-20-4A-00-00-33", knob(R"("answerTwice":true)")) + "," +
                  XPort("{prefix}.34", "00-20-4A-00-00-34", knob(R"("silent":true)")) + "," +
                  XPort("{prefix}.35", "00-20-4A-00-00-35", knob(R"("delayMs":400)"))))};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TPcSide pc(*segment);
  ASSERT_TRUE(pc.Unicast->SendTo(segment->BroadcastAddress(), kPort, kDeviceQuery));

  auto from = [&](const std::vector<TReply>& replies) {
    std::vector<std::string> out;
    for (const auto& r : replies) {
      // The PC's own broadcast comes back to its wildcard socket; it is no reply.
      if (r.From != segment->PcAddress()) out.push_back(r.From.substr(r.From.rfind('.') + 1));
    }
    return out;
  };
  // .35 answers 400 ms late, after every reply the others send at once, .34's
  // included if it were not silent.
  auto unicast = Collect(*pc.Unicast, 5000, 3);
  auto broadcast = CollectUntil(*pc.Broadcast, 5000,
                                [&](const auto& replies) { return from(replies).size() >= 2; });
  // Whatever else would come is due by now: a short look for more, a check of silence.
  for (auto& r : Collect(*pc.Unicast, 200)) unicast.push_back(r);
  for (auto& r : Collect(*pc.Broadcast, 200)) broadcast.push_back(r);
  // Unicast replies: .33 twice, the delayed .35 last; .34 never.
  EXPECT_EQ(from(unicast), (std::vector<std::string>{"33", "33", "35"}));
  std::vector<std::string> broadcasts = from(broadcast);
  std::sort(broadcasts.begin(), broadcasts.end());
  EXPECT_EQ(broadcasts, (std::vector<std::string>{"31", "32"}));
}

// A broadcast frame as the PC sends it: start byte, PC MAC, receiver MAC, JSON, end byte.
std::string Frame(const std::string& receiverMac, const std::string& json) {
  std::string frame = Bytes({0x02, 0xAA, 0xBB, 0xCC, 0x00, 0x00, 0x01});
  for (int i = 0; i < 6; ++i) {
    frame.push_back(static_cast<char>(
        std::stoi(receiverMac.substr(static_cast<size_t>(3 * i), 2), nullptr, 16)));
  }
  return frame + json + Bytes({0x03});
}

nlohmann::json ReplyJson(const TReply& reply, std::string* receiver) {
  const std::string& f = reply.Data;
  EXPECT_GE(f.size(), 16u);
  EXPECT_EQ(At(f, 0), 0x02);
  EXPECT_EQ(At(f, f.size() - 1), 0x03);
  *receiver = f.substr(7, 6);
  return nlohmann::json::parse(f.substr(13, f.size() - 14));
}

TEST(SimWmx, ReadWriteAndResetThroughBroadcastFrames) {
  std::string wmx = R"({"family":"wmxos","ip":"{prefix}.40","mac":"00-50-C2-00-00-40",
                        "config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"HOSTNAME":"press-7"}})";
  std::string failing = R"({"family":"wmxos","ip":"{prefix}.41","mac":"00-50-C2-00-00-41",
                            "error":{"message":"Locked","data":"configuration is write protected"}})";
  std::vector<TControllerHost> hosts{SimHost(Sim(wmx + "," + failing))};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TPcSide pc(*segment);
  const std::string pcMac = Bytes({0xAA, 0xBB, 0xCC, 0x00, 0x00, 0x01});

  ASSERT_TRUE(pc.Unicast->SendTo(
      segment->BroadcastAddress(), kPort,
      Frame("FF-FF-FF-FF-FF-FF", R"({"jsonrpc":"2.0","method":"readcfg","id":815})")));
  auto replies = Collect(*pc.Unicast, 2000, 2);
  ASSERT_EQ(replies.size(), 2u);
  std::map<std::string, nlohmann::json> bySender;
  for (const auto& r : replies) {
    std::string receiver;
    bySender[r.From] = ReplyJson(r, &receiver);
    EXPECT_EQ(receiver, pcMac);
  }
  const auto& config = bySender.at(segment->Prefix() + ".40");
  EXPECT_EQ(config["id"], 815);
  EXPECT_EQ(config["result"]["ID"], "WMX-200");
  EXPECT_EQ(config["result"]["PORT"], 10001);
  EXPECT_EQ(config["result"]["HOSTNAME"], "press-7");
  EXPECT_EQ(config["result"]["IPADDR"], segment->Prefix() + ".40");

  ASSERT_TRUE(pc.Unicast->SendTo(
      segment->BroadcastAddress(), kPort,
      Frame(
          "00-50-C2-00-00-40",
          R"({"jsonrpc":"2.0","method":"writecfg","params":{"DHCP":0,"IPADDR":")" +
              segment->Prefix() +
              R"(.40","MASK":"255.255.255.0","GATEWAY":"0.0.0.0","HOST":"0.0.0.0","PORT":10002,"HOSTNAME":"press-8"},"id":815})")));
  replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u) << "only the addressed controller answers";
  std::string receiver;
  EXPECT_EQ(ReplyJson(replies[0], &receiver)["result"], "OK");

  ASSERT_TRUE(pc.Unicast->SendTo(
      segment->BroadcastAddress(), kPort,
      Frame("00-50-C2-00-00-41", R"({"jsonrpc":"2.0","method":"resetcfg","id":815})")));
  replies = Collect(*pc.Unicast, 2000, 1);
  ASSERT_EQ(replies.size(), 1u);
  auto error = ReplyJson(replies[0], &receiver);
  EXPECT_EQ(error["error"]["message"], "Locked");
  EXPECT_EQ(error["error"]["data"], "configuration is write protected");

  // The write is kept: a new readcfg shows it.
  ASSERT_TRUE(pc.Unicast->SendTo(
      segment->BroadcastAddress(), kPort,
      Frame("FF-FF-FF-FF-FF-FF", R"({"jsonrpc":"2.0","method":"readcfg","id":816})")));
  replies = Collect(*pc.Unicast, 2000, 2);
  bool shown = false;
  for (const auto& r : replies) {
    if (r.From != segment->Prefix() + ".40") continue;
    shown = true;
    auto again = ReplyJson(r, &receiver);
    EXPECT_EQ(again["result"]["PORT"], 10002);
    EXPECT_EQ(again["result"]["HOSTNAME"], "press-8");
  }
  EXPECT_TRUE(shown) << "the written controller answered the second readcfg";
}

}  // namespace
}  // namespace trelvix::testing
