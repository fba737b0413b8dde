// Prints the text on the X display's clipboard. The end-to-end tests copy a
// text box and read it back with this: what the box holds is their sign that
// the keys typed before it have been taken, or that a calculation has ended.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    const QGuiApplication application(argc, argv);
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    return 0;
}
