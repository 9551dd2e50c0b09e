/*
 * Keeps logged text per channel as fixed-width lines and draws the current channel on demand. Log
 * stores lines whether or not the console is open. Log, SetStatus and SwitchChannel mark regions
 * dirty, and Update redraws the dirty ones and flushes once at its end. Open picks the output, a
 * screen or plain stdout lines, and Close undoes that choice. Platform log lines arrive through a
 * sink that stays installed while the shared instance exists.
 */
#include "core/DebugConsole.h"

#include <algorithm>
#include <cstdio>

#include "platform/Keys.h"
#include "platform/Log.h"

namespace {

DebugConsole*& InstanceSlot() {
  static DebugConsole* instance = nullptr;
  return instance;
}

// The piece must be at most 78 characters, since the copy has no bound of its own; Log cuts text
// to that. The padding lets a short line overwrite a longer one drawn earlier on the same row.
LogLine MakeLine(const std::string& piece) {
  LogLine line;
  line.text.fill(' ');
  std::copy(piece.begin(), piece.end(), line.text.begin());
  line.text[78] = '\0';
  return line;
}

void PlatformSink(const std::string& text, const std::string& channel) {
  DebugConsole::GetInstance()->Log(text, channel);
}

}  // namespace

DebugConsole* DebugConsole::GetInstance() {
  DebugConsole*& slot = InstanceSlot();
  if (!slot) {
    // The slot is filled before the sink goes in, so a line coming through the sink finds this
    // instance instead of making a second.
    slot = new DebugConsole();
    platform::SetLogSink(&PlatformSink);
  }
  return slot;
}

void DebugConsole::DeleteInstance() {
  DebugConsole*& slot = InstanceSlot();
  // Detached before the delete, so the sink cannot call into a dying console or make GetInstance
  // build a new one.
  if (slot) platform::SetLogSink(nullptr);
  delete slot;
  slot = nullptr;
}

DebugConsole::DebugConsole(platform::ConsoleScreen* screen, AsyncKeyQuery keys)
    : screen_(screen), keys_(keys ? keys : &platform::GetAsyncKeyState) {
  // The banner creates MAIN before any other channel, which makes it the first tab; it is also the
  // initial current channel.
  Log("==============================================================", "MAIN");
  Log("  KESTROVA  -  flight and combat engine", "MAIN");
  Log("  Team Halvark", "MAIN");
  Log("  Left/right arrows switch channel, ~ closes this console", "MAIN");
  Log("==============================================================", "MAIN");
}

DebugConsole::~DebugConsole() { Close(); }

void DebugConsole::Log(const std::string& text, const std::string& channel) {
  if (text.empty()) return;
  auto [it, created] = channels_.try_emplace(channel);
  if (created) order_.push_back(channel);
  auto& lines = it->second;
  // A text of 200 characters becomes pieces of 78, 78 and 44.
  for (size_t pos = 0; pos < text.size(); pos += kLineLength) {
    const std::string piece = text.substr(pos, kLineLength);
    lines.push_back(MakeLine(piece));
    if (open_ && plain_) std::printf("%s: %s\n", channel.c_str(), piece.c_str());
  }
  // Plain lines are read as they come (by a person or a test at a pipe).
  if (open_ && plain_) std::fflush(stdout);
  while (lines.size() > kMaxLines) lines.pop_front();
  if (channel == currentChannel_) logDirty_ = true;
}

void DebugConsole::Open() {
  if (open_) return;
  open_ = true;
  if (!screen_) {
    if (platform::StdoutIsTerminal()) {
      ownScreen_ = std::make_unique<platform::AnsiTerminal>();
      screen_ = ownScreen_.get();
    } else {
      plain_ = true;
    }
  }
  if (screen_) screen_->Begin();
  if (plain_) {
    // No terminal to draw on: the current channel as plain lines, then each
    // new line as it is logged.
    if (const auto* lines = Channel(currentChannel_)) {
      for (const LogLine& line : *lines) std::printf("%s: %s\n", currentChannel_.c_str(), line.View().c_str());
    }
    std::fflush(stdout);
  }
  logDirty_ = statusDirty_ = tabsDirty_ = true;
  DrawTabs();
  DrawLog();
  DrawStatusBox();
}

void DebugConsole::Close() {
  if (!open_) return;
  open_ = false;
  if (screen_) {
    screen_->End();
    screen_->Flush();
  }
  // Only a terminal made by Open is dropped; a screen given to the constructor stays for the next
  // Open.
  if (ownScreen_) {
    screen_ = nullptr;
    ownScreen_.reset();
  }
  plain_ = false;
}

void DebugConsole::SetStatus(const std::string& status) {
  status_ = status;
  statusDirty_ = true;
}

const std::deque<LogLine>* DebugConsole::Channel(const std::string& name) const {
  auto it = channels_.find(name);
  return it == channels_.end() ? nullptr : &it->second;
}

void DebugConsole::SwitchChannel(int step) {
  if (order_.empty()) return;
  auto it = std::find(order_.begin(), order_.end(), currentChannel_);
  const int n = static_cast<int>(order_.size());
  int index = it == order_.end() ? 0 : static_cast<int>(it - order_.begin());
  // The second modulo wraps negative steps: with 3 channels, index 0 and step -1, -1 % 3 is -1,
  // and adding 3 gives 2.
  index = ((index + step) % n + n) % n;
  currentChannel_ = order_[static_cast<size_t>(index)];
  logDirty_ = tabsDirty_ = true;
}

void DebugConsole::Update() {
  if (keys_(platform::VK_LEFT) & 1) SwitchChannel(-1);
  else if (keys_(platform::VK_RIGHT) & 1) SwitchChannel(+1);
  DrawTabs();
  DrawLog();
  DrawStatusBox();
  // Log does not mark the tabs when it creates a channel; the changed count reveals it here, and
  // the tabs are redrawn in the same call.
  if (static_cast<int64_t>(channels_.size()) != lastChannelCount_) {
    lastChannelCount_ = static_cast<int64_t>(channels_.size());
    tabsDirty_ = true;
    DrawTabs();
  }
  if (open_ && screen_) screen_->Flush();
}

void DebugConsole::DrawTabs() {
  if (!open_ || !tabsDirty_) return;
  tabsDirty_ = false;
  if (!screen_) return;
  screen_->MoveCursor(0, 0);
  for (const auto& name : order_) {
    screen_->SetColour(name == currentChannel_ ? platform::TextColour::CurrentTab
                                               : platform::TextColour::OtherTab);
    screen_->Write("| " + name + " ");
  }
  screen_->SetColour(platform::TextColour::White);
  screen_->Write("\n");
}

void DebugConsole::DrawLog() {
  if (!open_ || !logDirty_) return;
  logDirty_ = false;
  if (!screen_) return;
  screen_->MoveCursor(1, 0);
  static const std::string blank(kLineLength, ' ');
  const auto* lines = Channel(currentChannel_);
  const size_t n = lines ? lines->size() : 0;
  // From 21 lines on, the last 21 fill the view: 50 lines show indices 29 to 49. With fewer,
  // blanks come first, so 5 lines sit under 16 blank rows and the newest stays at the bottom.
  if (n > static_cast<size_t>(kLogRows - 1)) {
    for (size_t i = n - kLogRows; i < n; ++i) screen_->Write((*lines)[i].View() + "\n");
  } else {
    for (size_t i = n; i < static_cast<size_t>(kLogRows); ++i) screen_->Write(blank + "\n");
    for (size_t i = 0; i < n; ++i) screen_->Write((*lines)[i].View() + "\n");
  }
}

void DebugConsole::DrawStatusBox() {
  if (!open_ || !statusDirty_) return;
  statusDirty_ = false;
  if (!screen_) return;
  const std::string bar(40, '_');
  screen_->MoveCursor(22, 0);
  screen_->Write(" " + bar + "\n");
  screen_->Write("|" + bar + "|");
  // The text goes over the bar just drawn, inside the left wall; redrawing the bar first wipes the
  // previous status.
  screen_->MoveCursor(23, 1);
  screen_->Write(status_);
}

void LogLineTo(const std::string& channel, const std::string& text) {
  DebugConsole::GetInstance()->Log(text, channel);
}
