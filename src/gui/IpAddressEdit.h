// An IPv4 address field of four octets. Its text is the value: only a whole
// address (four numbers 0..255) counts as one; anything less is reported as
// no address, never completed into one. A part above 255 cannot be typed.
// A row value that is no address is not put into the field: the field stays
// empty and shows "(not an address: ...)" until an address is typed.
#pragma once

#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>

#include "devices/AddressOctets.h"

namespace trelvix::gui {

class TIpAddressEdit : public QLineEdit {
 public:
  explicit TIpAddressEdit(QWidget* parent = nullptr);

  // The address in the field; nothing unless its text is a whole one.
  std::optional<devices::TOctets> Address() const;
  // The text as it stands.
  std::string AddressText() const;
  // Puts a text into the field as typing would.
  void SetAddressText(const std::string& text);
  // Loads the field from a row's value, which may be no address.
  void LoadRowValue(const std::string& rowText);
  // The row's value the field was loaded without; empty when it was an address.
  const std::string& ReportedNonAddress() const { return FReported; }

  std::function<void()> OnExit;  // the focus went on to another control (LeavesField)

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::string FReported;
};

}  // namespace trelvix::gui
