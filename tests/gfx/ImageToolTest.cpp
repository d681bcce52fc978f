/*
 * Runs the player-data program as a child process and checks its exit code, its stderr text and
 * the picture it writes. Each case puts an input file in a scratch folder and passes its path to
 * RunTool. Results are decoded in-process, so the tool is compared with the image library.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "gfx/ImageTestSupport.h"

using namespace image_test;

namespace {

const std::filesystem::path kTool =
    std::filesystem::path(PLAYER_BINARY).parent_path().parent_path() / "tools" / "player-data";

struct ToolRun {
  int exitCode;
  std::string stderrText;
};

// The shell parses args, so callers quote their paths. Each run truncates stderr.txt, so the text
// returned belongs to that run alone.
ToolRun RunTool(const std::string& args, const std::filesystem::path& dir) {
  const std::string err = (dir / "stderr.txt").string();
  const int rc = std::system((kTool.string() + " " + args + " 2>" + err).c_str());
  const auto bytes = cobalt_image::ReadFileBytes(err);
  return {WEXITSTATUS(rc), std::string(bytes.begin(), bytes.end())};
}

TEST(ImageTool, WritesThePictureAsTheSheetHoldsItOrTheReadersMessage) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "player-data is not built";
  const auto dir = ScratchDir("image-tool");
  const TCobaltBitmap p = PatternBitmap(9, 5);
  cobalt_image::WriteFileBytes((dir / "pic.xyz").string(), cobalt_image::WriteXyz(p));
  ToolRun run = RunTool("image '" + (dir / "pic.xyz").string() + "' '" + (dir / "out.png").string() + "'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  const TCobaltBitmap out = cobalt_image::LoadImageFile((dir / "out.png").string());
  // The input was 8-bit with a palette, so the pictures can only be compared as RGB bytes.
  EXPECT_EQ(out.bitsPerPixel, 24);
  EXPECT_EQ(Rgb(out), Rgb(p));

  cobalt_image::WriteFileBytes((dir / "true.png").string(), cobalt_image::WritePng(ToTrueColor(p)));
  run = RunTool("image '" + (dir / "true.png").string() + "' '" + (dir / "x.png").string() + "'", dir);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.stderrText, "player-data image: \"" + (dir / "true.png").string() + "\": Inavlid image format\n");
  std::vector<uint8_t> broken = cobalt_image::WritePng(p);
  broken[25] = 16;  // bit depth
  cobalt_image::WriteFileBytes((dir / "deep.png").string(), broken);
  run = RunTool("image '" + (dir / "deep.png").string() + "' '" + (dir / "x.png").string() + "'", dir);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.stderrText, "player-data image: \"" + (dir / "deep.png").string() + "\": Unsupported PNG Image\n");
  // Both failing runs were given x.png as their output, so this one check covers the two of them.
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
