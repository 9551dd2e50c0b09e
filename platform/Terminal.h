#pragma once
// The terminal the game was started from, as the debug console's screen:
// ANSI cursor positioning and colours when standard output is a terminal.

#include <string>

namespace platform {

enum class TextColour { White, CurrentTab, OtherTab };

class ConsoleScreen {
public:
  virtual ~ConsoleScreen() = default;
  virtual void Begin() {}            // the console opens
  virtual void End() {}              // the console closes
  virtual void MoveCursor(int row, int column) = 0;
  virtual void SetColour(TextColour colour) = 0;
  virtual void Write(const std::string& text) = 0;  // '\n' goes to the next row
  virtual void Flush() {}
};

// Standard output with ANSI control sequences.
class AnsiTerminal final : public ConsoleScreen {
public:
  void Begin() override;
  void End() override;
  void MoveCursor(int row, int column) override;
  void SetColour(TextColour colour) override;
  void Write(const std::string& text) override;
  void Flush() override;
};

// True when standard output is a terminal.
bool StdoutIsTerminal();

}  // namespace platform
