// The safe file writer: exact bytes, replacing, and what every failure leaves behind.
#include "tests/textfile/writer_test_support.h"

#include <fcntl.h>
#include <unistd.h>

using namespace moskelt::test;

namespace {

using TextFileWriterTest = FolderTest;

TEST_F(TextFileWriterTest, WritesExactlyTheBytesGivenUnderTheNameGiven)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"two-lines.csv", "1;1\r\n2;2\r\n"},
        {"empty-box.txt", ""},
        {"result", "1;1\r\n"}, // no extension is added
        {"umlaut-\xc3\xa4.txt", QByteArray("a\0b\xff", 4)},
    };
    for (const Case& row : cases) {
        const QString path = pathOf(QString::fromUtf8(row.name));
        EXPECT_EQ(messageOfWrite(path, row.bytes), "") << row.name;
        EXPECT_EQ(contentsOf(path), row.bytes) << row.name;
    }
    QStringList expected = {"two-lines.csv", "empty-box.txt", "result", QString::fromUtf8("umlaut-\xc3\xa4.txt")};
    QStringList seen = entriesOf(folder.path());
    expected.sort();
    seen.sort();
    EXPECT_EQ(seen, expected);
}

TEST_F(TextFileWriterTest, ReplacesAnExistingFileAndKeepsItsPermissions)
{
    const QString path = pathOf("result.csv");
    putFile(path, OldContents);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    EXPECT_EQ(messageOfWrite(path, "1;1\r\n"), "");

    EXPECT_EQ(contentsOf(path), "1;1\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"result.csv"});
}

TEST_F(TextFileWriterTest, RefusesAPathThatCannotBeCreated)
{
    putFile(pathOf("plain-file"), OldContents);
    ASSERT_TRUE(QDir(folder.path()).mkdir("a-folder"));
    struct Case {
        const char* behaviour;
        QString path;
    };
    const Case cases[] = {
        {"missing folder", pathOf("no-such-folder/result.csv")},
        {"a regular file used as a folder", pathOf("plain-file/result.csv")},
        {"a folder of that name", pathOf("a-folder")},
    };
    for (const Case& row : cases)
        EXPECT_EQ(messageOfWrite(row.path, "1;1\r\n"), cannotCreate(row.path)) << row.behaviour;

    EXPECT_EQ(contentsOf(pathOf("plain-file")), OldContents);
    EXPECT_TRUE(QFileInfo(pathOf("a-folder")).isDir());
    EXPECT_TRUE(entriesOf(pathOf("a-folder")).isEmpty());
    EXPECT_EQ(entriesOf(folder.path()).size(), 2);
}

TEST_F(TextFileWriterTest, RefusesAFolderAndFileThatMayNotBeWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, where permission bits do not stop a write";
    const QString path = pathOf("locked/result.csv");
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    putFile(path, OldContents);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("locked")).constData(), 0555), 0);

    EXPECT_EQ(messageOfWrite(path, "1;1\r\n"), cannotCreate(path));

    EXPECT_EQ(contentsOf(path), OldContents);
    EXPECT_EQ(entriesOf(pathOf("locked")), QStringList{"result.csv"});
    ::chmod(QFile::encodeName(pathOf("locked")).constData(), 0755);
}

TEST_F(TextFileWriterTest, WritesAWritableFileInPlaceWhenItsFolderTakesNoTemporaryFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, where permission bits do not stop a write";
    const QString path = pathOf("locked/result.csv");
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    putFile(path, OldContents);
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("locked")).constData(), 0555), 0);

    EXPECT_EQ(messageOfWrite(path, "1;1\r\n"), "");

    EXPECT_EQ(contentsOf(path), "1;1\r\n");
    ::chmod(QFile::encodeName(pathOf("locked")).constData(), 0755);
}

TEST_F(TextFileWriterTest, AShortWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const QString path = pathOf("result.csv");
    putFile(path, OldContents);
    const auto storeHalf = [](QIODevice& device, const QByteArray& bytes) {
        return device.write(bytes.left(bytes.size() / 2));
    };

    EXPECT_EQ(messageOfWrite(path, "1;1\r\n2;2\r\n3;2\r\n", storeHalf), "Stream-Write-Fehler");

    EXPECT_EQ(contentsOf(path), OldContents);
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"result.csv"});
}

TEST_F(TextFileWriterTest, AFailedWriteOnAFullDeviceIsAStreamError)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";

    EXPECT_EQ(messageOfWrite("/dev/full", "1;1\r\n"), "Stream-Write-Fehler");

    struct stat status {};
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device must be written, never replaced";
}

TEST_F(TextFileWriterTest, APipeIsWrittenInPlaceNotReplaced)
{
    const QByteArray path = QFile::encodeName(pathOf("pipe"));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    // A reader must be there before a pipe can be opened for writing.
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    EXPECT_EQ(messageOfWrite(pathOf("pipe"), "1;1\r\n2;2\r\n"), "");

    char received[64] = {};
    const ssize_t count = ::read(reader, received, sizeof received);
    ::close(reader);
    EXPECT_EQ(QByteArray(received, count < 0 ? 0 : static_cast<int>(count)), "1;1\r\n2;2\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace

// A path that names an open descriptor is written through it, where it
// stands, as a shell's "{ echo a; moskelt-curve -o /dev/stdout; } >> log"
// expects; opening the path anew would replace or truncate the file behind it.
TEST_F(TextFileWriterTest, APathNamingAnOpenDescriptorIsWrittenThroughIt)
{
    const QString log = pathOf("log");
    putFile(log, "EARLIER\n");
    const int descriptor = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const QString number = QString::number(descriptor);
    // A link to the descriptor, as /dev/stdout is one to /proc/self/fd/1.
    ASSERT_EQ(::symlink(QFile::encodeName("/proc/self/fd/" + number).constData(),
                        QFile::encodeName(pathOf("stdout-like")).constData()),
              0);
    const ino_t inode = statusOf(log).st_ino;

    const QString paths[] = {"/proc/self/fd/" + number, "/dev/fd/" + number, "/proc/thread-self/fd/" + number,
                             pathOf("stdout-like")};
    QByteArray expected = "EARLIER\n";
    for (const QString& path : paths) {
        const QByteArray line = path.toUtf8() + "\r\n";
        EXPECT_EQ(messageOfWrite(path, line), "") << path.toStdString();
        expected += line;
    }
    ::close(descriptor);

    EXPECT_EQ(contentsOf(log), expected);
    EXPECT_EQ(statusOf(log).st_ino, inode) << "the file was replaced";
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{"log", "stdout-like"}));
}

TEST_F(TextFileWriterTest, ADescriptorIsWrittenAtItsPositionAndAClosedOneRefused)
{
    const QString log = pathOf("log");
    putFile(log, "a\nREST OF AN OLDER FILE\n");
    const int descriptor = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, "a\n", 2), 2);

    EXPECT_EQ(messageOfWrite("/dev/fd/" + QString::number(descriptor), "1;1\r\n"), "");
    ::close(descriptor);
    EXPECT_EQ(contentsOf(log), "a\n1;1\r\nOF AN OLDER FILE\n");

    // Now closed, the number names nothing that could be written.
    const QString closed = "/dev/fd/" + QString::number(descriptor);
    EXPECT_EQ(messageOfWrite(closed, "1;1\r\n"), cannotCreate(closed));

    // Open for reading only, it cannot be written either; the file stays.
    const int reading = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    const QString readOnly = "/proc/self/fd/" + QString::number(reading);
    EXPECT_EQ(messageOfWrite(readOnly, "1;1\r\n"), cannotCreate(readOnly));
    ::close(reading);
    EXPECT_EQ(contentsOf(log), "a\n1;1\r\nOF AN OLDER FILE\n");
}
