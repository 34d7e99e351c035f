// Helpers for the dialog tests: acting on a modal dialog while its loop runs, and pixels of a
// rendered dialog.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "ui/dialog_builder.h"

// Colours in failure messages as their red, green and blue.
inline void PrintTo(const QColor& colour, std::ostream* out) {
  *out << "rgb(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}

namespace rasterbok::testing {

// Calls act with the next modal dialog of the class as soon as its loop runs. Gives up after a
// while so that a dialog that never opens cannot hang the test: opened() tells whether it did.
template <typename Dialog>
class WhenModalOpens {
 public:
  explicit WhenModalOpens(std::function<void(Dialog&)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
        timer_.stop();
        opened_ = true;
        act_(*dialog);
      } else if (++polls_ > 500) {
        timer_.stop();
      }
    });
    timer_.start(5);
  }
  bool opened() const { return opened_; }

 private:
  std::function<void(Dialog&)> act_;
  QTimer timer_;
  bool opened_ = false;
  int polls_ = 0;
};

// WhenModalOpens for the template dialogs.
using WhenDialogOpens = WhenModalOpens<TemplateDialog>;

// The dialog as it shows now.
inline QImage Render(QWidget& widget) {
  QApplication::processEvents();
  return widget.grab().toImage();
}

inline QColor PixelAt(const QImage& image, QPoint point) { return image.pixelColor(point); }

}  // namespace rasterbok::testing
