#pragma once
// What the tests read back from the debug console's channels.

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

enum class Match { Anywhere, AtStart };

// The lines of a channel, trailing padding cut (none when it does not exist).
std::vector<std::string> LogLines(const std::string& channel);
size_t LogLineCount(const std::string& channel);
// The channel's lines as one text, each at its full width, so that a message
// split over several lines reads back whole.
std::string LogText(const std::string& channel);
// Lines of the channel holding text (or starting with it).
int LogCount(const std::string& channel, const std::string& text, Match match = Match::Anywhere);
inline bool Logged(const std::string& channel, const std::string& text, Match match = Match::Anywhere) {
  return LogCount(channel, text, match) > 0;
}
// Starts a fresh console: every channel empty again.
void ClearLog();

// The lines logged on a channel since the watch was made. It starts a fresh
// console, so a channel at its line cap cannot hide new lines.
class LogWatch {
public:
  explicit LogWatch(std::string channel = "MAIN");
  std::vector<std::string> Lines() const;
  // The new lines as one text, each at its full width, trailing blanks cut.
  std::string Text() const;
  int Count(const std::string& text) const;
  bool Contains(const std::string& text) const { return Count(text) > 0; }

private:
  std::string channel_;
  size_t start_ = 0;
};

}  // namespace testsupport
