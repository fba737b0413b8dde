// What the file writer's tests share: reading and putting files, and the
// message a write raised.
#pragma once

#include "textfile/text_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace moskelt::test {

inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

inline void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QStringList entriesOf(const QString& folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

inline struct stat statusOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_ino = 0;
    return status;
}

// The message the writer raised, or "" when it raised nothing.
inline std::string messageOfWrite(const QString& path, const QByteArray& bytes,
                                  const textfile::WriteBytesFunction& writeBytes = {})
{
    try {
        textfile::writeTextFile(path, bytes, writeBytes);
    } catch (const textfile::TextFileWriteError& error) {
        return error.what();
    }
    return "";
}

inline std::string cannotCreate(const QString& path)
{
    return ("Datei " + QFileInfo(path).absoluteFilePath() + " kann nicht erstellt werden").toStdString();
}

// A test with a fresh folder of its own.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString pathOf(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

inline const QByteArray OldContents = "12;4\r\nthe user's earlier file\r\n";

} // namespace moskelt::test
