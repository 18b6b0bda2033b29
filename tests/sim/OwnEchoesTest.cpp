// The simulator's own broadcast replies come back to its socket from an address
// it holds; a PC at that same address must still be heard.
#include <gtest/gtest.h>

#include "sim/OwnEchoes.h"

namespace trelvix::sim {
namespace {

using namespace std::chrono_literals;
using TBytesVector = std::vector<std::uint8_t>;

TEST(SimOwnEchoes, EachSentDatagramIsTakenBackOnceAndOnlyWhileFresh) {
  TOwnEchoes echoes;
  const auto t0 = TOwnEchoes::TClock::now();
  const TBytesVector reply{0x02, 'r', 'e', 'p', 'l', 'y', 0x03};
  const TBytesVector request{0x02, 'r', 'e', 'a', 'd', 0x03};

  echoes.Sent(reply, t0);
  echoes.Sent(reply, t0 + 10ms);  // a controller that answers twice
  EXPECT_FALSE(echoes.TakeEcho(request, t0 + 20ms)) << "never sent: a request to answer";
  EXPECT_TRUE(echoes.TakeEcho(reply, t0 + 20ms));
  EXPECT_TRUE(echoes.TakeEcho(reply, t0 + 30ms));
  EXPECT_FALSE(echoes.TakeEcho(reply, t0 + 40ms)) << "both copies came back already";

  echoes.Sent(reply, t0 + 1s);
  EXPECT_FALSE(echoes.TakeEcho(reply, t0 + 4s)) << "too old to be an echo";
  echoes.Sent(reply, t0 + 5s);
  EXPECT_TRUE(echoes.TakeEcho(reply, t0 + 5s + 1ms));
}

}  // namespace
}  // namespace trelvix::sim
