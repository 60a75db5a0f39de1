#include "calculator_window.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Until the toolkit has a display, its messages (the plugin list, the
// display it tried) would only confuse; a failure to get one ends the
// program with one plain line instead of an abort.
void startup_message_handler(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type != QtFatalMsg)
        return;
    std::fputs("cardio-risk-calc: cannot open the window: no display to connect to\n", stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1) {
        std::fputs("cardio-risk-calc: takes no arguments\n", stderr);
        return 2;
    }

    // Shells match the window to its desktop entry, and so to its icon and
    // name, by this id: the Wayland app id and the X11 window class.
    QGuiApplication::setDesktopFileName(QStringLiteral(CARDIO_APP_ID));
    const QtMessageHandler default_handler = qInstallMessageHandler(startup_message_handler);
    QApplication app(argc, argv);
    qInstallMessageHandler(default_handler);
    QApplication::setApplicationName(QStringLiteral(CARDIO_APP_ID));  // the X11 window class

    const CalculatorWindow window = build_window();
    const std::unique_ptr<QWidget> owner(window.root);
    window.root->show();
    return app.exec();
}
