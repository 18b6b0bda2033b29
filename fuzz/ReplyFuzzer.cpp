// Feeds arbitrary datagrams to the reply recognition of the broadcast frame
// and reads every value the program would read from what it accepts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "wmxos/ReplyFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trelvix::wmxos;
  auto reply = RecognizeReply(std::span<const std::uint8_t>(data, size), "02-00-00-AA-BB-CC", 815);
  if (!reply) return 0;
  for (const char* kind : {"error", "result"}) {
    const TJson* value = GetJsonMember(reply->Object, kind);
    if (!value || !value->is_object()) continue;
    for (const char* name : {"ID", "VERS", "OSVERS", "ADDR", "DHCP", "IPADDR", "MASK", "GATEWAY",
                             "HOST", "PORT", "HOSTNAME", "ETHPROT", "message", "data"}) {
      const std::string text = GetJsonText(*value, name);
      (void)TextToBoolean(text);
      (void)TextToInteger(text);
    }
  }
  return 0;
}
