// Start-up without any sound device: OpenAL Soft is made to try ALSA with a
// configuration that has no "default" device, so both ALSA and OpenAL Soft
// complain on standard error, as they do on a machine without a sound card.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/audio/AudioEngine.h"

namespace {

std::vector<std::pair<std::string, std::string>> g_lines;
void Collect(const std::string& text, const std::string& channel) { g_lines.emplace_back(channel, text); }

// What the code under test writes on file descriptor 2.
class StderrCapture {
public:
  explicit StderrCapture(const std::filesystem::path& file) : file_(file) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  std::string Stop() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

private:
  std::filesystem::path file_;
  int saved_ = -1;
};

TEST(AudioWithoutADevice, FallsBackToTheLoopbackQuietlyAndSaysSoOnce) {
  const auto folder = std::filesystem::temp_directory_path() / ("kestrova-no-device-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "alsoft.conf") << "[general]\ndrivers=alsa\n";
  std::ofstream(folder / "asound.conf") << "";  // no PCM "default"
  // Both are read at the first OpenAL call; each test case is its own process.
  setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);
  setenv("ALSA_CONFIG_PATH", (folder / "asound.conf").c_str(), 1);
  platform::SetLogSink(&Collect);

  audio::Engine engine;
  StderrCapture capture(folder / "stderr.txt");
  const bool started = engine.Init();
  const std::string terminal = capture.Stop();
  platform::SetLogSink(nullptr);
  unsetenv("ALSOFT_CONF");
  unsetenv("ALSA_CONFIG_PATH");

  EXPECT_TRUE(started);
  EXPECT_TRUE(engine.IsLoopback());
  EXPECT_EQ(terminal, "") << "nothing on the terminal";
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].first, "AUDIO");
  EXPECT_EQ(g_lines[0].second, "Sound output: no sound device, playing silently on the loopback device");
  // Standard error works again afterwards.
  StderrCapture after(folder / "after.txt");
  std::fputs("still here\n", stderr);
  EXPECT_EQ(after.Stop(), "still here\n");
  engine.Term();
  std::filesystem::remove_all(folder);
}

}  // namespace
