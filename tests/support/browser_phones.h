// Phones in real browsers for the window's tests: tests/browser/phones.js run by node as a child
// process, Chromium in phone emulation (playwright-core) or WebKitGTK (its WebDriver), stepped one
// command a line. While a phone's reply is awaited the window's events run, so the program under
// test serves the page meanwhile. Every wait is bounded. Linux only.
#pragma once

#ifndef _WIN32

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/find_program.h"

namespace rasterbok::testing {

enum class PhoneEngine { Chromium, WebKit };
inline void PrintTo(PhoneEngine engine, std::ostream* out) { *out << (engine == PhoneEngine::Chromium ? "Chromium" : "WebKit"); }

// A phone's reply: kind "ok" (done; a wait met), "no" (a wait ran out of time), "fault" (the
// step failed) or empty (no reply in time); value what it awaited or saw last, or the fault.
struct PhoneReply {
  std::string kind;
  std::string value;

  bool Done() const { return kind == "ok"; }
  friend std::ostream& operator<<(std::ostream& out, const PhoneReply& reply) {
    return out << (reply.kind.empty() ? std::string("no reply") : reply.kind) << ": " << reply.value;
  }
};

class BrowserPhones {
 public:
  // Each of the phones' waits (for a seat list, a field, a status line) lasts wait at most.
  explicit BrowserPhones(PhoneEngine engine, std::chrono::seconds wait = std::chrono::seconds(30)) : wait_(wait) {
    const std::filesystem::path node = FindProgram("RASTERBOK_NODE", {"node", "nodejs"});
    if (node.empty()) {
      skip_ = "node (nodejs) is not installed: the phones are not played in a browser";
      return;
    }
    QStringList arguments = {QStringLiteral(RASTERBOK_PHONES_SCRIPT), QStringLiteral("--wait-seconds"),
                             QString::number(wait.count())};
    if (engine == PhoneEngine::Chromium) {
      const std::filesystem::path chromium = FindProgram("RASTERBOK_CHROMIUM", {"chromium", "chromium-browser"});
      if (chromium.empty()) {
        skip_ = "chromium is not installed: the phones are not played in a browser";
        return;
      }
      arguments << QStringLiteral("--engine") << QStringLiteral("chromium") << QStringLiteral("--browser") << Text(chromium);
    } else {
      const std::filesystem::path driver = FindProgram("RASTERBOK_WEBKIT_DRIVER", {"WebKitWebDriver"});
      if (driver.empty()) {
        skip_ = "WebKitWebDriver (webkit2gtk-driver) is not installed: the phones are not played in WebKit";
        return;
      }
      arguments << QStringLiteral("--engine") << QStringLiteral("webkit") << QStringLiteral("--browser") << Text(driver);
      if (const std::filesystem::path xvfb = FindProgram(nullptr, {"Xvfb"}); !xvfb.empty()) {
        arguments << QStringLiteral("--xvfb") << Text(xvfb);
      }
    }
    node_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node_.start(Text(node), arguments);
    const std::optional<std::string> first = NextLine(ReplyLimit());
    const PhoneReply started = Parsed(first);
    if (started.kind == "skip") {
      skip_ = started.value;
    } else if (started.kind == "ready") {
      description_ = started.value;
    } else {
      fault_ = first ? *first : "node gave no first line in time";
    }
  }

  ~BrowserPhones() {
    if (node_.state() == QProcess::NotRunning) return;
    node_.write("quit\n");
    node_.closeWriteChannel();
    if (!node_.waitForFinished(30000)) {
      node_.kill();
      node_.waitForFinished(5000);
    }
  }
  BrowserPhones(const BrowserPhones&) = delete;
  BrowserPhones& operator=(const BrowserPhones&) = delete;

  // Why the phones cannot be played here (a program or package missing); empty when they can.
  const std::string& SkipReason() const { return skip_; }
  // What plays them ("... as a Pixel 7"), empty when they did not start; then Fault says why.
  const std::string& Description() const { return description_; }
  const std::string& Fault() const { return fault_; }

  // Phones are numbered from 0 and opened in that order.
  PhoneReply Open(int phone, const std::string& url) { return Ask("open", phone, url); }
  PhoneReply AwaitOffered(int phone, const std::string& name) { return Ask("offers", phone, name); }
  PhoneReply Join(int phone, const std::string& name) { return Ask("join", phone, name); }
  PhoneReply Answer(int phone, const std::string& text) { return Ask("answer", phone, text); }
  // An answer sent as the clock stops, before the page has heard of it: sent whether the page
  // still shows the field or not.
  PhoneReply AnswerLate(int phone, const std::string& text) { return Ask("late", phone, text); }
  PhoneReply AwaitStatus(int phone, const std::string& text) { return Ask("status", phone, text); }
  PhoneReply AwaitShown(int phone, const std::string& text) { return Ask("shows", phone, text); }
  PhoneReply AwaitPlayer(int phone, const std::string& name) { return Ask("player", phone, name); }
  PhoneReply Picture(int phone, const std::filesystem::path& file) { return Ask("picture", phone, file.string()); }
  // The names the seat list offers now, separated by commas (else the fault).
  std::string SeatsOffered(int phone) {
    const PhoneReply reply = Ask("seats", phone, "");
    return reply.Done() ? reply.value : "<" + reply.kind + ": " + reply.value + ">";
  }
  // Whether the page's text holds text now ("true" or "false"; else the fault).
  std::string Holds(int phone, const std::string& text) {
    const PhoneReply reply = Ask("holds", phone, text);
    return reply.Done() ? reply.value : "<" + reply.kind + ": " + reply.value + ">";
  }

 private:
  static QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

  static PhoneReply Parsed(const std::optional<std::string>& line) {
    if (!line) return {};
    const std::size_t tab = line->find('\t');
    if (tab == std::string::npos) return {"fault", *line};
    return {line->substr(0, tab), line->substr(tab + 1)};
  }

  // The longest a reply takes: a step waits at most twice (a browser's start, then a wait).
  std::chrono::seconds ReplyLimit() const { return 2 * wait_ + std::chrono::seconds(30); }

  // One command and its reply.
  PhoneReply Ask(const char* verb, int phone, const std::string& argument) {
    if (description_.empty()) return {"fault", "the phones did not start: " + fault_};
    node_.write((std::string(verb) + '\t' + std::to_string(phone) + '\t' + argument + '\n').c_str());
    return Parsed(NextLine(ReplyLimit()));
  }

  // The script's next line of output, the window's events running while it is awaited; nothing
  // once limit has passed or the script has ended.
  std::optional<std::string> NextLine(std::chrono::milliseconds limit) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&node_, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&node_, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&node_, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(limit);
    while (!node_.canReadLine()) {
      if (!timer.isActive() || node_.state() == QProcess::NotRunning) return std::nullopt;
      loop.exec();
    }
    std::string line = node_.readLine().toStdString();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

  std::chrono::seconds wait_;
  QProcess node_;
  std::string skip_;
  std::string description_;
  std::string fault_;
};

}  // namespace rasterbok::testing

#endif
