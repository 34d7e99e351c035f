/*
 * Loads a help text from the application's resources, shows it in a scrolling window and prints
 * it. Screen and printer both go through LayoutHelpText with a PainterHelpDevice, and differ in
 * the area, the font's pixel size and the offset. Painting also measures: it sets the line height
 * and the scroll range that later scroll requests use. The host holds at most one window at a time
 * and reaches it by shortcut, while HelpKeyHook covers the time when a modal dialog is open.
 */
#include "ui/help_window.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/ansi_text.h"
#include "ui/font_spec.h"
#include "ui/main_layout.h"

namespace rasterbok {
namespace {

const QString HelpResourceFolder = QStringLiteral(":/MyResource/");

QString Ansi(std::string_view text) { return QString::fromStdString(AnsiToUtf8(text)); }

// Draws with a painter in the font it has selected. Character widths come from the font's
// design metrics at its em size, scaled to its pixel size, so that they do not depend on the
// device's hinting: the screen and the printer break the lines at the same words.
class PainterHelpDevice final : public HelpTextDevice {
 public:
  // Metrics and widths are taken once, here, so the painter must already have its font, and it
  // must outlive the device.
  explicit PainterHelpDevice(QPainter& painter) : painter_(painter), metrics_(painter.fontMetrics()) {
    QRawFont raw = QRawFont::fromFont(painter.font());
    // The lower bound of 1 keeps the scaling below from dividing by zero.
    const double emSize = std::max(1.0, raw.unitsPerEm());
    // QFontInfo tells the size of the font really in use, which can differ from the one asked for.
    const double pixelSize = std::max(1, QFontInfo(painter.font()).pixelSize());
    raw.setPixelSize(emSize);
    QString characters;
    // Exactly one character per byte value, so that the position in the glyph list is the byte
    // itself. Control characters go in as spaces to hold their places and get width 0 below.
    for (int c = 0; c < 256; ++c) characters += c < ' ' ? QChar(' ') : Ansi(std::string(1, static_cast<char>(c))).at(0);
    const QList<quint32> glyphs = raw.glyphIndexesForString(characters);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    for (int c = 0; c < 256 && c < advances.size(); ++c) {
      // With an em of 2048 units, an advance of 1024 at 16 pixels gives a width of 8. Any entry
      // without an advance stays 0.
      widths_[static_cast<std::size_t>(c)] = c < ' ' ? 0.0 : advances[c].x() * pixelSize / emSize;
    }
  }

  double CharacterWidth(unsigned char c) override { return widths_[c]; }
  int TextHeight(unsigned char) override { return metrics_.height(); }
  void DrawText(int x, int y, std::string_view text) override {
    // Qt places text by its baseline, while the layout gives the top of the line; the ascent is
    // the distance between them.
    painter_.drawText(x, y + metrics_.ascent(), Ansi(text));
  }

 private:
  QPainter& painter_;
  QFontMetrics metrics_;
  std::array<double, 256> widths_{};
};

// Both rectangles are asked for at the printer's resolution, so the offset is in the same dots as
// the paper size. HelpPrintArea needs it because painting starts at the printable edge and not at
// the paper's.
PrinterPage PageOf(const QPrinter& printer) {
  const int resolution = printer.resolution();
  const QPageLayout layout = printer.pageLayout();
  const QRect paper = layout.fullRectPixels(resolution);
  const QRect printable = layout.paintRectPixels(resolution);
  return {printer.logicalDpiX(), printer.logicalDpiY(), paper.width(), paper.height(),
          printable.top() - paper.top()};
}

HelpScroll ScrollOfKey(int key) {
  switch (key) {
    case Qt::Key_PageUp: return HelpScroll::PageUp;
    case Qt::Key_PageDown: return HelpScroll::PageDown;
    case Qt::Key_Up: return HelpScroll::LineUp;
    case Qt::Key_Down: return HelpScroll::LineDown;
    case Qt::Key_Home: return HelpScroll::Top;
    case Qt::Key_End: return HelpScroll::Bottom;
    default: return HelpScroll::Other;
  }
}

}  // namespace

// No value means the resource could not be opened, which is not the same as an empty text:
// OpenHelpWindow ends the program on the first only.
std::optional<std::string> LoadHelpResource(int id) {
  QFile resource(HelpResourceFolder + QString::number(id));
  if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = resource.readAll();
  return PrepareHelpText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

PrinterChoice ChoosePrinterWithDialog(QPrinter& printer, QWidget* owner) {
  QPrintDialog dialog(&printer, owner);
  // The whole text is printed in every case, so the dialog offers no choice of a part.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (dialog.exec() != QDialog::Accepted) return PrinterChoice::Cancelled;
  // An accepted dialog can still leave a printer that cannot be used, and Print reports that case
  // with a message of its own.
  return printer.isValid() ? PrinterChoice::Chosen : PrinterChoice::NoPrinter;
}

FontSpec HelpFont(int dotsPerInchY) {
  FontSpec font;
  // Negative, so that the number is taken as the em size: 12 points are 16 pixels at 96 dpi and
  // 100 at 600.
  font.lfHeight = -HelpFontPixels(dotsPerInchY);
  SetFaceName(font, "Times New Roman");
  return font;
}

bool PrintHelpPages(QPrinter& printer, std::string_view text) {
  printer.setDocName(QStringLiteral("Rasterbok help"));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const HelpArea area = HelpPrintArea(PageOf(printer));
  const QFont font = FontFromSpec(HelpFont(printer.logicalDpiY()));
  bool failed = false;
  int offset = 0;
  for (bool firstPage = true; !failed; firstPage = false) {
    // Starting the painter has already opened the first page, so a new one is asked for only from
    // the second on.
    if (!firstPage && !printer.newPage()) {
      failed = true;
      break;
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Made after setFont, because it copies the font's metrics when it is built.
    PainterHelpDevice device(painter);
    int next = -1;
    LayoutHelpText(device, area, offset, next, text);
    offset = next;
    // -1 means that the text has ended or that no line fitted; going on in the second case would
    // give blank pages without end. An offset of 0 would print the same page again.
    if (offset <= 0) break;
  }
  // The job is dropped before the painter is ended, as ending it would finish the job normally.
  if (failed) printer.abort();
  painter.end();
  return !failed;
}

HelpWindow::HelpWindow(HelpWindowHost& host, std::string text) : host_(host), text_(std::move(text)) {
  setObjectName(QStringLiteral("helpWindow"));
  setWindowTitle(QStringLiteral("Rasterbok Help"));
  // Closing deletes the window, which is why the host tests window_ before each use.
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  setPalette(background);
  setAutoFillBackground(true);

  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setObjectName(QStringLiteral("helpScrollBar"));
  // The bar never takes the focus, so the scroll keys keep reaching keyPressEvent.
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->setTracking(false);  // the text follows the thumb when it is let go
  scrollBar_->setRange(0, scrollMax_);
  // This signal comes for user actions only; setValue and setRange do not send it, so painting can
  // update the bar without starting a scroll.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, &HelpWindow::ScrollBarAction);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    resize(area.width() * 3 / 5, area.height() * 3 / 4);
  }
}

void HelpWindow::Command(int command) {
  if (command == CommandPrintHelp) Print();
}

void HelpWindow::Scroll(HelpScroll request, int thumb) {
  const int target = HelpScrollTarget(request, scrollPosition_, scrollMax_, clientHeight_, lineHeight_, thumb);
  // Qt has already moved the slider by its own step and takes over that position after the signal.
  // Setting it here puts the window's target in its place, which is needed even when the text does
  // not move.
  scrollBar_->setSliderPosition(target);
  scrollBar_->setValue(target);
  if (target == scrollPosition_) return;
  scrollPosition_ = target;
  update();
}

void HelpWindow::ScrollBarAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: Scroll(HelpScroll::LineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: Scroll(HelpScroll::LineDown); break;
    case QAbstractSlider::SliderPageStepSub: Scroll(HelpScroll::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: Scroll(HelpScroll::PageDown); break;
    case QAbstractSlider::SliderToMinimum: Scroll(HelpScroll::Top); break;
    case QAbstractSlider::SliderToMaximum: Scroll(HelpScroll::Bottom); break;
    case QAbstractSlider::SliderMove:
      // While the thumb is dragged only the thumb moves; letting it go scrolls the text there.
      if (!scrollBar_->isSliderDown()) Scroll(HelpScroll::ThumbPosition, scrollBar_->sliderPosition());
      break;
    default: break;
  }
}

void HelpWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  const PrinterChoice choice =
      host_.choosePrinter ? host_.choosePrinter(printer, this) : ChoosePrinterWithDialog(printer, this);
  // Cancelling is no failure and shows no message.
  if (choice == PrinterChoice::Cancelled) return;
  if (choice == PrinterChoice::NoPrinter) {
    host_.Messages().ShowMessage({"Cannot obtain Printer DC", "Rasterbok probleem", MessageIcon::Exclamation});
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool printed = PrintHelpPages(printer, text_);
  // Restored before the result is looked at, so that a message does not appear under the wait
  // cursor.
  QApplication::restoreOverrideCursor();
  if (!printed) {
    host_.Messages().ShowMessage({"Could not print text", "Rasterbok probleem", MessageIcon::Exclamation});
  }
  setFocus();
}

void HelpWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(FontFromSpec(HelpFont(logicalDpiY())));
  painter.setPen(Qt::black);
  const QFontMetrics metrics = painter.fontMetrics();
  // At least 1, since the page step below divides by it.
  lineHeight_ = std::max(1, metrics.height() + std::max(0, metrics.leading()));
  PainterHelpDevice device(painter);
  const HelpArea client{0, 0, width() - scrollBar_->width(), height()};
  int next = -1;
  // The layout skips a line whose top is at the area's top, so position 0 moves the text down by
  // one line: with a height of 18 the offset is -18 and the first line lands at 18. The count
  // returned, lines plus one, becomes the highest scroll position.
  scrollMax_ = LayoutHelpText(device, client, (scrollPosition_ - 1) * lineHeight_, next, text_);
  // The range goes first, because the bar would cut a value that lies beyond its old range.
  scrollBar_->setRange(0, scrollMax_);
  scrollBar_->setPageStep(std::max(1, clientHeight_ / lineHeight_));
  scrollBar_->setValue(scrollPosition_);
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
  // Paging divides this height by the line height of the last paint.
  clientHeight_ = height();
  const int barWidth = scrollBar_->sizeHint().width();
  scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
  QWidget::resizeEvent(event);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window: without a window manager there is no close box to click.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    close();
    return;
  }
  const HelpScroll request = ScrollOfKey(event->key());
  if (request != HelpScroll::Other) Scroll(request);
  // Accepted even when the key does nothing here, so it is not passed on to a parent.
  event->accept();
}

HelpWindowHost::HelpWindowHost(Platform& platform) : platform_(platform) {}

// The window holds a reference to this host and must not outlive it. If it was closed before, the
// pointer is null and the delete does nothing.
HelpWindowHost::~HelpWindowHost() { delete window_.data(); }

void HelpWindowHost::OpenHelpWindow(int textId) {
  // An open window is only brought forward: it keeps its text even when another textId is asked
  // for.
  if (window_) {
    window_->raise();
    window_->activateWindow();
    window_->setFocus();
    return;
  }
  textId_ = textId;
  std::optional<std::string> text = loadText(textId);
  if (!text) {
    if (exitProcess) {
      // When exitProcess is set it takes the place of the real exit, and if it returns, no window
      // is opened.
      exitProcess(1);
      return;
    }
    // Ends at once, as after a failed start: nothing of the run is saved at the end anyway, and
    // the windows and the application object are not taken down one by one.
    std::fflush(nullptr);
    // _Exit runs no destructors or exit handlers and need not write out buffered streams, hence
    // the flush before it.
    std::_Exit(1);
  }
  window_ = new HelpWindow(*this, std::move(*text));
  window_->showNormal();
  window_->update();
}

std::vector<Accelerator> HelpWindowHost::Accelerators() {
  return {{Qt::Key_F9, Qt::NoModifier, CommandPrintHelp, false}};
}

void HelpWindowHost::AddShortcuts(ApplicationShortcuts& shortcuts, int priority) {
  // The last function ties the table to an open window. Both functions use this host, so it must
  // still exist whenever the shortcuts call them.
  shortcuts.AddTable(
      priority, Accelerators(),
      [this](int command, Qt::KeyboardModifiers) {
        if (window_) window_->Command(command);
      },
      [this] { return !window_.isNull(); });
}

// The application object must exist before the hook is made and still be there when it is
// destroyed.
HelpKeyHook::HelpKeyHook(HelpWindowHost& host) : host_(host) { qApp->installEventFilter(this); }

HelpKeyHook::~HelpKeyHook() { qApp->removeEventFilter(this); }

bool HelpKeyHook::eventFilter(QObject* watched, QEvent* event) {
  // Without a modal dialog F9 is left to the shortcut table.
  if (event->type() != QEvent::KeyPress || QApplication::activeModalWidget() == nullptr) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const auto* widget = qobject_cast<const QWidget*>(watched);
  HelpWindow* help = host_.Window();
  // The key must be meant for the help window or a widget inside it. The watched object need not
  // be a widget at all, and then the cast gives null.
  if (key->key() != Qt::Key_F9 || help == nullptr || widget == nullptr || widget->window() != help) return false;
  // Queued, so that printing, which may open a dialog, starts after this key event is done. With
  // the window as context, the call is dropped if the window is deleted first.
  QMetaObject::invokeMethod(
      help, [help] { help->Command(CommandPrintHelp); }, Qt::QueuedConnection);
  return true;
}

}  // namespace rasterbok
