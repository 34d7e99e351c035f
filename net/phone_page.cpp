/*
 * Hands out the built-in page and derives its policy from that same text. PageSecurityPolicy cuts
 * the first script and the first style element out of the HTML, hashes the text of each and puts
 * the base64 of the digest in the header value. A browser hashes an element's text byte for byte,
 * so the policy must be made from exactly the bytes that are served.
 */
#include "net/phone_page.h"

#include <cstdint>
#include <span>

#include "engine/sha256.h"

namespace rasterbok {

// Made by the build from net/phone_page.html (embed_page.cmake).
extern const unsigned char PhonePageBytes[];
extern const std::size_t PhonePageSize;

namespace {

// The text of the first element <tag>...</tag> of html, empty when there is none.
std::string_view ElementText(std::string_view html, std::string_view tag) {
  // Only a tag without attributes matches, and an element that is never closed counts as absent.
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  const std::size_t start = html.find(open);
  if (start == std::string_view::npos) return {};
  const std::size_t end = html.find(close, start + open.size());
  if (end == std::string_view::npos) return {};
  return html.substr(start + open.size(), end - start - open.size());
}

std::string HashSource(std::string_view text) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  Sha256 hash;
  hash.Update(bytes);
  const Sha256Digest digest = hash.Finish();
  return "'sha256-" + Base64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())) + "'";
}

}  // namespace

std::string_view PhonePage() { return {reinterpret_cast<const char*>(PhonePageBytes), PhonePageSize}; }

std::string Base64(std::string_view bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      group = (group << 8) | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      // A last group of one byte, 'M' (0x4D), makes the group 0x4D0000 with count 1: indices 19
      // and 16 give "TQ", and the two places past count become "==".
      out += i <= count ? alphabet[(group >> (18 - 6 * i)) & 63u] : '=';
    }
  }
  return out;
}

std::string PageSecurityPolicy(std::string_view html, std::string_view webSocketOrigin) {
  std::string policy = "default-src 'none'; script-src " + HashSource(ElementText(html, "script")) +
                       "; style-src " + HashSource(ElementText(html, "style")) + "; connect-src 'self'";
  if (!webSocketOrigin.empty()) policy += " " + std::string(webSocketOrigin);
  policy += "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
  return policy;
}

}  // namespace rasterbok
