// An empty window of the calculator's size with one short label in Arial:
// the toolkit's floor once it has to draw any text at all (font database,
// fontconfig set-up, one font engine).
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("calc"));
    window.resize(1300, 400);
    auto* label = new QLabel(QStringLiteral("calc"), &window);
    label->setFont(QFont(QStringLiteral("Arial"), 12));
    label->adjustSize();
    window.show();
    return app.exec();
}
