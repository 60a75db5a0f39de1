#include "calculator_window.h"
#include "display_server.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// What the toolkit says of its platform while it starts (its categories
// qt.qpa.*): the reason, should it fail.
QStringList platform_messages;

// The toolkit's own reason for a failed start, in one line: what it said of
// its platform, else the first line of its fatal message.
QString failure_reason(const QString& fatal_message)
{
    QStringList lines;
    for (const QString& message : platform_messages)
        lines << message.simplified();
    if (lines.isEmpty())
        lines << fatal_message.trimmed().section(QLatin1Char('\n'), 0, 0).simplified();
    return lines.join(QStringLiteral("; "));
}

// Until the toolkit has a display, its messages (the plugin list, the
// display it tried) would only confuse; a failure to get one ends the
// program with one plain line instead of an abort: "no display" where no
// display server takes a connection, else the toolkit's reason.
void startup_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (type != QtDebugMsg && context.category != nullptr &&
            std::string_view(context.category).starts_with("qt.qpa"))
            platform_messages << message;
        return;
    }
    const QString reason =
        no_display_to_connect_to() ? QStringLiteral("no display to connect to") : failure_reason(message);
    std::fprintf(stderr, "cardio-risk-calc: cannot open the window: %s\n", qUtf8Printable(reason));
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
    platform_messages.clear();
    QApplication::setApplicationName(QStringLiteral(CARDIO_APP_ID));  // the X11 window class

    const CalculatorWindow window = build_window();
    const std::unique_ptr<QWidget> owner(window.root);
    window.root->show();
    return app.exec();
}
