// An empty Qt window as large as the calculator's: what start-up costs the
// toolkit alone.
#include "window_layout.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(window_layout::window_title));
    window.resize(window_layout::window_width, window_layout::window_height);
    window.show();
    return app.exec();
}
