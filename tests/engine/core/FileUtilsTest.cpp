/*
 * Exercises file lookup, reading and writing against real folders on disk through the FileUtils
 * singleton. The fixture points the resource root at "res" and the writable folder at "w", both
 * under the test folder, and drops the singleton after each test. Tests plant files directly with
 * put, then ask the singleton for them by name, so the contents that come back tell which folder
 * won. Where failure matters, a log capture is opened first and both the return value and the
 * logged text are checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Makes the missing parent folders, then replaces the whole file. Binary mode keeps bytes such as
// a newline unchanged, and the temporary stream closes at the end of the statement, so the text is
// on file before the caller's next line.
void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FileUtilsTest : public ::testing::Test {
protected:
    // Neither folder is created here: put makes "res" on demand, and the first write has to create
    // "w" itself.
    void SetUp() override {
        root = ndtest::testFolder() / "res";
        writable = ndtest::testFolder() / "w";
        files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(root.string());
        files->setSearchPaths({});
        files->setWritablePath(writable.string());
    }
    // Search paths, the read limit and the notice switch are set through the instance, so dropping
    // it keeps them out of the next test.
    void TearDown() override { FileUtils::destroyInstance(); }

    fs::path root, writable;
    // Borrowed from the singleton; it must not be used after destroyInstance.
    FileUtils* files = nullptr;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsResolveInOrderThenTheRoot) {
    // Each text names its folder. a.txt is in both search folders, b.txt only in sd, and c.txt in
    // hd and the root, so each lookup below has one telling answer.
    put(root / "hd/a.txt", "hd-a");
    put(root / "sd/a.txt", "sd-a");
    put(root / "sd/b.txt", "sd-b");
    put(root / "c.txt", "root-c");
    put(root / "hd/c.txt", "hd-c");
    files->addSearchPath("sd");
    files->addSearchPath("hd/");
    files->addSearchPath("sd/");  // already there: not added twice
    ASSERT_EQ(files->getSearchPaths().size(), 2u);
    EXPECT_EQ(files->getSearchPaths()[0], root.string() + "/sd/");

    EXPECT_EQ(files->getStringFromFile("a.txt"), "sd-a");  // first search path wins
    EXPECT_EQ(files->getStringFromFile("b.txt"), "sd-b");
    EXPECT_EQ(files->getStringFromFile("c.txt"), "hd-c");  // search paths come before the root
    // Neither sd/sd/b.txt nor hd/sd/b.txt exists, so the name is found only when joined to the
    // root itself.
    EXPECT_EQ(files->getStringFromFile("sd/b.txt"), "sd-b");  // the root is searched last

    // hd is already listed behind sd; asking for the front must still make it win.
    files->addSearchPath("hd", /*front=*/true);
    EXPECT_EQ(files->getStringFromFile("a.txt"), "hd-a");

    // With no search paths, only the root is left. An answer remembered from before the change
    // would still say "hd-c" here, and a.txt lives only in subfolders.
    files->setSearchPaths({});
    EXPECT_EQ(files->getStringFromFile("c.txt"), "root-c");
    EXPECT_FALSE(files->isFileExist("a.txt"));

    // Relative search paths follow the resource root when it moves.
    files->setSearchPaths({"sd"});
    fs::path other = ndtest::testFolder() / "other";
    // Both roots now hold sd/a.txt, so the text shows which root the relative path was joined to.
    put(other / "sd/a.txt", "other-sd-a");
    files->setDefaultResourceRootPath(other.string());
    EXPECT_EQ(files->getStringFromFile("a.txt"), "other-sd-a");
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsTheyAre) {
    put(root / "sd/a.txt", "sd-a");
    // Lies outside the root and the search path, so only the untouched absolute path can find it.
    fs::path abs = ndtest::testFolder() / "elsewhere.txt";
    put(abs, "abs");
    files->addSearchPath("sd");
    EXPECT_EQ(files->fullPathForFilename(abs.string()), abs.string());
    EXPECT_EQ(files->getStringFromFile(abs.string()), "abs");
    EXPECT_EQ(files->fullPathForFilename((root / "sd/a.txt").string()), (root / "sd/a.txt").string());
    // An absolute search path is used as it is too.
    files->setSearchPaths({(root / "sd").string()});
    EXPECT_EQ(files->getStringFromFile("a.txt"), "sd-a");
}

TEST_F(FileUtilsTest, MissingNamesAndTheNotice) {
    put(root / "sd/dir/x.txt", "x");
    put(root / "secret.txt", "s");
    files->addSearchPath("sd");
    ndtest::LogCapture capture;
    EXPECT_EQ(files->fullPathForFilename("nope.png"), "");
    EXPECT_TRUE(capture.contains("nope.png"));
    // Drops the notice from the lookup above, so the empty check below covers only the isFileExist
    // calls.
    capture.clear();
    EXPECT_FALSE(files->isFileExist("nope.png"));  // asking never logs
    EXPECT_FALSE(files->isFileExist("dir"));       // a folder is not a file
    EXPECT_TRUE(files->isFileExist("dir/x.txt"));
    EXPECT_FALSE(files->isFileExist(""));
    // Joined to the sd search path this would land on res/secret.txt, which does exist, so the
    // refusal comes from the name and not from a missing file.
    EXPECT_FALSE(files->isFileExist("dir/../../secret.txt"));  // names never climb
    EXPECT_TRUE(capture.lines().empty());

    files->setMissingFileNotice(false);
    EXPECT_TRUE(files->getDataFromFile("nope.png").empty());
    EXPECT_TRUE(capture.lines().empty());
    files->setMissingFileNotice(true);
    // Starts with one byte to prove that a failed read empties the vector instead of leaving old
    // data in it.
    std::vector<uint8_t> data{1};
    EXPECT_FALSE(files->readFile("nope.png", data));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(capture.contains("nope.png"));
}

TEST_F(FileUtilsTest, ReadsBytesTextAndSize) {
    // The explicit length of 5 keeps the zero byte and what follows it; without it the string
    // would end after "a".
    std::string bytes("a\0b\xff\n", 5);
    put(root / "bin.dat", bytes);
    put(root / "empty.txt", "");
    auto data = files->getDataFromFile("bin.dat");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files->getStringFromFile("bin.dat"), bytes);
    EXPECT_EQ(files->getFileSize("bin.dat"), 5);
    EXPECT_EQ(files->getFileSize("missing"), -1);
    // A successful read of an empty file and a failed read both leave the vector empty, so only
    // the return value tells them apart.
    std::vector<uint8_t> out{9};
    EXPECT_TRUE(files->readFile("empty.txt", out));  // an empty file reads fine
    EXPECT_TRUE(out.empty());

    ndtest::LogCapture capture;
    // bin.dat holds 5 bytes, one over this limit, so the read is refused and logged.
    files->setMaxReadSize(4);
    EXPECT_FALSE(files->readFile("bin.dat", out));
    EXPECT_TRUE(capture.contains("too large"));
}

TEST_F(FileUtilsTest, WritesAtomicallyIntoTheWritableFolder) {
    EXPECT_EQ(files->getWritablePath(), writable.string() + "/");
    EXPECT_TRUE(files->writeStringToFile("one", "save.txt"));  // creates the folder
    EXPECT_EQ(files->getStringFromFile(files->getWritablePath() + "save.txt"), "one");
    EXPECT_TRUE(files->writeDataToFile(std::vector<uint8_t>{'t', 'w', 'o'}, "save.txt"));
    EXPECT_EQ(files->getStringFromFile(files->getWritableFilePath("save.txt")), "two");
    // Nothing but the target is left behind.
    size_t entries = 0;
    // A leftover temporary file from either write would raise the count above 1.
    for (auto& e : fs::directory_iterator(writable)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);

    fs::path abs = ndtest::testFolder() / "abs.txt";
    EXPECT_TRUE(files->writeStringToFile("abs", abs.string()));
    EXPECT_EQ(files->getStringFromFile(abs.string()), "abs");

    ndtest::LogCapture capture;
    // The writable folder is created on demand, but the missing parents of an absolute path are
    // not, so this write fails and logs.
    EXPECT_FALSE(files->writeStringToFile("x", (ndtest::testFolder() / "no/such/dir/f").string()));
    EXPECT_TRUE(capture.contains("failed") || capture.contains("cannot write"));

    EXPECT_TRUE(files->removeFile("save.txt"));
    // Nothing is left to remove the second time, and that counts as failure.
    EXPECT_FALSE(files->removeFile("save.txt"));
    EXPECT_FALSE(files->isFileExist(files->getWritablePath() + "save.txt"));
}

TEST_F(FileUtilsTest, WritesThatDoNotWaitForTheDiskAreStillWholeAndLeaveNothingBehind) {
    ASSERT_TRUE(FileUtils::isDurableWrites()) << "on unless turned off";
    FileUtils::setDurableWrites(false);
    // The result is kept in a variable so the static switch is turned back on before anything is
    // checked. The chain stops at the first step that fails.
    const bool written = files->writeStringToFile("one", "save.txt") && files->writeStringToFile("two", "save.txt") &&
                         files->renameFile("save.txt", "kept.txt");
    FileUtils::setDurableWrites(true);
    EXPECT_TRUE(written);
    EXPECT_EQ(files->getStringFromFile(files->getWritableFilePath("kept.txt")), "two");
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(writable)) names.push_back(e.path().filename().string());
    // The exact list rules out both the old name save.txt and a temporary file.
    EXPECT_EQ(names, std::vector<std::string>{"kept.txt"});
}

TEST_F(FileUtilsTest, AFailedWriteLeavesNoTemporaryFileBehind) {
    // Renaming over a folder fails after the bytes were written and synced.
    put(writable / "taken/inside.txt", "x");
    ndtest::LogCapture capture;
    EXPECT_FALSE(files->writeStringToFile("new", "taken"));
    EXPECT_TRUE(capture.contains("taken"));
    size_t entries = 0;
    for (auto& e : fs::directory_iterator(writable)) {
        EXPECT_EQ(e.path().filename(), "taken");
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(FileUtilsTest, PlainFileNamesOnlyInsideTheWritableFolder) {
    // Backslashes are refused even on platforms where they are ordinary characters in a file name.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/", "a\\b", "..\\x"}) {
        SCOPED_TRACE(bad);
        // Opened anew for each name, so every bad name must cause a log line of its own.
        ndtest::LogCapture capture;
        EXPECT_FALSE(FileUtils::isPlainFileName(bad));
        EXPECT_EQ(files->getWritableFilePath(bad), "");
        // "/" is an absolute path, and writes take those as they are, so the plain-name rule would
        // not be what is tested.
        if (std::string(bad) != "/") {
            EXPECT_FALSE(files->writeStringToFile("x", bad));
        }
        EXPECT_FALSE(capture.lines().empty());
    }
    // Dots are refused only when they are the whole name; leading or doubled dots inside a longer
    // name are fine.
    for (const char* good : {"a", "a.txt", "..a", "a..b", ".hidden"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(FileUtils::isPlainFileName(good));
        EXPECT_EQ(files->getWritableFilePath(good), files->getWritablePath() + good);
    }
    // Where "../x" would have landed if it had been joined to the writable folder.
    EXPECT_FALSE(fs::exists(ndtest::testFolder() / "x"));
}

TEST_F(FileUtilsTest, FoldersAndRenames) {
    fs::path dir = ndtest::testFolder() / "a/b/c";
    EXPECT_TRUE(files->createDirectory(dir.string()));
    EXPECT_TRUE(files->isDirectoryExist(dir.string()));
    EXPECT_TRUE(files->createDirectory(dir.string()));  // already there
    // Gives the tree some content, so removeDirectory on "a" has to delete recursively.
    put(dir / "f.txt", "f");
    EXPECT_TRUE(files->removeDirectory((ndtest::testFolder() / "a").string()));
    EXPECT_FALSE(files->isDirectoryExist((ndtest::testFolder() / "a").string()));

    ASSERT_TRUE(files->writeStringToFile("r", "from.txt"));
    EXPECT_TRUE(files->renameFile("from.txt", "to.txt"));
    EXPECT_EQ(files->getStringFromFile(files->getWritablePath() + "to.txt"), "r");
    EXPECT_FALSE(files->isFileExist(files->getWritablePath() + "from.txt"));
    // The new name must be a plain file name too, so a rename cannot move a file out of the
    // folder.
    EXPECT_FALSE(files->renameFile("to.txt", "../to.txt"));
}

TEST_F(FileUtilsTest, WritablePathAlwaysEndsInASlash) {
    files->setWritablePath("/tmp/somewhere");
    EXPECT_EQ(files->getWritablePath(), "/tmp/somewhere/");
    files->setWritablePath("/tmp/other/");
    EXPECT_EQ(files->getWritablePath(), "/tmp/other/");
    FileUtils::destroyInstance();
    ::setenv("ND_WRITABLE_PATH", "/tmp/from-env", 1);
    // The variable is picked up by an instance made after it was set, hence the destroyInstance
    // before. The fixture's own pointer is stale from there on, so the test asks for the instance
    // again.
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), "/tmp/from-env/");
    ::unsetenv("ND_WRITABLE_PATH");
    FileUtils::destroyInstance();
    // With the variable gone the default applies. Only its form is checked: absolute and ending in
    // a slash.
    const std::string& def = FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(def.back(), '/');
    EXPECT_TRUE(FileUtils::isAbsolutePath(def));
}
