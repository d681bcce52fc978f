#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/FileAccess.h"

namespace {
namespace fs = std::filesystem;

struct FileAccess : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("file-access-" + std::to_string(::getpid()));
  std::string file = (dir / "five").string();
  void SetUp() override {
    fs::create_directories(dir);
    std::ofstream(file, std::ios::binary) << "12345";
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(FileAccess, WholeFilesAreRegularFilesWithinTheirLimit) {
  base::FileContents read = base::ReadWholeFile(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "12345");

  struct Case {
    std::string path;
    uintmax_t limit;
    base::ReadFailure failure;
    int error;
  };
  for (const Case& c : {Case{(dir / "missing").string(), 100, base::ReadFailure::Open, ENOENT},
                        Case{dir.string(), 100, base::ReadFailure::NotRegular, EISDIR},
                        Case{"/dev/zero", 100, base::ReadFailure::NotRegular, 0},
                        Case{file, 4, base::ReadFailure::TooLarge, EFBIG}}) {
    read = base::ReadWholeFile(c.path, c.limit);
    EXPECT_EQ(read.failure, c.failure) << c.path;
    EXPECT_EQ(read.error, c.error) << c.path;
    EXPECT_TRUE(read.bytes.empty()) << c.path;
  }
  EXPECT_EQ(base::ReadFileHead(file, 4), "1234");
  EXPECT_EQ(base::ReadFileHead(file, 9), "12345");
  EXPECT_EQ(base::ReadFileHead(dir.string(), 4), "");
  EXPECT_EQ(base::ReadFileHead((dir / "missing").string(), 4), std::nullopt);
}

TEST_F(FileAccess, ARefusedPathIsAMissingFileThatNeverReachesTheSystem) {
  std::vector<std::string> opened;
  const base::ScopedOpenObserver observer([&](const std::string& path) { opened.push_back(path); });
  {
    const base::ScopedReadGuard guard([&](const std::string& path) { return path != file; });
    const base::FileContents refused = base::ReadWholeFile(file);
    EXPECT_EQ(refused.failure, base::ReadFailure::Open);
    EXPECT_EQ(refused.error, ENOENT);
    EXPECT_EQ(base::ReadFileHead(file, 1), std::nullopt);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(base::ReadWholeFile((dir / "other").string()));
    EXPECT_EQ(opened, std::vector<std::string>{(dir / "other").string()});
  }
  EXPECT_TRUE(base::ReadWholeFile(file)) << "the guard ends with its scope";
  EXPECT_EQ(opened.back(), file);
}

}  // namespace
