// Hands a document or an address to the desktop's default handler.
#pragma once

#include <string>

namespace trelvix::gui {

// What the technician is told when no handler took it: the address or the file, to
// open by hand.
inline constexpr const char* kNoBrowser =
    "No web browser could be started. Open this address in a browser:\r";
inline constexpr const char* kNoDocumentViewer =
    "No program to show the manual could be started. Open this file with a PDF viewer:\r";

class TDesktopOpener {
 public:
  virtual ~TDesktopOpener() = default;
  // False when no handler took it (none registered, or it failed to start).
  virtual bool OpenDocument(const std::string& path) = 0;
  virtual bool OpenUrl(const std::string& url) = 0;
};

// The desktop's own handlers (QDesktopServices).
class TQtDesktopOpener : public TDesktopOpener {
 public:
  bool OpenDocument(const std::string& path) override;
  bool OpenUrl(const std::string& url) override;
};

}  // namespace trelvix::gui
