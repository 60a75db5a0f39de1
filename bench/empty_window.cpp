// An empty Qt window as large as the calculator's: what start-up costs the
// toolkit alone.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("calc"));
    window.resize(1300, 400);
    window.show();
    return app.exec();
}
