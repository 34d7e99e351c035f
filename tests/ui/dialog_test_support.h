// Helpers for the dialog tests: acting on a modal dialog while its loop runs, pixels of a
// rendered dialog, and a platform that records the sounds asked of it.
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

#include "platform/platform.h"
#include "ui/dialog_builder.h"

// Colours in failure messages as their red, green and blue.
inline void PrintTo(const QColor& colour, std::ostream* out) {
  *out << "rgb(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}

namespace rasterbok::testing {

// Calls act with the next modal template dialog as soon as its loop runs. Give up after a
// while so that a dialog that never opens cannot hang the test: opened() tells whether it did.
class WhenDialogOpens {
 public:
  explicit WhenDialogOpens(std::function<void(TemplateDialog&)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<TemplateDialog*>(QApplication::activeModalWidget())) {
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
  std::function<void(TemplateDialog&)> act_;
  QTimer timer_;
  bool opened_ = false;
  int polls_ = 0;
};

// The dialog as it shows now.
inline QImage Render(QWidget& widget) {
  QApplication::processEvents();
  return widget.grab().toImage();
}

inline QColor PixelAt(const QImage& image, QPoint point) { return image.pixelColor(point); }

// A platform that answers nothing and keeps the tones it was asked to play.
class RecordingPlatform final : public Platform {
 public:
  std::vector<std::pair<int, int>> tones;  // frequency, duration

  MessageAnswer ShowMessage(const MessageRequest&) override { return MessageAnswer::Ok; }
  void MessageBeep(SystemSound) override {}
  bool Beep(int frequency, int duration) override {
    tones.emplace_back(frequency, duration);
    return true;
  }
  bool PlayWaveFile(const std::filesystem::path&) override { return false; }
  bool FileExists(const std::filesystem::path&) override { return false; }
  bool IsFixedDrive(const std::filesystem::path&) override { return true; }
  std::filesystem::path ProgramPath() override { return {}; }
  bool CreateFolder(const std::filesystem::path&) override { return false; }
  CopyResult CopyFile(const std::filesystem::path&, const std::filesystem::path&) override { return {}; }
  bool SetNormalAttributes(const std::filesystem::path&) override { return false; }
  DownloadResult Download(const std::string&, const std::filesystem::path&) override { return {}; }
};

}  // namespace rasterbok::testing
