/*
 * Turns raw help bytes into text, breaks it into lines, and works out scroll positions and the
 * print area, leaving measuring and drawing to a device. Each layout runs from the start of the
 * text, because no line positions are kept between calls; offset alone decides which lines show.
 * The value handed out in next can go straight back in as the offset of the following page.
 */
#include "ui/help_layout.h"

#include <algorithm>
#include <array>

namespace rasterbok {
namespace {

constexpr char LineFeed = '\n';

// One line of the layout: [start, end) of the text, end being where the next line starts.
struct HelpLine {
  std::size_t start = 0;
  std::size_t end = 0;
};

class LineBreaker {
 public:
  LineBreaker(std::string_view text, const std::array<double, 256>& widths, int areaWidth)
      : text_(text), widths_(widths), areaWidth_(areaWidth) {}

  bool AtEnd(std::size_t position) const { return At(position) == 0; }

  // The line that starts at position (before its leading spaces).
  HelpLine Next(std::size_t position) const {
    while (At(position) == ' ') ++position;
    const std::size_t start = position;
    std::size_t candidate = position;
    int words = 0;
    double width = 0;
    for (;;) {
      // Where the coming word starts, and so where the line ends if that word does not fit.
      candidate = position;
      while (At(position) > ' ') ++position;
      ++words;
      // width still holds the measure up to the word before, which was below the limit, so
      // breakBefore stays false.
      if (At(position) == 0) break;
      const char separator = text_[position++];  // the word takes the character that ends it
      if (At(position) == 0) break;  // the text's last word joins the line untested
      width = Width(start, position - 1);
      // A control character other than the line feed, such as a tab, ends the line too.
      if (separator == LineFeed || width >= areaWidth_ || separator != ' ') break;
    }
    while (candidate > start && At(candidate - 1) == ' ') --candidate;
    // In an area of 100, words reaching 60 and then 110 break before the second; a first word of
    // 110 stays.
    const bool breakBefore = width >= areaWidth_ && words > 1;
    return {start, breakBefore ? candidate : position};
  }

 private:
  // Reading past the end gives 0, which stops the loops above without a bounds test of their own.
  // Unsigned, so that bytes from 128 up count as word characters.
  unsigned char At(std::size_t position) const {
    return position < text_.size() ? static_cast<unsigned char>(text_[position]) : 0;
  }
  double Width(std::size_t from, std::size_t to) const {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += widths_[At(i)];
    return sum;
  }

  std::string_view text_;
  const std::array<double, 256>& widths_;
  int areaWidth_;
};

// The characters of a line that are drawn: without the line feed at its start, nor the
// separator that its last word took along.
std::string_view DrawnText(std::string_view line) {
  if (!line.empty() && line.front() == LineFeed) line.remove_prefix(1);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.remove_suffix(1);
  return line;
}

}  // namespace

int LayoutHelpText(HelpTextDevice& device, const HelpArea& area, int offset, int& next,
                   std::string_view text) {
  std::array<double, 256> widths{};
  for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = device.CharacterWidth(static_cast<unsigned char>(c));
  const unsigned char first = text.empty() ? ' ' : static_cast<unsigned char>(text.front());
  // At least 1, because the line count at the end divides by it.
  const int lineHeight = std::max(1, device.TextHeight(first));

  const LineBreaker breaker(text, widths, area.right - area.left);
  int y = area.top;
  bool drawn = false;
  next = -1;
  // Next moves on by at least one character whenever text is left, so the loop ends.
  for (std::size_t position = 0; !breaker.AtEnd(position);) {
    const HelpLine line = breaker.Next(position);
    const int top = y - offset;
    // With lines of 10 in an area from 0 to 100, the last top drawn is 80. Passing 80 as the next
    // offset puts the line at 90 on top 10, so no line is repeated or lost between the pages.
    if (top > area.top && top < area.bottom - lineHeight) {
      device.DrawText(area.left, top, DrawnText(text.substr(line.start, line.end - line.start)));
      next = breaker.AtEnd(line.end) ? -1 : y - area.top;
      drawn = true;
    }
    position = line.end;
    y += lineHeight;
  }
  if (!drawn) next = -1;
  return (y - area.top) / lineHeight + 1;
}

std::string PrepareHelpText(std::string_view resource) {
  if (resource.size() >= 2 && static_cast<unsigned char>(resource[resource.size() - 2]) < ' ') {
    resource.remove_suffix(2);
  }
  resource = resource.substr(0, resource.find('\0'));
  std::string text;
  text.reserve(resource.size());
  std::copy_if(resource.begin(), resource.end(), std::back_inserter(text), [](char c) { return c != '\r'; });
  return text;
}

int HelpScrollTarget(HelpScroll request, int position, int scrollMax, int clientHeight, int lineHeight, int thumb) {
  // A line height of 0 gives a page of 0, so a page request then leaves the position where it is.
  const int page = lineHeight > 0 ? clientHeight / lineHeight : 0;
  int target = position;
  switch (request) {
    case HelpScroll::LineUp: target = position - 1; break;
    case HelpScroll::LineDown: target = position + 1; break;
    case HelpScroll::PageUp: target = position - page; break;
    case HelpScroll::PageDown: target = position + page; break;
    case HelpScroll::ThumbPosition: target = thumb; break;
    case HelpScroll::Top: target = 0; break;
    case HelpScroll::Bottom: target = scrollMax; break;
    case HelpScroll::Other: break;
  }
  // The inner maximum keeps the upper bound from falling below the lower one, which clamp does not
  // allow.
  return std::clamp(target, 0, std::max(0, scrollMax));
}

HelpArea HelpPrintArea(const PrinterPage& page) {
  // At 600 dpi, on paper of 4960 by 7016 with an offset of 100, the area runs from (300, 200) to
  // (4660, 6416).
  return {page.dotsPerInchX / 2, page.dotsPerInchY / 2 - page.printableOffsetY,
          page.paperWidth - page.dotsPerInchX / 2, page.paperHeight - page.dotsPerInchY};
}

}  // namespace rasterbok
