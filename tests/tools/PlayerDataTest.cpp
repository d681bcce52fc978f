// player-data on small bad inputs: one line that names the file and what was expected of it, and
// the tool's exit codes (2 for a command line it cannot run, 1 for a file it cannot use).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio/AudioTestSupport.h"

namespace {
namespace fs = std::filesystem;

struct ToolRun {
  // Stays -1 when the tool was ended by a signal, which no expected exit code matches.
  int exitCode = -1;
  std::string out, err;
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the tool without a shell, so names may hold any byte.
ToolRun RunTool(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  // The pointers refer to the strings in args, which outlive the call. The casts only satisfy the
  // signature of execv, which does not change the strings.
  std::vector<char*> argv{const_cast<char*>(PLAYER_DATA_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  // The child sends its output to the two files and becomes the tool. If that fails it leaves with
  // 127 through _exit, which skips the exit handlers and stream buffers copied from the test
  // process.
  if (pid == 0) {
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The files are read only after waitpid has returned, when the tool has finished writing.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

struct PlayerData : ::testing::Test {
  // The process id keeps test programs running at the same time out of each other's folder. Tests
  // within one process reuse the name, so each removes the folder when it ends.
  fs::path dir = fs::temp_directory_path() / ("player-data-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the tool is started.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  std::string Quoted(const std::string& path) { return '"' + path + '"'; }
};

TEST_F(PlayerData, BadInputsGiveOneLineNamingTheFileAndWhatWasExpected) {
  // The .txt name gives no hint of the kind of data, so the message has to list all of them, while
  // the .ldb below is expected to be a database.
  const std::string text = File("notes.txt", std::string(200, 'x'));
  const std::string shortText = File("short.ldb", "hello\n");
  // A database header, then chunk 11 claiming 127 bytes where none are left.
  const std::string cut = File("cut.ldb", std::string("\x0b" "DIZERIVAGPD" "\x0b\x7f", 14));
  // A map tree whose first record claims more bytes than follow.
  const std::string tree = File("tree.lmt", std::string("\x0a" "DIZERIVAGP" "\x01\x01\x20\x05", 15));
  const std::string missing = (dir / "missing.lmu").string();
  // The control bytes go to the tool raw. In the message each must come back as \x and two capital
  // hex digits, with the printable "[31m" between them unchanged.
  const std::string controls = (dir / "bad\x1b[31m\x01.lmu").string();
  const std::string escaped = Quoted((dir / "bad\\x1B[31m\\x01.lmu").string());
  // A MIDI file whose only track ends at once. It is there so that the option values and the
  // SoundFont are what the tool complains about.
  const std::string midi = File("a.mid", [] {
    audio_test::MidiTrackBytes t;
    t.End(0);
    const std::vector<uint8_t> bytes = audio_test::MidiFile(0, 96, {t});
    return std::string(bytes.begin(), bytes.end());
  }());
  const std::string noSoundFont = File("bad.sf2", "RIFF\x04\0\0\0sfbkgarbage");
  const std::string wav = (dir / "o.wav").string();

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"dump", dir.string()}, 1, "player-data dump: " + Quoted(dir.string()) + ": cannot read: it is a folder"},
      {{"dump", missing}, 1, "player-data dump: " + Quoted(missing) + ": cannot read: No such file or directory"},
      {{"dump", controls}, 1, "player-data dump: " + escaped + ": cannot read: No such file or directory"},
      {{"dump", text}, 1,
       "player-data dump: " + Quoted(text) + ": expected a database, map tree, map or save, but it has no data-file header"},
      {{"dump", shortText}, 1,
       "player-data dump: " + Quoted(shortText) + ": expected a database, but it has no data-file header"},
      {{"dump", cut}, 1, "player-data dump: " + Quoted(cut) + ": reading the database: Stream read error at byte 14 of 14"},
      {{"dump", tree}, 1, "player-data dump: " + Quoted(tree) + ": reading the map tree: Stream read error at byte 15 of 15"},
      {{"play-music", midi, wav, "--seconds", "abc"}, 2, "player-data play-music: bad value for --seconds: \"abc\""},
      {{"play-music", midi, wav, "--tempo", "9x"}, 2, "player-data play-music: bad value for --tempo: \"9x\""},
      {{"play-music", midi, wav, "--soundfont", noSoundFont}, 1,
       "player-data play-music: " + Quoted(midi) + " is MIDI and needs a SoundFont: SoundFont " + Quoted(noSoundFont) +
           " cannot be loaded"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1];
    // The whole of stderr is compared, so a second line or a missing line end fails as well.
    EXPECT_EQ(run.err, c.message + "\n") << c.args[1];
  }
  // The play-music cases all name this output, and none of them may leave a file behind.
  EXPECT_FALSE(fs::exists(wav));
}

TEST_F(PlayerData, WhatItPrintsOfANameIsEscaped) {
  // Only the printed name is escaped: the file itself must exist under the raw bytes, which the
  // last check confirms.
  const std::string wav = (dir / "o\x1b]0;x\x07.wav").string();
  const ToolRun run = RunTool({"play-music", std::string(PLAYER_SOURCE_DIR) + "/tests/audio/data/tone.mp3", wav,
                               "--seconds", "0.1"},
                              dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, (dir / "o\\x1B]0;x\\x07.wav").string() + ": 0.100 s\n");
  EXPECT_TRUE(fs::exists(wav));
}

}  // namespace
