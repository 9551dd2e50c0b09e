#include "platform/Terminal.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

void AnsiTerminal::Begin() {
  std::fputs("\x1b[?1049h\x1b[2J\x1b[H", stdout);  // alternate screen, cleared
  std::fflush(stdout);
}

void AnsiTerminal::End() {
  std::fputs("\x1b[0m\x1b[?1049l", stdout);  // back to the normal screen
  std::fflush(stdout);
}

void AnsiTerminal::MoveCursor(int row, int column) {
  std::printf("\x1b[%d;%dH", row + 1, column + 1);
}

void AnsiTerminal::SetColour(TextColour colour) {
  switch (colour) {
    case TextColour::White: std::fputs("\x1b[0;37m", stdout); break;
    case TextColour::CurrentTab: std::fputs("\x1b[44;92m", stdout); break;
    case TextColour::OtherTab: std::fputs("\x1b[42;96m", stdout); break;
  }
}

void AnsiTerminal::Write(const std::string& text) {
  // Each line break also clears to the end of the row, so shorter redraws
  // leave nothing behind.
  for (char c : text) {
    if (c == '\n') std::fputs("\x1b[K\r\n", stdout);
    else std::fputc(c, stdout);
  }
}

void AnsiTerminal::Flush() { std::fflush(stdout); }

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
