/*
 * Fills the log's disk partway through a burst of lines, then compares the whole file, byte for
 * byte, with what should survive: whole lines only, and one warning that counts the lost ones.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/FullDisk.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LogFileTest, AfterAFullDiskTheLogGoesOnWithWholeLinesAndSaysWhatWasLost) {
  const std::string path =
      (fs::temp_directory_path() / ("taxi-log-" + std::to_string(getpid()) + ".log")).string();
  fs::remove(path);
  engine::Log::SetQuiet(true);
  engine::Log::SetFile(path);
  engine::Log::Info("before");
  const std::string line(100, 'x');
  {
    // Each entry takes 108 bytes: 7 for "[info] ", 100 for the text and 1 for the newline. With
    // 150 to spare the first fits, and the 42 left cannot hold another.
    engine::testing::FullDisk full(fs::file_size(path) + 150);
    for (int i = 0; i < 5; ++i) engine::Log::Info(line);
  }
  engine::Log::Info("after");
  engine::Log::SetFile("");
  EXPECT_EQ(ReadFile(path), "[info] before\n[info] " + line +
                                "\n[warning] 4 log lines were lost while the disk was full\n"
                                "[info] after\n");
  fs::remove(path);
}

}  // namespace
