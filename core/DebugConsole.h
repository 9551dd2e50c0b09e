#pragma once
// Named log channels (the last 100 lines of 78 characters each), shown on
// request in the terminal: a tab bar, a 21-row log view and a status box.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Terminal.h"

struct LogLine {
  std::array<char, 79> text;  // 78 characters padded with spaces, then NUL
  std::string View() const { return std::string(text.data(), 78); }
};

class DebugConsole {
public:
  static constexpr size_t kLineLength = 78;
  static constexpr size_t kMaxLines = 100;
  static constexpr int kLogRows = 21;

  using AsyncKeyQuery = int16_t (*)(int virtualKey);

  static DebugConsole* GetInstance();
  static void DeleteInstance();

  // screen: where Open draws (the terminal when null). keys: the key query for
  // the channel arrows (the platform's GetAsyncKeyState when null).
  explicit DebugConsole(platform::ConsoleScreen* screen = nullptr, AsyncKeyQuery keys = nullptr);
  ~DebugConsole();

  void Log(const std::string& text, const std::string& channel);
  void Open();
  void Close();
  void Update();
  bool IsOpen() const { return open_; }

  void SetStatus(const std::string& status);
  const std::string& CurrentChannel() const { return currentChannel_; }
  const std::deque<LogLine>* Channel(const std::string& name) const;
  const std::vector<std::string>& ChannelOrder() const { return order_; }

  void DrawTabs();
  void DrawLog();
  void DrawStatusBox();

private:
  void SwitchChannel(int step);

  bool open_ = false;
  bool logDirty_ = true;
  bool statusDirty_ = true;
  bool tabsDirty_ = true;
  int64_t lastChannelCount_ = 0;
  platform::ConsoleScreen* screen_;
  std::unique_ptr<platform::ConsoleScreen> ownScreen_;
  bool plain_ = false;  // output is no terminal: open prints new lines as they come
  AsyncKeyQuery keys_;
  std::string currentChannel_ = "MAIN";
  std::string status_;
  std::unordered_map<std::string, std::deque<LogLine>> channels_;
  std::vector<std::string> order_;  // tab order: channels in order of creation
};

// Shorthand for DebugConsole::GetInstance()->Log(text, channel).
void LogLineTo(const std::string& channel, const std::string& text);
