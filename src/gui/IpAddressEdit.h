// An IPv4 address field of four octets. Its text is the value: each part is
// read on its own, an empty or unreadable part as 0, so what the field shows
// is what counts, also for an octet that is still being typed. A part above
// 255 cannot be typed, so nothing shown is ever read as another number.
#pragma once

#include <QLineEdit>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace trelvix::gui {

class TIpAddressEdit : public QLineEdit {
 public:
  explicit TIpAddressEdit(QWidget* parent = nullptr);

  std::array<std::uint8_t, 4> Octets() const;
  // The four octets as dotted decimal; an empty field reads 0.0.0.0.
  std::string AddressText() const;
  void SetAddressText(const std::string& text);

  std::function<void()> OnExit;  // the focus went on to another control (LeavesField)

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace trelvix::gui
