/*
 * Writes a text log of a folder in the style of a directory command. FolderListing gathers the
 * entries, sorts them and sends each through EntryLine, which joins the columns made by TimeText
 * and Grouped, while the totals are counted in the same pass. AppendFolderListing builds the whole
 * text before it opens the log, so a log that is new and lies in the listed folder does not appear
 * in its own first listing.
 */
#include "install/folder_listing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include "platform/ansi_text.h"

namespace rasterbok {
namespace {

struct Entry {
  std::string name;
  bool folder = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time{};
};

std::string TimeText(std::filesystem::file_time_type time) {
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it can become a time_t.
  const auto system = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(time));
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d-%m-%Y  %H:%M", &local);
  return text;
}

// 1234567 as "1.234.567", the Dutch grouping.
std::string Grouped(std::uintmax_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so a dot never shifts a place still to come: seven digits get one at 4
  // and then at 1, while three digits start at 0 and get none.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ".");
  return digits;
}

std::string EntryLine(const Entry& entry) {
  char sizeColumn[32];
  if (entry.folder) {
    // Four spaces and 14 characters make the same 18 as the size column below, which keeps the
    // names aligned.
    std::snprintf(sizeColumn, sizeof sizeColumn, "    %-14s", "<DIR>");
  } else {
    std::snprintf(sizeColumn, sizeof sizeColumn, "%18s", Grouped(entry.size).c_str());
  }
  return TimeText(entry.time) + sizeColumn + " " + entry.name + "\r\n";
}

}  // namespace

std::string FolderListing(const std::filesystem::path& folder) {
  std::string text = " Directory of " + PathToAnsi(folder) + "\r\n\r\n";
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return text + "File Not Found\r\n";

  const auto folderTime = std::filesystem::last_write_time(folder, error);
  // The directory iterator skips these two, so they are added by hand. They are counted too: an
  // empty folder reports 2 Dir(s).
  std::vector<Entry> entries = {{".", true, 0, folderTime}, {"..", true, 0, folderTime}};
  std::vector<Entry> named;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    Entry entry;
    entry.name = PathToAnsi(it->path().filename());
    entry.folder = it->is_directory(error);
    entry.size = entry.folder ? 0 : it->file_size(error);
    // On failure file_size gives the largest possible number, which would spoil the total.
    if (error) entry.size = 0;
    entry.time = it->last_write_time(error);
    named.push_back(entry);
  }
  // The iterator has no fixed order. This one goes by byte value, so "Z" comes before "a".
  std::sort(named.begin(), named.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  entries.insert(entries.end(), named.begin(), named.end());

  std::uintmax_t files = 0, folders = 0, bytes = 0;
  for (const Entry& entry : entries) {
    text += EntryLine(entry);
    if (entry.folder) {
      ++folders;
    } else {
      ++files;
      bytes += entry.size;
    }
  }
  char summary[128];
  std::snprintf(summary, sizeof summary, "%16ju File(s) %14s bytes\r\n%16ju Dir(s)\r\n", files,
                Grouped(bytes).c_str(), folders);
  return text + summary;
}

bool AppendFolderListing(const std::filesystem::path& folder, const std::filesystem::path& logFile) {
  const std::string listing = FolderListing(folder);
  // Only a new or regular file: opening a pipe without reader for writing would wait for ever.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(logFile, error);
  // A status that cannot be read is neither of the two types and is refused as well.
  if (status.type() != std::filesystem::file_type::not_found && !std::filesystem::is_regular_file(status)) return false;
  std::ofstream out(logFile, std::ios::binary | std::ios::app);
  out << listing;
  // Flushing here brings a late write error into the result; a failed open ends as false too.
  return static_cast<bool>(out.flush());
}

}  // namespace rasterbok
