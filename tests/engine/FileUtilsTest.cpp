/*
 * Checks file lookup and reading against real files written under a scratch folder: how a name is
 * resolved, which names are refused, how whole files and zip entries are read, and how XML
 * property lists become dictionaries and arrays. The fixture points the resource root variable at
 * a folder of the test's own and then drops the shared instance, so each test starts with fresh
 * lists and an empty cache. Small helpers write the files and wrap property list bodies. The tests
 * then go through the public calls and compare paths, bytes, sizes and retain counts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchHome.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "platform/CCPlistReader.h"
#include "zip.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, because an output stream does not make them and would fail to
// open. Binary mode keeps bytes such as NUL and newline as they are given.
void writeText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// Wraps a body in the XML header and the plist element, so a test spells out just the part it is
// about.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// A fresh file utilities instance whose resource root is a scratch folder.
class FileUtils : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The value is copied into a string before setenv runs, because setenv may invalidate the
        // pointer getenv returned. An unset variable is held as an empty string.
        const char* old = std::getenv("VELMORA_RESOURCES");
        m_oldRoot = old ? old : "";
        // The test's name is part of the folder, for example "/res-CachesUntilPurged", so files
        // left by one test cannot satisfy a lookup in another.
        m_root = velmora::test::scratchDir() + "/res-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_root);
        setenv("VELMORA_RESOURCES", m_root.c_str(), 1);
        // The old instance is dropped after the variable is set, so the one made on the next line
        // starts out with the new root in place.
        CCFileUtils::purgeFileUtils();
        m_utils = CCFileUtils::sharedFileUtils();
    }

    void TearDown() override
    {
        // The instance goes before the root is put back, so nothing resolved under this test's
        // folder is carried over. m_utils must not be used after this.
        CCFileUtils::purgeFileUtils();
        setenv("VELMORA_RESOURCES", m_oldRoot.c_str(), 1);
    }

    // Returns the absolute path of the file it wrote, which is what a lookup of the relative name
    // should give. The default text serves tests where just the file's existence matters.
    std::string resource(const std::string& relative, const std::string& text = "x")
    {
        const std::string path = m_root + "/" + relative;
        writeText(path, text);
        return path;
    }

    std::string m_oldRoot;
    std::string m_root;
    // Borrowed from the shared instance; valid from SetUp until the purge in TearDown and not
    // deleted by the fixture.
    CCFileUtils* m_utils = nullptr;
};

}  // namespace

TEST_F(FileUtils, ListsAreCompletedAsSet)
{
    // A fresh instance holds one empty entry in each list, which stands for no prefix at all.
    EXPECT_EQ(m_utils->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(m_utils->getSearchResolutionsOrder(), std::vector<std::string>{""});

    // The setter adds a missing slash to each entry and puts an empty entry last, so {"hd", "sd"}
    // becomes "hd/", "sd/", "".
    m_utils->setSearchResolutionsOrder({"hd", "sd"});
    EXPECT_EQ(m_utils->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", "sd/", ""}));
    // An empty entry given by the caller counts as that last one, and no second one is added.
    m_utils->setSearchResolutionsOrder({"hd", ""});
    EXPECT_EQ(m_utils->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    // Adding a single resolution stores the text as given, without a slash and after the empty
    // entry. Adding a search path below does append the slash.
    m_utils->addSearchResolutionsOrder("ld");
    EXPECT_EQ(m_utils->getSearchResolutionsOrder().back(), "ld");

    m_utils->setSearchPaths({"/data", "res"});
    EXPECT_EQ(m_utils->getSearchPaths(), (std::vector<std::string>{"/data/", "res/", ""}));
    m_utils->addSearchPath("more");
    EXPECT_EQ(m_utils->getSearchPaths().back(), "more/");
}

TEST_F(FileUtils, ResolvesSearchPathsBeforeResolutions)
{
    const std::string scratch = velmora::test::scratchDir() + "/search";
    // a.png lies under both paths but in different resolution folders, so the result shows which
    // list is the outer loop. With resolutions outermost, "hd/" would be tried on both paths first
    // and p2/hd/a.png would win.
    writeText(scratch + "/p1/sd/a.png", "p1 sd");
    writeText(scratch + "/p2/hd/a.png", "p2 hd");
    writeText(scratch + "/p2/sd/b.png", "p2 sd");
    writeText(scratch + "/p2/c.png", "p2");

    m_utils->setSearchPaths({scratch + "/p1", scratch + "/p2"});
    m_utils->setSearchResolutionsOrder({"hd", "sd"});
    // Every resolution of the first search path comes before the second path.
    EXPECT_EQ(m_utils->fullPathForFilename("a.png"), scratch + "/p1/sd/a.png");
    // The first path misses with "hd/", "sd/" and "", then the second misses with "hd/" and hits
    // with "sd/".
    EXPECT_EQ(m_utils->fullPathForFilename("b.png"), scratch + "/p2/sd/b.png");
    // Found through the empty resolution that the setter appended; neither "hd" nor "sd" holds
    // this file.
    EXPECT_EQ(m_utils->fullPathForFilename("c.png"), scratch + "/p2/c.png");
    // A name that is not found comes back unchanged, and an absolute path is returned as it is.
    EXPECT_EQ(m_utils->fullPathForFilename("none.png"), "none.png");
    EXPECT_EQ(m_utils->fullPathForFilename("/abs/x.png"), "/abs/x.png");
}

TEST_F(FileUtils, ResourceRootStandsInForTheBundle)
{
    const std::string shader = resource("shaders/normal.vsh");
    const std::string top = resource("top.png");
    EXPECT_EQ(m_utils->fullPathForFilename("shaders/normal.vsh"), shader);
    EXPECT_EQ(m_utils->fullPathForFilename("top.png"), top);

    EXPECT_TRUE(m_utils->isFileExist("shaders/normal.vsh"));
    // An absolute path is accepted as well as a name relative to the root.
    EXPECT_TRUE(m_utils->isFileExist(shader));
    EXPECT_FALSE(m_utils->isFileExist("top.png"));  // a bare name is never a resource
    EXPECT_FALSE(m_utils->isFileExist(""));
    EXPECT_FALSE(m_utils->isFileExist("shaders/missing.vsh"));

    const std::string writable = m_utils->getWritablePath();
    ASSERT_FALSE(writable.empty());
    // The trailing slash lets callers append a file name directly, and the folder must already
    // exist when the path is handed out.
    EXPECT_EQ(writable.back(), '/');
    EXPECT_TRUE(fs::is_directory(writable));
}

TEST_F(FileUtils, NamesThatClimbOutOfTheResourceRootAreRefused)
{
    // A file next to the root, where a name from a data file could reach.
    const std::string secret = fs::path(m_root).parent_path().string() + "/secret.txt";
    // The target really exists, so an empty result below means the name was refused and not just
    // that the file was missing.
    writeText(secret, "secret");
    // This also creates the fonts folder, which the file system needs in order to walk a path such
    // as "fonts/../".
    const std::string inside = resource("fonts/atlas.png");
    const std::string leaf = fs::path(secret).filename().string();

    // Three spellings of the same escape: straight up, down one folder and up two, and behind a
    // leading "./". In the second, one level down and two up ends one above the root.
    for (const std::string& name : {"../" + leaf, "fonts/../../" + leaf, "./../" + leaf}) {
        SCOPED_TRACE(name);
        // A refused name gives an empty string, unlike a missing one, which is given back as
        // asked.
        EXPECT_EQ(m_utils->fullPathForFilename(name.c_str()), "");
        EXPECT_FALSE(m_utils->isFileExist(name));
        // Starts at a value no refused read should leave, so the zero below proves that the call
        // wrote it.
        unsigned long size = 99;
        EXPECT_EQ(m_utils->getFileData(name.c_str(), "rb", &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
    // Climbing that stays inside is fine.
    EXPECT_EQ(m_utils->fullPathForFilename("fonts/../fonts/atlas.png"), m_root + "/fonts/../fonts/atlas.png");
    // The path comes back with its ".." still in it, so the text differs from the plain path while
    // both name the same file.
    EXPECT_TRUE(fs::equivalent(m_utils->fullPathForFilename("fonts/../fonts/atlas.png"), inside));

    // Names read from a file stay in that file's folder.
    const std::string font = m_root + "/fonts/label.fnt";
    // label.fnt is never created: the folder part of its name is enough to place the sibling.
    EXPECT_STREQ(m_utils->fullPathFromRelativeFile("atlas.png", font.c_str()), inside.c_str());
    EXPECT_STREQ(m_utils->fullPathFromRelativeFile("../../secret.txt", font.c_str()), "");
    EXPECT_STREQ(m_utils->fullPathFromRelativeFile("/etc/passwd", font.c_str()), "");
    // Comes after the last use of the returned C strings, since the objects released here may own
    // their text.
    CCPoolManager::purgePoolManager();
}

TEST_F(FileUtils, CachesUntilPurged)
{
    const std::string path = resource("cached.png");
    EXPECT_EQ(m_utils->fullPathForFilename("cached.png"), path);
    // With the file gone, a lookup that touched the disk would give back the bare name, so getting
    // the full path again proves the cache answered.
    fs::remove(path);
    EXPECT_EQ(m_utils->fullPathForFilename("cached.png"), path);
    m_utils->purgeCachedEntries();
    EXPECT_EQ(m_utils->fullPathForFilename("cached.png"), "cached.png");
}

TEST_F(FileUtils, LookupDictionaryRenamesButCachesUnderTheAskedName)
{
    const std::string b = resource("b.png");
    // Both files exist, so the path returned tells whether the renaming was applied.
    resource("a.png");
    CCDictionary* lookup = new CCDictionary();
    CCString* renamed = new CCString("b.png");
    lookup->setObject(renamed, "a.png");
    // The dictionary keeps its own reference, so the creator's is given up here; the same holds
    // for the dictionary itself once it is handed over.
    renamed->release();
    m_utils->setFilenameLookupDictionary(lookup);
    lookup->release();

    EXPECT_EQ(m_utils->fullPathForFilename("a.png"), b);
    m_utils->setFilenameLookupDictionary(nullptr);
    EXPECT_EQ(m_utils->fullPathForFilename("a.png"), b);  // from the cache
    m_utils->purgeCachedEntries();
    EXPECT_EQ(m_utils->fullPathForFilename("a.png"), m_root + "/a.png");

    // Without a matching file, the result is simply the folder of the second name joined to the
    // first: "sheets/" plus "c.png". A second name without a folder adds nothing.
    EXPECT_STREQ(m_utils->fullPathFromRelativeFile("c.png", "sheets/ui.plist"), "sheets/c.png");
    EXPECT_STREQ(m_utils->fullPathFromRelativeFile("c.png", "ui.plist"), "c.png");
}

TEST_F(FileUtils, LoadsLookupFilesOfVersionOneOnly)
{
    resource("renamed.png");
    resource("wanted.png");
    const std::string entries = "<key>filenames</key><dict><key>wanted.png</key><string>renamed.png</string></dict>";
    // The two files differ in the version number alone, so nothing else can decide whether the
    // entries are taken.
    resource("lookup2.plist", plist("<dict><key>metadata</key><dict><key>version</key><integer>2</integer></dict>" + entries + "</dict>"));
    resource("lookup1.plist", plist("<dict><key>metadata</key><dict><key>version</key><integer>1</integer></dict>" + entries + "</dict>"));

    m_utils->loadFilenameLookupDictionaryFromFile("lookup2.plist");
    EXPECT_EQ(m_utils->fullPathForFilename("wanted.png"), m_root + "/wanted.png");
    // The lookup above cached wanted.png under its own path. Without this purge the cache would
    // answer and hide the renaming.
    m_utils->purgeCachedEntries();
    m_utils->loadFilenameLookupDictionaryFromFile("lookup1.plist");
    EXPECT_EQ(m_utils->fullPathForFilename("wanted.png"), m_root + "/renamed.png");
}

TEST_F(FileUtils, ReadsWholeFiles)
{
    // The length is passed because the literal holds a NUL: 2 + 1 + 2 = 5 bytes. Built from the
    // bare pointer, the string would end after "ab".
    const std::string path = resource("data/blob.bin", std::string("ab\0cd", 5));
    unsigned long size = 99;
    unsigned char* data = m_utils->getFileData("data/blob.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("ab\0cd", 5));
    // The buffer belongs to the caller and was made with new[]; that also goes for the zero-length
    // buffer below.
    delete[] data;

    resource("data/empty.bin", "");
    data = m_utils->getFileData("data/empty.bin", "rb", &size);
    // An empty file gives a buffer and size 0, which keeps it apart from a file that could not be
    // read.
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;

    // A missing file, and a folder (which opens but has no length worth
    // trusting), give nothing.
    for (const std::string& name : {std::string("data/missing.bin"), m_root + "/data"}) {
        // Set again on each pass, because the previous pass left it at 0.
        size = 99;
        EXPECT_EQ(m_utils->getFileData(name.c_str(), "rb", &size), nullptr) << name;
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(FileUtils, ReadsZipEntries)
{
    const std::string path = velmora::test::scratchDir() + "/entries.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    const std::string content(3000, 'z');
    for (const char* name : {"dir/Entry.txt", "stored.txt"}) {
        zip_fileinfo info = {};
        // The first letter picks the method: "dir/Entry.txt" is deflated and "stored.txt" is
        // stored raw. The raw entry is needed below, where its bytes are searched for in the
        // archive.
        zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr,
                            name[0] == 'd' ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zf, content.data(), (unsigned)content.size());
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, without which the archive could not be opened for
    // reading.
    zipClose(zf, nullptr);

    unsigned long size = 0;
    unsigned char* data = m_utils->getFileDataFromZip(path.c_str(), "dir/Entry.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), content);
    delete[] data;

    size = 99;
    EXPECT_EQ(m_utils->getFileDataFromZip(path.c_str(), "dir/entry.txt", &size), nullptr);  // case matters
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(m_utils->getFileDataFromZip("", "stored.txt", &size), nullptr);
    EXPECT_EQ(m_utils->getFileDataFromZip(path.c_str(), nullptr, &size), nullptr);

    // One flipped byte in a stored entry fails its CRC; a cut archive does
    // not open.
    std::ifstream in(path, std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The deflated entry shrinks far below 1000 bytes, so such a run exists in the stored entry
    // alone. The last match starts 2000 bytes into its 3000, so the flip hits content and no
    // header.
    const size_t at = archive.rfind(std::string(1000, 'z'));
    ASSERT_NE(at, std::string::npos);
    archive[at] = 'Z';
    const std::string damaged = velmora::test::scratchDir() + "/entries-damaged.zip";
    writeText(damaged, archive);
    EXPECT_EQ(m_utils->getFileDataFromZip(damaged.c_str(), "stored.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
    const std::string cut = velmora::test::scratchDir() + "/entries-cut.zip";
    // The first entry's data survives in the first half, but the central directory sits at the end
    // and is lost.
    writeText(cut, archive.substr(0, archive.size() / 2));
    EXPECT_EQ(m_utils->getFileDataFromZip(cut.c_str(), "dir/Entry.txt", &size), nullptr);
}

TEST_F(FileUtils, ReadsXmlPropertyLists)
{
    const std::string path = resource("frames.plist", plist(R"(
<dict>
  <key>name</key><string> a &amp; b </string>
  <key>count</key><integer>-42</integer>
  <key>scale</key><real>0.5</real>
  <key>whole</key><real>2.0</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>blob</key><data>AAEC</data>
  <key>empty</key><string/>
  <key>nested</key>
  <dict>
    <key>list</key>
    <array><string>x</string><integer>7</integer><array/><date>2024-01-01T00:00:00Z</date></array>
  </dict>
</dict>)"));

    CCDictionary* dict = m_utils->createCCDictionaryWithContentsOfFile("frames.plist");
    ASSERT_NE(dict, nullptr);
    // Nine keys go in and eight come out.
    EXPECT_EQ(dict->count(), 8u);  // the data value is left out
    EXPECT_STREQ(dict->valueForKey("name")->getCString(), " a & b ");
    EXPECT_STREQ(dict->valueForKey("count")->getCString(), "-42");
    EXPECT_STREQ(dict->valueForKey("scale")->getCString(), "0.5");
    // Numbers and booleans are kept as text in a normal form: 2.0 becomes "2", true "1" and false
    // "0".
    EXPECT_STREQ(dict->valueForKey("whole")->getCString(), "2");
    EXPECT_STREQ(dict->valueForKey("on")->getCString(), "1");
    EXPECT_STREQ(dict->valueForKey("off")->getCString(), "0");
    EXPECT_STREQ(dict->valueForKey("empty")->getCString(), "");
    EXPECT_EQ(dict->objectForKey("blob"), nullptr);
    CCDictionary* nested = dynamic_cast<CCDictionary*>(dict->objectForKey("nested"));
    ASSERT_NE(nested, nullptr);
    CCArray* list = dynamic_cast<CCArray*>(nested->objectForKey("list"));
    ASSERT_NE(list, nullptr);
    // Four elements are listed, but the date is left out, so the empty array moves to index 2.
    ASSERT_EQ(list->count(), 3u);
    EXPECT_STREQ(static_cast<CCString*>(list->objectAtIndex(1))->getCString(), "7");
    EXPECT_EQ(dynamic_cast<CCArray*>(list->objectAtIndex(2))->count(), 0u);
    // The caller owns the one reference to the dictionary, and the nested one is held by its
    // parent alone. A higher count would mean a leak or a release still pending in a pool.
    EXPECT_EQ(dict->retainCount(), 1u);
    EXPECT_EQ(nested->retainCount(), 1u);
    dict->release();

    resource("list.plist", plist("<array><string>a</string><real>1e3</real></array>"));
    CCArray* array = m_utils->createCCArrayWithContentsOfFile("list.plist");
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 2u);
    EXPECT_STREQ(static_cast<CCString*>(array->objectAtIndex(1))->getCString(), "1000");
    array->release();
}

TEST_F(FileUtils, BadPropertyListsGiveEmptyContainers)
{
    const std::string good = plist("<dict><key>a</key><string>b</string><key>c</key><integer>1</integer></dict>");
    // "why" is a word the error message must contain. An empty one matches any message, so that
    // case checks just that some error was reported.
    struct { const char* name; std::string text; const char* why; } cases[] = {
        {"binary.plist", std::string("bplist00\xD1\x01\x02QaQb\x08\x0B\x0D", 19), "binary"},
        {"truncated.plist", good.substr(0, good.size() / 2), "XML"},
        {"garbage.plist", "\x01\x02 not xml at all", ""},
        {"dangling-key.plist", plist("<dict><key>a</key></dict>"), "key"},
        {"bad-integer.plist", plist("<dict><key>a</key><integer>12abc</integer></dict>"), "integer"},
        {"unknown.plist", plist("<dict><key>a</key><thing/></dict>"), "unknown"},
        {"wrong-top.plist", plist("<array/>"), "top"},
        {"empty.plist", "", "XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resource(c.name, c.text);
        CCDictionary* dict = m_utils->createCCDictionaryWithContentsOfFile(c.name);
        // Callers get a container even on failure, so bad content shows up as a count of zero and
        // not as a null pointer. It must still be released.
        ASSERT_NE(dict, nullptr);
        EXPECT_EQ(dict->count(), 0u);
        dict->release();

        std::string error;
        const std::string& t = c.text;
        // The file route gives no message, so the same bytes are parsed again directly to see the
        // error text.
        CCDictionary* direct = CCPlistReader::createDictionaryWithData(
            reinterpret_cast<const unsigned char*>(t.data()), t.size(), &error);
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        direct->release();
    }

    // Deep nesting is refused rather than recursed into.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    resource("deep.plist", plist(deep));
    CCArray* array = m_utils->createCCArrayWithContentsOfFile("deep.plist");
    ASSERT_NE(array, nullptr);
    // Had the nesting been accepted, the outermost array would hold one element.
    EXPECT_EQ(array->count(), 0u);
    array->release();

    CCArray* missing = m_utils->createCCArrayWithContentsOfFile("missing.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->count(), 0u);
    missing->release();
}
