// The page the phones open: one self-contained HTML file built into the program, and the
// Content-Security-Policy that lets exactly its own inline script and style run.
#pragma once

#include <string>
#include <string_view>

namespace rasterbok {

// The page's bytes as net/phone_page.html holds them.
std::string_view PhonePage();

// "default-src 'none'; script-src 'sha256-...'; ..." for html: its first inline <script> and
// <style> are allowed by their SHA-256 hashes, connections only back to where the page came from
// (and, for browsers whose 'self' does not cover WebSockets, to webSocketOrigin, "ws://HOST:PORT").
std::string PageSecurityPolicy(std::string_view html, std::string_view webSocketOrigin);

// RFC 4648 base64 with padding.
std::string Base64(std::string_view bytes);

}  // namespace rasterbok
