// JavaScript that finds the phone page's elements by their visible texts, as a person does, for
// the tests that play phones in a browser.
#pragma once

#include <string>

namespace rasterbok::testing {

inline std::string Field(const std::string& label) {
  return "[...document.querySelectorAll('label')].find(l => l.textContent === '" + label + "').control";
}
inline std::string Button(const std::string& text) {
  return "[...document.querySelectorAll('button')].find(b => b.textContent === '" + text + "')";
}
inline std::string Shown(const std::string& element) { return "(" + element + ").offsetParent !== null"; }
// Whether the seat list offers the player (only free seats are offered).
inline std::string Offered(const std::string& player) {
  return "[...(" + Field("Naam") + ").options].some(o => o.value === '" + player + "')";
}
inline const std::string Status = "document.getElementById('status').textContent";
inline const std::string Body = "document.body.innerText";

}  // namespace rasterbok::testing
