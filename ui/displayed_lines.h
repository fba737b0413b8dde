// The lines of a text box as the box displays them: a line wider than the box
// is read as the pieces it is wrapped into.
#pragma once

#include <QMetaObject>
#include <QTextBlock>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;

namespace moskelt::ui {

class DisplayedLines {
public:
    explicit DisplayedLines(QPlainTextEdit& box);
    ~DisplayedLines();
    DisplayedLines(const DisplayedLines&) = delete;
    DisplayedLines& operator=(const DisplayedLines&) = delete;

    // Line index counting from 0, as UTF-8; past the last line, the empty
    // text. Valid until the next call. Lines scrolled out of view are read too.
    std::string_view line(std::size_t index);

    // Changes whenever the box's text or width changes. Lines already read are
    // kept until then, so reading the same list again costs no layout.
    std::uint64_t revision();

private:
    void forgetLines();
    void checkWidth();
    void readBlock(const QTextBlock& block);

    QPlainTextEdit& box_;
    QMetaObject::Connection textChanged_;
    std::uint64_t revision_ = 0;
    int widthRead_ = -1;
    std::vector<std::string> lines_;
    QTextBlock nextBlock_; // the first block not yet in lines_
};

} // namespace moskelt::ui
