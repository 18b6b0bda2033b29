// Whether the test runs under Wine, which gives Windows programs most of
// Windows but not every part of it (the ARP cache stays the host's).
#pragma once

namespace trelvix::testing {

bool RunningUnderWine();

}  // namespace trelvix::testing
