/*
 * Reads the debug console's channels back as trimmed lines, joined text or match counts, treating
 * a channel that does not exist as empty. The watch replaces the console, remembers how many lines
 * the new one already holds, and reports only what lies beyond that mark.
 */
#include "tests/support/LogProbe.h"

#include "core/DebugConsole.h"

namespace testsupport {
namespace {

bool Matches(const std::string& line, const std::string& text, Match match) {
  // Searching backwards from position 0 can only match at the start, so the rest of the line is
  // not scanned.
  return match == Match::AtStart ? line.rfind(text, 0) == 0 : line.find(text) != std::string::npos;
}

}  // namespace

std::vector<std::string> LogLines(const std::string& channel) {
  std::vector<std::string> out;
  const auto* lines = DebugConsole::GetInstance()->Channel(channel);
  if (!lines) return out;
  for (const LogLine& line : *lines) {
    std::string text = line.View();
    // For a line of nothing but spaces the search gives npos, and adding 1 wraps to 0, so the
    // whole line is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    out.push_back(std::move(text));
  }
  return out;
}

size_t LogLineCount(const std::string& channel) {
  const auto* lines = DebugConsole::GetInstance()->Channel(channel);
  return lines ? lines->size() : 0;
}

std::string LogText(const std::string& channel) {
  std::string text;
  if (const auto* lines = DebugConsole::GetInstance()->Channel(channel))
    for (const LogLine& line : *lines) text += line.View();
  return text;
}

int LogCount(const std::string& channel, const std::string& text, Match match) {
  int n = 0;
  for (const std::string& line : LogLines(channel)) n += Matches(line, text, match) ? 1 : 0;
  return n;
}

void ClearLog() { DebugConsole::DeleteInstance(); }

LogWatch::LogWatch(std::string channel) : channel_(std::move(channel)) {
  ClearLog();
  start_ = LogLineCount(channel_);  // past the console's banner
}

std::vector<std::string> LogWatch::Lines() const {
  std::vector<std::string> all = LogLines(channel_);
  // The channel can be shorter than the mark if the console was cleared after the watch was made.
  if (start_ >= all.size()) return {};
  return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(start_), all.end());
}

std::string LogWatch::Text() const {
  std::string text;
  if (const auto* lines = DebugConsole::GetInstance()->Channel(channel_))
    for (size_t i = start_; i < lines->size(); ++i) text += (*lines)[i].View();
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int LogWatch::Count(const std::string& text) const {
  int n = 0;
  for (const std::string& line : Lines()) n += Matches(line, text, Match::Anywhere) ? 1 : 0;
  return n;
}

}  // namespace testsupport
