// A full disk never destroys the old file: on a small tmpfs filled to the
// last byte, every way of writing a file in place keeps the old contents
// whole when the new ones do not fit, and writes them when they do.
#include "tests/textfile/writer_test_support.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace moskelt::test;

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// Runs write in a child process as the user nobody, to whom a folder's
// permission bits apply, and returns the message it raised.
std::string messageAsNobody(const std::function<std::string()>& write)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string message = "<cannot become nobody>";
        if (::setgroups(0, nullptr) == 0 && ::setgid(NoGroup) == 0 && ::setuid(Nobody) == 0)
            message = write();
        const ssize_t written = ::write(channel[1], message.data(), message.size());
        ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(channel[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return message;
}

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mountPoint.isValid());
        if (::geteuid() != 0
            || ::mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=64k,mode=0777")
                   != 0)
            GTEST_SKIP() << "a tmpfs cannot be mounted here (it takes root)";
        mounted = true;
        ASSERT_TRUE(QDir(mountPoint.path()).mkdir("results"));
        putFile(pathOf("result.csv"), OldContents);
        ASSERT_EQ(::chown(QFile::encodeName(pathOf("result.csv")).constData(), Nobody, NoGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(pathOf("result.csv")).constData(), 0666), 0);
    }

    void TearDown() override
    {
        if (mounted)
            ::umount2(QFile::encodeName(mountPoint.path()).constData(), MNT_DETACH);
    }

    QString pathOf(const QString& name) const { return mountPoint.path() + "/results/" + name; }

    // Takes every byte left, so that no write can grow any file.
    void fillTheDisk() const
    {
        const int filler =
            ::open(QFile::encodeName(mountPoint.path() + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(filler, 0);
        const std::string block(512, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        while (::write(filler, "x", 1) > 0) {
        }
        ::close(filler);
    }

    QTemporaryDir mountPoint;
    bool mounted = false;
};

// More than any page the old file holds, so it cannot be written over it.
const QByteArray LongResult = QByteArray("1;1\r\n").repeated(2000);

TEST_F(FullDiskTest, AFolderThatTakesNoTemporaryFileKeepsTheOldFileWhole)
{
    // The user may write the file but not add one to its folder.
    ASSERT_EQ(::chmod(QFile::encodeName(mountPoint.path() + "/results").constData(), 0555), 0);
    fillTheDisk();
    const QString path = pathOf("result.csv");

    EXPECT_EQ(messageAsNobody([&] { return messageOfWrite(path, LongResult); }), "Stream-Write-Fehler");
    EXPECT_EQ(contentsOf(path), OldContents);

    // What fits is written, and the file is cut to its length.
    EXPECT_EQ(messageAsNobody([&] { return messageOfWrite(path, "1;1\r\n"); }), "");
    EXPECT_EQ(contentsOf(path), "1;1\r\n");
    EXPECT_EQ(entriesOf(mountPoint.path() + "/results"), QStringList{"result.csv"});
}

TEST_F(FullDiskTest, AFileWithSeveralNamesKeepsItsOldContentsWhole)
{
    const QString path = pathOf("result.csv");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(pathOf("other-name.csv")).constData()), 0);
    fillTheDisk();

    EXPECT_EQ(messageOfWrite(path, LongResult), "Stream-Write-Fehler");
    EXPECT_EQ(contentsOf(path), OldContents);
    EXPECT_EQ(contentsOf(pathOf("other-name.csv")), OldContents);

    EXPECT_EQ(messageOfWrite(path, "1;1\r\n"), "");
    EXPECT_EQ(contentsOf(pathOf("other-name.csv")), "1;1\r\n");
    EXPECT_EQ(entriesOf(mountPoint.path() + "/results"), (QStringList{"other-name.csv", "result.csv"}));
}

TEST_F(FullDiskTest, AReplacementThatDoesNotFitLeavesTheOldFileAndNoTemporaryFile)
{
    fillTheDisk();
    const QString path = pathOf("result.csv");

    EXPECT_EQ(messageOfWrite(path, LongResult), "Stream-Write-Fehler");

    EXPECT_EQ(contentsOf(path), OldContents);
    EXPECT_EQ(entriesOf(mountPoint.path() + "/results"), QStringList{"result.csv"});
}

} // namespace
