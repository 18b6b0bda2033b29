#include "support/Wine.h"

#include <windows.h>

namespace trelvix::testing {

bool RunningUnderWine() {
  // Wine's own ntdll exports its version; Windows' has no such entry.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace trelvix::testing
