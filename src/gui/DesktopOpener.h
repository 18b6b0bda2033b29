// Hands a document or an address to the desktop's default handler.
#pragma once

#include <string>

namespace trelvix::gui {

class TDesktopOpener {
 public:
  virtual ~TDesktopOpener() = default;
  virtual void OpenDocument(const std::string& path) = 0;
  virtual void OpenUrl(const std::string& url) = 0;
};

// The desktop's own handlers (QDesktopServices); results are not examined.
class TQtDesktopOpener : public TDesktopOpener {
 public:
  void OpenDocument(const std::string& path) override;
  void OpenUrl(const std::string& url) override;
};

}  // namespace trelvix::gui
