// Headless Chromium driven over its debugging pipe, for the tests that open pages in a real
// browser: the exported pages and the phones' page. Linux only (fork, pipes, poll).
#pragma once

#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utf8.h"
#include "tests/support/find_program.h"
#include "tests/support/temp_folder.h"

namespace rasterbok::devtools {

// The browser the tests use: RASTERBOK_CHROMIUM, else chromium or chromium-browser on the PATH;
// empty when there is none.
inline std::filesystem::path FindChromium() {
  return testing::FindProgram("RASTERBOK_CHROMIUM", {"chromium", "chromium-browser"});
}

// A message of the browser's debugging protocol, read from its JSON: objects and arrays, strings
// (their escapes decoded to UTF-8), numbers and literals kept as their text.
struct Json {
  std::string text;
  std::map<std::string, Json> members;
  std::vector<Json> items;

  const Json& operator[](const std::string& key) const {
    static const Json none;
    const auto found = members.find(key);
    return found == members.end() ? none : found->second;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::optional<Json> Read() {
    Json value;
    if (!Value(value, 0)) return std::nullopt;
    SkipBlanks();
    return at_ == text_.size() ? std::optional<Json>(std::move(value)) : std::nullopt;
  }

 private:
  bool Value(Json& out, int depth) {
    SkipBlanks();
    if (at_ >= text_.size() || depth > 64) return false;
    if (Take('{')) return Members(out, depth);
    if (Take('[')) return Items(out, depth);
    if (text_[at_] == '"') return String(out.text);
    const std::size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || std::strchr("+-.", text_[at_]))) ++at_;
    out.text = text_.substr(start, at_ - start);
    return at_ > start;
  }
  bool Members(Json& out, int depth) {
    SkipBlanks();
    if (Take('}')) return true;
    do {
      std::string key;
      SkipBlanks();
      if (!String(key)) return false;
      SkipBlanks();
      if (!Take(':') || !Value(out.members[key], depth + 1)) return false;
      SkipBlanks();
    } while (Take(','));
    return Take('}');
  }
  bool Items(Json& out, int depth) {
    SkipBlanks();
    if (Take(']')) return true;
    do {
      if (!Value(out.items.emplace_back(), depth + 1)) return false;
      SkipBlanks();
    } while (Take(','));
    return Take(']');
  }
  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char escaped = text_[at_++];
      switch (escaped) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          unsigned low = 0;
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default: out += escaped;  // '"', '\\' and '/'
      }
    }
    return false;
  }
  bool Hex4(unsigned& code) {
    if (at_ + 4 > text_.size()) return false;
    for (int i = 0; i < 4; ++i) {
      const char digit = text_[at_++];
      if (!std::isxdigit(static_cast<unsigned char>(digit))) return false;
      code = code * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : (digit | 0x20) - 'a' + 10);
    }
    return true;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

inline std::string JsonQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// One headless browser for every page of a test run, driven over its debugging pipe (file
// descriptors 3 and 4 of the browser, messages ending in a NUL byte): each page is opened in the
// same tab, and once it has loaded the DOM is taken as --dump-dom prints it. Every wait is
// bounded, and the browser is ended with the object.
class Browser {
 public:
  explicit Browser(const std::filesystem::path& program, const std::vector<std::string>& extraArguments = {}) {
    int toBrowser[2], fromBrowser[2];
    if (::pipe2(toBrowser, O_CLOEXEC) != 0) return;
    if (::pipe2(fromBrowser, O_CLOEXEC) != 0) {
      ::close(toBrowser[0]);
      ::close(toBrowser[1]);
      return;
    }
    std::vector<std::string> arguments = {program.string(), "--headless", "--disable-gpu", "--no-first-run",
                                          "--disable-background-networking", "--disable-component-update",
                                          "--disable-sync", "--remote-debugging-pipe",
                                          "--user-data-dir=" + profile_.Path().string()};
    if (::geteuid() == 0) arguments.push_back("--no-sandbox");  // the sandbox refuses to run as root
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    arguments.push_back("about:blank");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    process_ = ::fork();
    if (process_ == 0) {
      // The pipe's ends first out of the way of 3 and 4, then onto them (dup2 keeps them open
      // across exec); the browser's chatter goes nowhere.
      const int commands = ::fcntl(toBrowser[0], F_DUPFD_CLOEXEC, 10);
      const int replies = ::fcntl(fromBrowser[1], F_DUPFD_CLOEXEC, 10);
      const int quiet = ::open("/dev/null", O_RDWR);
      if (commands < 0 || replies < 0 || quiet < 0 || ::dup2(commands, 3) < 0 || ::dup2(replies, 4) < 0 ||
          ::dup2(quiet, 0) < 0 || ::dup2(quiet, 1) < 0 || ::dup2(quiet, 2) < 0) {
        ::_exit(127);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(toBrowser[0]);
    ::close(fromBrowser[1]);
    commands_ = toBrowser[1];
    replies_ = fromBrowser[0];
    if (process_ < 0) return;
    const Json target = Call("Target.createTarget", "{\"url\":\"about:blank\"}", false);
    const Json attached = Call("Target.attachToTarget",
                               "{\"targetId\":" + JsonQuoted(target["result"]["targetId"].text) + ",\"flatten\":true}", false);
    session_ = attached["result"]["sessionId"].text;
    if (session_.empty()) return;
    Call("Page.enable", "{}", true);
    Call("Page.setLifecycleEventsEnabled", "{\"enabled\":true}", true);
  }

  ~Browser() {
    if (process_ > 0) {
      Send("Browser.close", "{}", false);
      for (int tries = 0; tries < 200; ++tries) {  // ten seconds to close by itself
        if (::waitpid(process_, nullptr, WNOHANG) == process_) {
          process_ = -1;
          break;
        }
        ::usleep(50000);
      }
      if (process_ > 0) {
        ::kill(process_, SIGKILL);
        ::waitpid(process_, nullptr, 0);
      }
    }
    if (commands_ >= 0) ::close(commands_);
    if (replies_ >= 0) ::close(replies_);
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  bool Started() const { return !session_.empty(); }

  // Opens url in the tab and waits until it has loaded; false when it did not, in time.
  bool Open(const std::string& url) {
    if (!Started()) return false;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::set<std::string> loaded;  // the loads told while the reply to the navigation was awaited
    const Json navigation = Call("Page.navigate", "{\"url\":" + JsonQuoted(url) + "}", true, &loaded);
    const std::string loader = navigation["result"]["loaderId"].text;
    if (loader.empty() || !navigation["result"]["errorText"].text.empty()) return false;
    while (!loaded.contains(loader)) {
      const std::optional<Json> message = Next();
      if (!message) return false;
      NoteLoad(*message, loaded);
    }
    return true;
  }

  // The DOM the browser built from the page at url (empty when it found nothing, or failed).
  std::string Dom(const std::string& url) {
    if (!Open(url)) return {};
    const Json dom = Call("Runtime.evaluate",
                          "{\"expression\":" + JsonQuoted(DumpDomExpression) + ",\"returnByValue\":true}", true);
    return dom["result"]["result"]["value"].text;
  }

  // The value of a JavaScript expression in the open page, made text with String(); nothing when
  // it threw, or the browser did not answer in time.
  std::optional<std::string> Evaluate(const std::string& expression) {
    if (!Started()) return std::nullopt;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const Json reply = Call("Runtime.evaluate",
                            "{\"expression\":" + JsonQuoted("String(" + expression + ")") + ",\"returnByValue\":true}",
                            true);
    if (reply.members.empty() || !reply["result"]["exceptionDetails"].members.empty()) return std::nullopt;
    return reply["result"]["result"]["value"].text;
  }

 private:
  // What --dump-dom prints: the doctype, then the document's element.
  static constexpr const char* DumpDomExpression =
      "(document.doctype ? new XMLSerializer().serializeToString(document.doctype) : '') + "
      "document.documentElement.outerHTML";

  static void NoteLoad(const Json& message, std::set<std::string>& loaded) {
    if (message["method"].text == "Page.lifecycleEvent" && message["params"]["name"].text == "load") {
      loaded.insert(message["params"]["loaderId"].text);
    }
  }

  // Sends a command and waits for its reply (an empty message when none came in time).
  Json Call(const std::string& method, const std::string& params, bool inSession, std::set<std::string>* loaded = nullptr) {
    if (deadline_ < std::chrono::steady_clock::now()) deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    const int id = Send(method, params, inSession);
    if (id < 0) return {};
    while (const std::optional<Json> message = Next()) {
      if ((*message)["id"].text == std::to_string(id)) return *message;
      if (loaded) NoteLoad(*message, *loaded);
    }
    return {};
  }

  // Writes one command; its id, or -1 when the browser is gone. A browser that has ended makes
  // the write fail rather than raise SIGPIPE, which is held back and taken here.
  int Send(const std::string& method, const std::string& params, bool inSession) {
    const int id = ++lastId_;
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + JsonQuoted(method) + ",\"params\":" + params;
    if (inSession) message += ",\"sessionId\":" + JsonQuoted(session_);
    message += '}';
    message += '\0';
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool written = true;
    for (std::size_t done = 0; written && done < message.size();) {
      const ssize_t wrote = ::write(commands_, message.data() + done, message.size() - done);
      if (wrote > 0) {
        done += static_cast<std::size_t>(wrote);
      } else if (wrote < 0 && errno != EINTR) {
        written = false;
      }
    }
    if (!written && errno == EPIPE) {
      const timespec now = {0, 0};
      ::sigtimedwait(&pipeSignal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written ? id : -1;
  }

  // The next message of the browser, reply or event; nothing once the deadline has passed, the
  // browser has closed the pipe or sent what is not JSON.
  std::optional<Json> Next() {
    for (;;) {
      const std::size_t end = received_.find('\0');
      if (end != std::string::npos) {
        std::optional<Json> message = JsonReader(std::string_view(received_).substr(0, end)).Read();
        received_.erase(0, end + 1);
        return message;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd ready = {replies_, POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) return std::nullopt;
      std::array<char, 65536> buffer;
      const ssize_t got = ::read(replies_, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return std::nullopt;
      received_.append(buffer.data(), static_cast<std::size_t>(got));
    }
  }

  TempFolder profile_;
  pid_t process_ = -1;
  int commands_ = -1;
  int replies_ = -1;
  std::string session_;
  std::string received_;
  int lastId_ = 0;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(90);
};

}  // namespace rasterbok::devtools

#endif
