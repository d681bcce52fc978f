// The one file writer behind saves, settings, dumps and pictures: the target holds either the old
// content or the whole new one, and nothing else is ever left in its folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "base/AtomicFile.h"

namespace {

namespace fs = std::filesystem;
using base::AtomicFileSink;
using base::AtomicWriteStage;
using base::WriteFileAtomically;

struct AtomicFile : ::testing::Test {
  fs::path folder = fs::temp_directory_path() / ("atomic-file-" + std::to_string(::getpid()));
  fs::path target = folder / "save.dat";
  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }
};

// Bytes that differ from one position to the next, so a lost or repeated piece shows.
std::string Pattern(size_t size, int seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 251 + seed) & 0xFF);
  return s;
}

TEST_F(AtomicFile, NewContentReplacesTheOldWholeAndLeavesNothingElse) {
  ASSERT_TRUE(WriteFileAtomically(target, std::string_view("a longer first content\n")));
  EXPECT_EQ(Read(target), "a longer first content\n");
  const std::vector<uint8_t> shorter = {0, 1, 2, 0xFF};
  const base::AtomicWriteResult result = WriteFileAtomically(target, shorter);
  ASSERT_TRUE(result);
  EXPECT_EQ(result.Reason(), "");
  EXPECT_EQ(Read(target), std::string("\0\1\2\xFF", 4));  // replaced, not appended or overlaid
  EXPECT_EQ(Names(), std::set<std::string>{"save.dat"});
  ASSERT_TRUE(WriteFileAtomically(target, std::string_view()));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(AtomicFile, AWriterStreamsPiecesOfAnySizeInOrder) {
  // Pieces smaller and larger than the sink's buffer, crossing its boundary at odd places.
  const std::string content = Pattern(300000, 7);
  const size_t pieces[] = {1, 2, 65533, 3, 131072, 7, 100000};
  ASSERT_TRUE(WriteFileAtomically(target, [&](AtomicFileSink& sink) {
    size_t at = 0;
    for (size_t n : pieces) {
      n = std::min(n, content.size() - at);
      sink.Write(content.data() + at, n);
      at += n;
    }
    sink.Write(std::string_view(content).substr(at));
  }));
  EXPECT_EQ(Read(target), content);
  EXPECT_EQ(Names(), std::set<std::string>{"save.dat"});
}

TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string old = Pattern(5000, 1);
  ASSERT_TRUE(WriteFileAtomically(target, std::string_view(old)));
  fs::create_directories(folder / "taken");

  const struct Case {
    const char* what;
    fs::path path;
    AtomicWriteStage stage;
  } cases[] = {
      {"folder missing", folder / "missing" / "save.dat", AtomicWriteStage::Create},
      {"a folder stands at the target", folder / "taken", AtomicWriteStage::Rename},
  };
  for (const Case& c : cases) {
    const base::AtomicWriteResult result = WriteFileAtomically(c.path, std::string_view(Pattern(100000, 2)));
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ(result.stage, c.stage) << c.what;
    EXPECT_NE(result.error, 0) << c.what;
    EXPECT_FALSE(result.Reason().empty()) << c.what;
  }
  EXPECT_TRUE(fs::is_directory(folder / "taken"));

  // A writer that gives up half-way: its exception reaches the caller, the old file stays.
  const std::string half = Pattern(200000, 3);
  EXPECT_THROW(WriteFileAtomically(target,
                                   [&](AtomicFileSink& sink) {
                                     sink.Write(half);
                                     throw std::runtime_error("encoder failed");
                                   }),
               std::runtime_error);

  EXPECT_EQ(Read(target), old);
  EXPECT_EQ(Names(), (std::set<std::string>{"save.dat", "taken"}));
}

TEST_F(AtomicFile, AShortWriteOnAFullDiskLeavesTheOldFile) {
  const std::string old = Pattern(1000, 4);
  ASSERT_TRUE(WriteFileAtomically(target, std::string_view(old)));
  // A file size limit makes write() stop short with EFBIG, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const base::AtomicWriteResult result = WriteFileAtomically(target, std::string_view(Pattern(300000, 5)));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result.stage, AtomicWriteStage::Write);
  EXPECT_EQ(result.error, EFBIG);
  EXPECT_EQ(Read(target), old);
  EXPECT_EQ(Names(), std::set<std::string>{"save.dat"});
}

}  // namespace
