/*
 * Gives screen readers a progress-bar interface for TGradientProgressBar.
 * InstallProgressBarAccessible registers a factory that wraps only objects of that type, and the
 * wrapper gives the bar's Position as its value on a 0 to 100 scale, with the bar's text, or the
 * percentage when that text is empty, as the value text.
 */
#include "gui/ProgressBarAccessible.h"

#include <QAccessibleWidget>

#include "gui/GradientProgressBar.h"

namespace trelvix::gui {
namespace {

class TProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TProgressBarAccessible(TGradientProgressBar* bar)
      : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    // The count over the bar ("3 of 12") says more than the bare percentage.
    if (t == QAccessible::Value) {
      return Bar()->Text().isEmpty() ? QString("%1%").arg(Bar()->Position()) : Bar()->Text();
    }
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return Bar()->Position(); }
  void setCurrentValue(const QVariant&) override {}  // shows progress, takes no input
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  const TGradientProgressBar* Bar() const {
    return static_cast<const TGradientProgressBar*>(object());
  }
};

QAccessibleInterface* ProgressBarFactory(const QString&, QObject* object) {
  auto* bar = dynamic_cast<TGradientProgressBar*>(object);
  return bar != nullptr ? new TProgressBarAccessible(bar) : nullptr;
}

}  // namespace

void InstallProgressBarAccessible() {
  // A function-local static runs the lambda once, so the factory is installed at most once, even
  // from several threads.
  static const bool installed = [] {
    QAccessible::installFactory(ProgressBarFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace trelvix::gui
