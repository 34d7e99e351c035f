/*
 * Shows the program's message boxes and plays its sounds through Qt, and passes file work on to
 * helper functions. A sound is first made as SoundData, then turned by DeviceData into bytes the
 * output device accepts. Beep and PlayWaveFile hand it to PlayBlocking and wait there for the end.
 * MessageBeep instead leaves its sink, buffer and bytes in Impl, where they live on after the call
 * returns.
 */
#include "platform/qt_platform.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "files/file_set.h"
#include "platform/ansi_text.h"
#include "platform/file_services.h"
#include "platform/sound_data.h"

namespace rasterbok {
namespace {

// QString::fromStdString expects UTF-8, so Windows-1252 text must be converted first; a lone byte
// 0xE9 (é) would otherwise be invalid.
QString Ansi(const std::string& text) { return QString::fromStdString(AnsiToUtf8(text)); }

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The sound as bytes in a format the device takes: float samples, or 16-bit integers.
std::optional<std::pair<QAudioFormat, QByteArray>> DeviceData(const QAudioDevice& device, const SoundData& sound) {
  QAudioFormat format;
  format.setSampleRate(sound.sampleRate);
  format.setChannelCount(sound.channels);
  format.setSampleFormat(QAudioFormat::Float);
  // Float comes first because the samples can then be copied as they are. The QByteArray takes its
  // own copy, so the result does not depend on the life of sound.
  if (device.isFormatSupported(format)) {
    return std::pair{format, QByteArray(reinterpret_cast<const char*>(sound.samples.data()),
                                        static_cast<qsizetype>(sound.samples.size() * sizeof(float)))};
  }
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(sound.samples.size() * 2), Qt::Uninitialized);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    // Relies on samples in -1..1: 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16383,
    // the fraction being cut off.
    const auto v = static_cast<std::int16_t>(sound.samples[i] * 32767.0f);
    // The low byte goes first: 16383 (0x3FFF) is stored as FF 3F.
    bytes[static_cast<qsizetype>(2 * i)] = static_cast<char>(v & 0xFF);
    bytes[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>((v >> 8) & 0xFF);
  }
  return std::pair{format, bytes};
}

// Plays the sound on a thread of its own and waits for it, so that no event of the caller's
// thread is handled while it plays.
bool PlayBlocking(const SoundData& sound) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return false;
  auto data = DeviceData(device, sound);
  if (!data) return false;
  // Checked after the device, so an empty sound succeeds just when a device with a usable format
  // is there.
  if (sound.samples.empty()) return true;
  // The samples of all channels are counted together, hence the division by channels: 96000
  // samples in stereo at 48000 Hz last 1000 ms. The long long keeps the product from overflowing.
  const long long lengthMs = static_cast<long long>(sound.samples.size()) * 1000 / sound.channels / sound.sampleRate;
  // Written by the worker thread and read after wait() has returned, so it needs no lock. It stays
  // false on a timeout, a start error or a stop before the data ran out.
  bool played = false;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    QBuffer buffer(&data->second);
    buffer.open(QIODevice::ReadOnly);
    // Buffer, sink and loop are created inside the worker so that they belong to its thread and
    // their events are handled by its loop.
    QAudioSink sink(device, data->first);
    QEventLoop loop;
    QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State state) {
      // Idle means that the sink has run out of data, which counts as played to the end.
      if (state == QAudio::IdleState) {
        played = true;
        loop.quit();
      } else if (state == QAudio::StoppedState) {
        loop.quit();
      }
    });
    // A device that never reports the end must not hang the program.
    QTimer::singleShot(static_cast<int>(lengthMs + 3000), &loop, &QEventLoop::quit);
    sink.start(&buffer);
    // Without this return a failed start would sit in the loop until the timer fired.
    if (sink.error() != QAudio::NoError) return;
    loop.exec();
    sink.stop();
  }));
  thread->start();
  // The lambda holds references to locals of this function, so the function may not return before
  // the thread has ended.
  thread->wait();
  return played;
}

struct Chime {
  int frequency;
  int durationMs;
};

// The notes are played in the order listed. Simple, and any value without a case, gets the single
// note at the end.
std::vector<Chime> ChimeOf(SystemSound sound) {
  switch (sound) {
    case SystemSound::Asterisk: return {{1047, 70}, {1319, 110}};
    case SystemSound::Exclamation: return {{880, 90}, {659, 140}};
    case SystemSound::Hand: return {{523, 80}, {392, 80}, {262, 140}};
    case SystemSound::Question: return {{784, 70}, {988, 110}};
    case SystemSound::Ok: return {{988, 100}};
    case SystemSound::Simple: break;
  }
  return {{750, 90}};
}

}  // namespace

struct QtPlatform::Impl {
  // A QPointer turns null when the window is destroyed, so a later owned message appears without
  // owner instead of using a dead pointer.
  QPointer<QWidget> mainWindow;
  // The message beep plays while the program goes on; a new one replaces the one playing.
  std::unique_ptr<QAudioSink> beepSink;
  // The sink reads from this buffer and the buffer from beepBytes, so both must stay in place
  // while the beep sounds.
  std::unique_ptr<QBuffer> beepBuffer;
  QByteArray beepBytes;
};

QtPlatform::QtPlatform() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete: unique_ptr cannot delete it from the header's forward
// declaration.
QtPlatform::~QtPlatform() = default;

void QtPlatform::SetMainWindow(QWidget* window) { impl_->mainWindow = window; }

MessageAnswer QtPlatform::ShowMessage(const MessageRequest& request) {
  QWidget* owner = request.ownedByMainWindow ? impl_->mainWindow.data() : nullptr;
  QMessageBox box(BoxIcon(request.icon), Ansi(request.caption), Ansi(request.text), QMessageBox::NoButton, owner);
  // Without this Qt may guess that a text containing tags is rich text and format it.
  box.setTextFormat(Qt::PlainText);
  if (request.buttons != MessageButtons::Ok) {
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nee"), QMessageBox::NoRole);
    QPushButton* cancel = request.buttons == MessageButtons::YesNoCancel
                              ? box.addButton(QStringLiteral("Annuleren"), QMessageBox::RejectRole)
                              : nullptr;
    box.setDefaultButton(request.buttons == MessageButtons::YesNoDefaultNo ? no : yes);
    // Escape and the window's close button count as a click on this button, which gives the
    // answers promised in Platform::ShowMessage.
    box.setEscapeButton(cancel != nullptr ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes) return MessageAnswer::Yes;
    if (box.clickedButton() == no) return MessageAnswer::No;
    // Reached when neither Ja nor Nee was clicked.
    return cancel != nullptr ? MessageAnswer::Cancel : MessageAnswer::No;
  }
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
  return MessageAnswer::Ok;
}

void QtPlatform::MessageBeep(SystemSound sound) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  SoundData chime;
  // Must equal the rate at which MakeTone produces its samples; SoundData starts with 0.
  chime.sampleRate = ToneSampleRate;
  // Joins the notes into one sound, so that one sink plays them without a gap: Asterisk becomes 70
  // + 110 = 180 ms.
  for (const Chime& note : ChimeOf(sound)) {
    const SoundData tone = MakeTone(note.frequency, note.durationMs);
    chime.samples.insert(chime.samples.end(), tone.samples.begin(), tone.samples.end());
  }
  auto data = device.isNull() ? std::nullopt : DeviceData(device, chime);
  if (!data) {
    // Without a device, or with one that takes neither sample format, the system's own beep has to
    // do.
    QApplication::beep();
    return;
  }
  // The old sink goes first, since it may still be reading the buffer and bytes that the next
  // lines replace.
  impl_->beepSink.reset();
  impl_->beepBytes = data->second;
  impl_->beepBuffer = std::make_unique<QBuffer>(&impl_->beepBytes);
  impl_->beepBuffer->open(QIODevice::ReadOnly);
  impl_->beepSink = std::make_unique<QAudioSink>(device, data->first);
  impl_->beepSink->start(impl_->beepBuffer.get());
}

bool QtPlatform::Beep(int frequency, int duration) {
  // Refused before a tone is made, so bad values give false even where a device is present.
  if (frequency < 37 || frequency > 32767 || duration <= 0) return false;
  return PlayBlocking(MakeTone(frequency, duration));
}

bool QtPlatform::PlayWaveFile(const std::filesystem::path& file) {
  // Only a regular file: a pipe would hold the signal up for ever, a device never ends.
  std::error_code error;
  // The error_code overload reports a missing or unreachable file as false instead of throwing.
  if (!std::filesystem::is_regular_file(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::optional<SoundData> sound = ParseWaveFile(bytes);
  return sound && PlayBlocking(*sound);
}

bool QtPlatform::FileExists(const std::filesystem::path& path) { return FileExistsOnDisk(path); }

std::filesystem::path QtPlatform::ProgramPath() {
  std::error_code error;
  // On Linux this link names the running executable. Where it cannot be read, as on systems
  // without /proc, Qt supplies the path.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && !self.empty()) return self;
  return std::filesystem::path(QCoreApplication::applicationFilePath().toStdString());
}

bool QtPlatform::CreateFolder(const std::filesystem::path& folder) { return CreateFolderOnDisk(folder); }

CopyResult QtPlatform::CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  return CopyFileOnDisk(from, to);
}

bool QtPlatform::SetNormalAttributes(const std::filesystem::path& path) { return SetNormalAttributesOnDisk(path); }

int QtPlatform::ReplaceFiles(const std::vector<FileContents>& files) {
  // All files go to ReplaceFileSet in one call; a call per file would lose the all-or-nothing
  // promise.
  std::vector<FileSetItem> items;
  for (const FileContents& file : files) items.push_back({file.path, file.bytes});
  return ReplaceFileSet(items).error;
}

DownloadResult QtPlatform::Download(const std::string& address, const std::filesystem::path& target) {
  return DownloadToFile(address, target);
}

}  // namespace rasterbok
