/*
 * Runs the folder functions on real folders in a scratch project: create, copy and remove are
 * given stored paths, with backslashes and in differing case, and the disk is then compared with
 * what should be there. Several tests also look at the disk after a refused call, to show that a
 * failure leaves nothing new behind and nothing changed.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "project_dir.h"

namespace fs = std::filesystem;

namespace {

using testutil::ReadFileBytes;
using testutil::Utf8;

class FoldersTest : public testutil::ProjectDirTest {
 protected:
  // Maps each path below root to its content, to "folder", or to "link:" and the link's target, so
  // one comparison covers names, kinds and contents.
  static std::map<std::string, std::string> Tree(const fs::path& root) { return testutil::FolderTree(root); }

  // A default folder with nested, UTF-8 and raw Shift-JIS names, an empty
  // folder and links that loop back.
  static void MakeSourceTree() {
    MakeFile("default/System.dat", "sys");
    MakeFile("default/database/Bgm.dat", "bgm");
    MakeFile(Utf8(u8"default/bgm/表.mid"), "mid");
    // The second byte of this name is an ASCII backslash, so the name must be copied as raw bytes
    // and not split like a stored path.
    MakeFile("default/bmp/\x83\x5C.bmp", "bmp");
    MakeFolder("default/stg4");
    // Leads back to default itself, so a copy that followed links would go round in a loop.
    fs::create_directory_symlink("..", "default/bmp/up");
    fs::create_directory_symlink(".", "default/self");
  }
};

TEST_F(FoldersTest, CreateReusesFoldersOfAnotherCase) {
  MakeFile("afile");
  EXPECT_TRUE(CreateStoredFolder("user_data"));
  EXPECT_TRUE(CreateStoredFolder("USER_DATA\\"));
  // user_data is reused as it is spelled on disk, and only the new last folder takes the spelling
  // given.
  EXPECT_TRUE(CreateStoredFolder("User_Data\\Story"));
  EXPECT_TRUE(CreateStoredFolder("user_data\\表"));
  EXPECT_FALSE(CreateStoredFolder("missing\\story"));
  EXPECT_FALSE(CreateStoredFolder("AFILE"));
  EXPECT_EQ(
      Tree("."),
      (std::map<std::string, std::string>{
          {"afile", "x"}, {"user_data", "folder"}, {"user_data/Story", "folder"}, {Utf8(u8"user_data/表"), "folder"}}));
}

TEST_F(FoldersTest, CopyKeepsTheWholeTreeAndLinksAsLinks) {
  MakeSourceTree();
  ASSERT_TRUE(CopyStoredFolder("DEFAULT", "data\\"));
  EXPECT_EQ(Tree("data"), Tree("default"));
  EXPECT_EQ(Tree("data").at("self"), "link:.");
}

TEST_F(FoldersTest, CopyNeverTouchesWhatIsAlreadyThere) {
  MakeSourceTree();
  MakeFile("data", "a file, not a folder");
  EXPECT_FALSE(CopyStoredFolder("default", "data"));
  EXPECT_EQ(ReadFileBytes("data"), "a file, not a folder");
  fs::remove("data");
  // Stored names ignore case, so this folder already occupies the target data.
  MakeFile("Data/keep.txt", "keep");
  EXPECT_FALSE(CopyStoredFolder("default", "data"));
  EXPECT_EQ(Tree("Data"), (std::map<std::string, std::string>{{"keep.txt", "keep"}}));
  EXPECT_FALSE(CopyStoredFolder("missing", "other"));
  EXPECT_FALSE(fs::exists("other"));
}

TEST_F(FoldersTest, FailedCopyRemovesWhatItCreated) {
  MakeSourceTree();
  ASSERT_EQ(::mkfifo("default/database/pipe", 0600), 0);  // a special file cannot be copied
  const auto before = Tree("default");
  EXPECT_FALSE(CopyStoredFolder("default", "data"));
  // symlink_status does not follow links, so even a dangling link left at data would count.
  EXPECT_FALSE(fs::exists(fs::symlink_status("data")));
  EXPECT_EQ(Tree("default"), before);
}

TEST_F(FoldersTest, RemoveTakesLinksNotWhatTheyPointTo) {
  MakeFile("keep/file.txt", "keep");
  MakeFile("User_Data/story/Story01.dat");
  fs::create_directory_symlink("../../keep", "User_Data/story/link");
  EXPECT_TRUE(RemoveStoredFolder("user_data"));
  EXPECT_FALSE(fs::exists("User_Data"));
  EXPECT_EQ(ReadFileBytes("keep/file.txt"), "keep");
  EXPECT_FALSE(RemoveStoredFolder("keep\\file.txt"));
  EXPECT_FALSE(RemoveStoredFolder("missing"));
}

TEST_F(FoldersTest, NothingIsWrittenThroughALinkLeadingOutside) {
  MakeFile("outside/keep/file.txt", "keep");
  MakeFile("project/default/System.dat", "sys");
  const testutil::CurrentDirectoryScope inProject(scratch_.path() / "project");
  // user_data now exists but is a link to the folder beside the project; the calls below must fail
  // and leave that folder as it was.
  fs::create_directory_symlink("../outside", "user_data");
  EXPECT_FALSE(CreateStoredFolder("user_data"));
  EXPECT_FALSE(CreateStoredFolder("user_data\\story"));
  EXPECT_FALSE(CopyStoredFolder("default", "user_data\\copy"));
  EXPECT_FALSE(RemoveStoredFolder("user_data\\keep"));
  EXPECT_FALSE(CreateStoredFolder("..\\outside\\new"));
  EXPECT_EQ(Tree("../outside"), (std::map<std::string, std::string>{{"keep", "folder"}, {"keep/file.txt", "keep"}}));
}

}  // namespace
