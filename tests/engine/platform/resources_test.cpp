/*
 * Checks how asset paths are accepted, read, listed and resolved to a root folder, against a small
 * tree built on disk for each test. The fixture points the static root at that tree before a test
 * and resets it afterwards. The last test works on the root lookup itself, through AH_ASSETS and
 * the program's path.
 */
#include "engine/platform/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "temp_dir.h"

namespace eng {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("assets/scenes/start.json", R"({"name":"Start"})");
    dir.Write("assets/scenes/broken.json", R"({"name":)");
    dir.Write("assets/scenes/b.json", "{}");
    dir.Write("assets/scenes/notes.txt", "text");
    dir.Write("assets/scenes/sub/x.json", "{}");
    dir.Write("assets/art/emoji/cat.svg", "<svg/>");
    // Really exists one level above the root, so a path that escaped would find it and the
    // refusals in PathSafety would fail.
    dir.Write("secret.txt", "outside the assets");
    Resources::SetRoot(dir / "assets");
  }
  void TearDown() override { Resources::SetRoot(""); }
  test::TempDir dir;
};

TEST_F(ResourcesTest, PathSafety) {
  // Two dots are fine inside a name but not as a whole component. The last entry passes its
  // length, 17 + 1 + 4 = 22, because its zero byte would otherwise end the string after
  // start.json.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"scenes/start.json", true},
      {"a", true},
      {"name..with.dots/x", true},
      {"", false},
      {"/etc/passwd", false},
      {"../secret.txt", false},
      {"scenes/../../secret.txt", false},
      {"scenes/..", false},
      {"./scenes/start.json", false},
      {"scenes//start.json", false},
      {"scenes/", false},
      {"scenes\\start.json", false},
      {"C:/windows", false},
      {std::string("scenes/start.json\0.png", 22), false},
  };
  for (const auto& [path, safe] : cases) {
    EXPECT_EQ(Resources::IsSafePath(path), safe) << path;
    // Only refused paths go on to the file calls; an accepted one such as "a" need not exist in
    // the tree.
    if (!safe) {
      std::string err;
      EXPECT_FALSE(Resources::ReadBytes(path, &err)) << path;
      EXPECT_FALSE(err.empty());
      EXPECT_FALSE(Resources::Exists(path));
      EXPECT_FALSE(Resources::FullPath(path));
    }
  }
  EXPECT_TRUE(Resources::List("..").empty());
}

TEST_F(ResourcesTest, ReadsTextBytesAndJson) {
  EXPECT_TRUE(Resources::Exists("scenes/start.json"));
  EXPECT_EQ(*Resources::ReadText("scenes/notes.txt"), "text");
  EXPECT_EQ(Resources::ReadBytes("art/emoji/cat.svg")->size(), 6u);
  auto j = Resources::ReadJson("scenes/start.json");
  ASSERT_TRUE(j);
  EXPECT_EQ((*j)["name"], "Start");
  EXPECT_EQ(*Resources::FullPath("scenes/b.json"), dir / "assets/scenes/b.json");

  std::string err;
  EXPECT_FALSE(Resources::ReadJson("scenes/broken.json", &err));
  EXPECT_NE(err.find("scenes/broken.json"), std::string::npos) << err;
  EXPECT_FALSE(Resources::ReadText("scenes/missing.json", &err));
  EXPECT_NE(err.find("not found"), std::string::npos) << err;
  EXPECT_FALSE(Resources::ReadText("scenes", &err));  // a folder
}

TEST_F(ResourcesTest, ListsFoldersSorted) {
  // sub is left out because it is a folder, and its x.json because listing does not descend.
  EXPECT_EQ(Resources::List("scenes"), (std::vector<std::string>{"b.json", "broken.json", "notes.txt", "start.json"}));
  EXPECT_EQ(Resources::List("scenes", ".json"), (std::vector<std::string>{"b.json", "broken.json", "start.json"}));
  EXPECT_EQ(Resources::ListFolders("scenes"), std::vector<std::string>{"sub"});
  EXPECT_EQ(Resources::ListFolders(""), (std::vector<std::string>{"art", "scenes"}));
  EXPECT_TRUE(Resources::List("nothing/here").empty());
}

TEST_F(ResourcesTest, RootResolution) {
  Resources::SetRoot("");
  std::string old = getenv("AH_ASSETS") ? getenv("AH_ASSETS") : "";
  setenv("AH_ASSETS", (dir / "assets").c_str(), 1);
  EXPECT_EQ(Resources::ResolveRoot("/nowhere/bin/app"), dir / "assets");
  unsetenv("AH_ASSETS");
  // Creates the bin folder, which makes assets a sibling of the program's folder.
  dir.Write("bin/.keep", "");
  EXPECT_EQ(Resources::ResolveRoot((dir / "bin/app")), dir / "assets");
  EXPECT_EQ(Resources::ResolveRoot("/nowhere/bin/app"), "assets");
  if (!old.empty()) setenv("AH_ASSETS", old.c_str(), 1);
}

}  // namespace
}  // namespace eng
