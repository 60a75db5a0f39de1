// An empty window of the calculator's size with one short label in Arial:
// the toolkit's floor once it has to draw any text at all (font database,
// fontconfig set-up, one font engine).
#include "window_layout.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(window_layout::window_title));
    window.resize(window_layout::window_width, window_layout::window_height);
    auto* label = new QLabel(QStringLiteral("calc"), &window);
    label->setFont(QFont(QStringLiteral("Arial"), 12));
    label->adjustSize();
    window.show();
    return app.exec();
}
