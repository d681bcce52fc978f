/*
 * Builds a throwaway tree with a game folder and a package folder beside it, then checks which
 * path the lookup functions pick. The fixture points the startup state at the game folder and
 * hands over a settings store that lives in memory. The package takes no part until a test
 * registers it in that store or a rur folder turns up. The last test needs no tree and compares
 * path strings alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/GameFiles.h"
#include "game/GameFolders.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& p, const std::string& content = "x") {
  // A file stream does not create folders, so the parents come first. The temporary stream closes
  // at the end of its statement, so the file is complete on return.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

struct Lookup : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path root;
  std::unique_ptr<platform::SettingsStore> store = platform::CreateMemorySettingsStore();

  void SetUp() override {
    // Process id and test name keep parallel runs apart; the remove_all below clears what an
    // aborted run with the same id left behind.
    root = fs::temp_directory_path() / ("lookup-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "game");
    fs::create_directories(root / "package");
    kes::Startup().programFolder = (root / "game").string() + "/";
    kes::SetSettingsStore(store.get());
  }
  void TearDown() override { fs::remove_all(root); }
  std::string Game(const std::string& rel) { return (root / "game" / rel).string(); }
  std::string Package(const std::string& rel) { return (root / "package" / rel).string(); }
  void RegisterPackage() { store->Write(kes::kRegistryPackageValue, (root / "package").string()); }
};

}  // namespace

TEST_F(Lookup, GameFolderWinsOverThePackageWhateverTheExtensionOrder) {
  RegisterPackage();
  Touch(Game("Picture/a.xyz"));
  Touch(Package("Picture/a.bmp"));
  // Two package files of one name show that within a folder the extension list decides: .png comes
  // before .xyz.
  Touch(Package("Picture/b.png"));
  Touch(Package("Picture/b.xyz"));
  EXPECT_EQ(kes::FindResourceFile("a", "Picture", kes::ImageExtensions), Game("Picture/a.xyz"));
  EXPECT_EQ(kes::FindResourceFile("b", "Picture", kes::ImageExtensions), Package("Picture/b.png"));
  // A miss gives the name back unchanged, unlike FindGameFile, which returns an empty string.
  EXPECT_EQ(kes::FindResourceFile("c", "Picture", kes::ImageExtensions), "c");
  EXPECT_EQ(kes::FindResourceFile("", "Picture", kes::ImageExtensions), "");
}

TEST_F(Lookup, NamesFromWindowsGamesMatchInAnyCaseAndWithBackslashes) {
  Touch(Game("charset/HERO1.png"));
  Touch(Game("Music/Sub/Theme.MID"));
  EXPECT_EQ(kes::FindResourceFile("Hero1", "CharSet", kes::ImageExtensions), Game("charset/HERO1.png"));
  EXPECT_EQ(kes::FindResourceFile("sub\\theme", "MUSIC", kes::MusicExtensions), Game("Music/Sub/Theme.MID"));
  EXPECT_EQ(kes::FindGameFile("velmar.INI"), "");
  Touch(Game("VELMAR.ini"));
  EXPECT_EQ(kes::FindGameFile("Velmar.ini"), Game("VELMAR.ini"));
}

TEST_F(Lookup, NamesThatWouldLeaveTheFolderAreNotFound) {
  // Sits in the folder two levels above Picture, exactly where ../../secret would lead, so a
  // lookup that followed the name would find a file and fail the comparison.
  Touch(root / "secret.png");
  Touch(Game("Picture/ok.png"));
  for (const char* name : {"../../secret", "..\\..\\secret", "/etc/passwd", "\\secret", "C:\\secret",
                           "x\\..\\..\\..\\secret"}) {
    EXPECT_EQ(kes::FindResourceFile(name, "Picture", kes::ImageExtensions), name) << name;
    EXPECT_TRUE(kes::IsEscapingName(name)) << name;
  }
  EXPECT_FALSE(kes::IsEscapingName("a..b\\c"));
  EXPECT_EQ(kes::FindResourceFile(".\\ok", "Picture", kes::ImageExtensions), Game("Picture/ok.png"));
}

TEST_F(Lookup, RurFolderBesideTheGameIsRememberedAsThePackage) {
  EXPECT_EQ(kes::GetPackageFolder(), "");
  fs::create_directories(root / "game" / "rur");
  const std::string found = kes::GetPackageFolder();
  EXPECT_EQ(found, Game("rur") + "/");
  EXPECT_EQ(store->Read(kes::kRegistryPackageValue), Game("rur"));
  fs::remove_all(root / "game" / "rur");
  EXPECT_EQ(kes::GetPackageFolder(), found);  // from the store now
}

TEST_F(Lookup, SaveFolderOfAReadOnlyInstallationIsInTheDocuments) {
  kes::Startup().gameFolderName = "Quest";
  EXPECT_EQ(kes::SaveFolder(), kes::Startup().programFolder);
  // Copied before the change, since setenv may invalidate the pointer getenv returned. HOME is
  // shared by the whole process.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", root.c_str(), 1);
  fs::create_directories(root / "Documents");
  kes::Startup().readOnlyInstallation = true;
  EXPECT_EQ(kes::SaveFolder(), (root / "Documents" / "Quest").string() + "/");
  // The test made only Documents; the Quest folder comes from the SaveFolder call.
  EXPECT_TRUE(fs::is_directory(root / "Documents" / "Quest"));
  setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(Lookup, RiffFilesAreKnownByTheirFirstFourBytes) {
  Touch(Game("a.wav"), "RIFF....WAVE");
  Touch(Game("b.mid"), "MThd");
  Touch(Game("c"), "RIF");
  EXPECT_TRUE(kes::IsRiffFile(Game("a.wav")));
  EXPECT_FALSE(kes::IsRiffFile(Game("b.mid")));
  EXPECT_FALSE(kes::IsRiffFile(Game("c")));
  EXPECT_FALSE(kes::IsRiffFile(Game("missing")));
}

TEST_F(Lookup, APackageRegisteredRelativeStillGivesAbsolutePaths) {
  Touch(Package("Picture/b.png"));
  const fs::path previous = fs::current_path();
  // The relative entry resolves against the working folder, so that has to be root during the
  // lookup and is put back for later tests.
  fs::current_path(root);
  store->Write(kes::kRegistryPackageValue, "package");
  EXPECT_EQ(kes::FindResourceFile("b", "Picture", kes::ImageExtensions), Package("Picture/b.png"));
  fs::current_path(previous);
}

TEST(GameFolders, InsideIsAbsoluteAndLexical) {
  struct Case {
    const char* folder;
    const char* path;
    bool inside;
  };
  // /gh/a shares its first letters with /g but is in a different folder, /g/x/../a folds to /g/a,
  // and a folder is not inside itself.
  for (const Case& c : {Case{"/g/", "/g/System/a.png", true}, Case{"/g", "/g/a", true},
                        Case{"/g/", "/g/x/../a", true}, Case{"/g/", "/g/../h/a", false},
                        Case{"/g/", "/gh/a", false}, Case{"/g/", "/g/", false}, Case{"/g/", "g/a", false},
                        Case{"/g/", "a", false}, Case{"", "/g/a", false}})
    EXPECT_EQ(kes::IsInsideFolder(c.folder, c.path), c.inside) << c.folder << " " << c.path;
}
