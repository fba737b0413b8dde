// A replaced file stays what it was: its mode bits, owner and group, and a
// file with several names keeps them all.
#include "tests/textfile/writer_test_support.h"

#include <unistd.h>

using namespace moskelt::test;

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

using KeptAttributesTest = FolderTest;

TEST_F(KeptAttributesTest, ModeOwnerAndGroupStay)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* behaviour;
        mode_t mode;
        bool givenToNobody; // only root may give a file away
    };
    const Case cases[] = {
        {"read-only for all, which only root may write", 0444, true},
        {"the setgid bit", 02664, false},
        {"the setgid bit on a file of another owner and group", 02664, true},
        {"private to its owner", 0600, false},
        {"executable", 0755, false},
    };
    for (const Case& row : cases) {
        if ((row.givenToNobody || (row.mode & 0200) == 0) && !root)
            continue;
        const QString path = pathOf("result.csv");
        const QByteArray name = QFile::encodeName(path);
        putFile(path, OldContents);
        if (row.givenToNobody) {
            ASSERT_EQ(::chown(name.constData(), Nobody, NoGroup), 0);
        }
        ASSERT_EQ(::chmod(name.constData(), row.mode), 0);
        const struct stat before = statusOf(path);

        EXPECT_EQ(messageOfWrite(path, "1;1\r\n"), "") << row.behaviour;

        const struct stat after = statusOf(path);
        EXPECT_EQ(contentsOf(path), "1;1\r\n") << row.behaviour;
        EXPECT_EQ(after.st_mode & 07777, row.mode) << row.behaviour;
        EXPECT_EQ(after.st_uid, before.st_uid) << row.behaviour;
        EXPECT_EQ(after.st_gid, before.st_gid) << row.behaviour;
        EXPECT_EQ(entriesOf(folder.path()), QStringList{"result.csv"}) << row.behaviour;
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(KeptAttributesTest, AFileWithSeveralNamesIsWrittenUnderAllOfThem)
{
    const QString path = pathOf("result.csv");
    putFile(path, OldContents);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(pathOf("other-name.csv")).constData()), 0);
    const ino_t inode = statusOf(path).st_ino;

    struct Case {
        const char* behaviour;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"shorter than the old contents", "1;1\r\n"},
        {"longer than the old contents", QByteArray("1;1\r\n").repeated(40)},
        {"an empty result box", ""},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(messageOfWrite(path, row.bytes), "") << row.behaviour;
        EXPECT_EQ(contentsOf(path), row.bytes) << row.behaviour;
        EXPECT_EQ(contentsOf(pathOf("other-name.csv")), row.bytes) << row.behaviour;
        EXPECT_EQ(statusOf(path).st_ino, inode) << row.behaviour;
        EXPECT_EQ(statusOf(path).st_nlink, 2u) << row.behaviour;
    }
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{"other-name.csv", "result.csv"}));
}

TEST_F(KeptAttributesTest, ALinkLeadsToTheFileThatIsReplaced)
{
    const QString target = pathOf("target.csv");
    putFile(target, OldContents);
    ASSERT_TRUE(QFile::link(target, pathOf("link.csv")));
    ASSERT_TRUE(QFile::link(pathOf("new.csv"), pathOf("link-to-nothing.csv")));

    EXPECT_EQ(messageOfWrite(pathOf("link.csv"), "1;1\r\n"), "");
    EXPECT_EQ(messageOfWrite(pathOf("link-to-nothing.csv"), "2;2\r\n"), "");

    EXPECT_EQ(contentsOf(target), "1;1\r\n");
    EXPECT_EQ(QFileInfo(pathOf("link.csv")).symLinkTarget(), target);
    EXPECT_EQ(contentsOf(pathOf("new.csv")), "2;2\r\n");
    EXPECT_EQ(QFileInfo(pathOf("link-to-nothing.csv")).symLinkTarget(), pathOf("new.csv"));
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{"link-to-nothing.csv", "link.csv", "new.csv", "target.csv"}));
}

TEST_F(KeptAttributesTest, ANewFileGetsTheModeTheUmaskLeaves)
{
    const mode_t umask = ::umask(022);
    ::umask(umask);
    const QString path = pathOf("new.csv");

    EXPECT_EQ(messageOfWrite(path, "1;1\r\n"), "");

    EXPECT_EQ(statusOf(path).st_mode & 07777, 0666u & ~umask);
    EXPECT_EQ(statusOf(path).st_uid, ::geteuid());
}

} // namespace
