// Reads the list of types and splits it into lines.
#include "cli/list_text.h"

#include <QFile>

#include <cstdio>

namespace moskelt::cli {

namespace {

[[noreturn]] void throwCannotRead(const QString& path, const QString& reason)
{
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard input") : QLatin1Char('\'') + path + QLatin1Char('\'');
    throw ListReadError(QStringLiteral("cannot read the list %1: %2").arg(name, reason).toStdString());
}

} // namespace

QByteArray readListBytes(const QString& path)
{
    QFile file;
    bool opened = false;
    if (path == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        throwCannotRead(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwCannotRead(path, file.errorString());
    return bytes;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace moskelt::cli
