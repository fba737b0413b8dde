// Reading a text box's displayed lines from the box's own layout.
#include "ui/displayed_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>

namespace moskelt::ui {

DisplayedLines::DisplayedLines(QPlainTextEdit& box) : box_(box)
{
    textChanged_ = QObject::connect(box_.document(), &QTextDocument::contentsChanged, &box_, [this] { forgetLines(); });
    forgetLines();
}

DisplayedLines::~DisplayedLines()
{
    QObject::disconnect(textChanged_);
}

void DisplayedLines::forgetLines()
{
    ++revision_;
    lines_.clear();
    nextBlock_ = box_.document()->firstBlock();
    widthRead_ = box_.viewport()->width();
}

void DisplayedLines::checkWidth()
{
    if (box_.viewport()->width() != widthRead_)
        forgetLines();
}

std::uint64_t DisplayedLines::revision()
{
    checkWidth();
    return revision_;
}

std::string_view DisplayedLines::line(std::size_t index)
{
    checkWidth();
    while (lines_.size() <= index && nextBlock_.isValid()) {
        readBlock(nextBlock_);
        nextBlock_ = nextBlock_.next();
    }
    return index < lines_.size() ? std::string_view(lines_[index]) : std::string_view();
}

void DisplayedLines::readBlock(const QTextBlock& block)
{
    // The box lays out only what it has shown; asking for the block's bounds
    // makes it lay out this one at the box's width.
    box_.document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    if (layout == nullptr || layout->lineCount() == 0) {
        lines_.push_back(text.toStdString());
        return;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine piece = layout->lineAt(i);
        QStringView shown = QStringView(text).mid(piece.textStart(), piece.textLength());
        // A line break typed within a paragraph (Shift+Enter) ends the piece but is not part of it.
        if (shown.endsWith(QChar::LineSeparator))
            shown.chop(1);
        lines_.push_back(shown.toString().toStdString());
    }
}

} // namespace moskelt::ui
