// The safe file writer: exact bytes, replacing, and what every failure leaves behind.
#include "textfile/text_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using moskelt::TextFileWriteError;
using moskelt::writeTextFile;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The message the writer raised, or "" when it raised nothing.
std::string messageOfWrite(const QString& path, const QByteArray& bytes,
                           const moskelt::WriteBytesFunction& writeBytes = {})
{
    try {
        writeTextFile(path, bytes, writeBytes);
    } catch (const TextFileWriteError& error) {
        return error.what();
    }
    return "";
}

std::string cannotCreateMessage(const QString& path)
{
    return ("Datei " + QFileInfo(path).absoluteFilePath() + " kann nicht erstellt werden").toStdString();
}

const QByteArray OldContents = "12;4\r\nthe user's earlier file\r\n";

class TextFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString pathOf(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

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
        EXPECT_EQ(messageOfWrite(row.path, "1;1\r\n"), cannotCreateMessage(row.path)) << row.behaviour;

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

    EXPECT_EQ(messageOfWrite(path, "1;1\r\n"), cannotCreateMessage(path));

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
