#include "calculator_window.h"

#include "risk.h"
#include "window_layout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace window_layout;

QString from_utf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QPoint at(Point point)
{
    return {point.x, point.y};
}

// WCAG 2 relative luminance and contrast ratio.
double relative_luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast_ratio(const QColor& a, const QColor& b)
{
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QFont arial(int point_size)
{
    return QFont(from_utf8(font_family), point_size);
}

// The language a screen reader is to speak a text in (Qt 6.10 and later
// tell it a widget's locale). The button takes the window's: English.
QLocale locale_of(std::string_view text)
{
    return is_russian(text) ? QLocale(QLocale::Russian, QLocale::Russia)
                            : QLocale(QLocale::English, QLocale::UnitedStates);
}

// A label takes the size its text needs when the window is shown (the
// toolkit sizes a widget nobody has resized); its top-left corner never
// moves. The toolkit's own alignment holds the text to the left edge.
QLabel* add_label(QWidget* root, std::string_view text, int point_size, QPoint position)
{
    auto* label = new QLabel(from_utf8(text), root);
    label->setFont(arial(point_size));
    label->setLocale(locale_of(text));
    label->move(position);
    return label;
}

// Result lines can be selected with the mouse and copied into a patient's
// record; clicking gives them the focus for the copy shortcut, but Tab
// passes them by.
QLabel* add_result_line(QWidget* root, int line)
{
    QLabel* label = add_label(root, {}, result_point_size, at(result_position(line)));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Five average characters of the field's own font, plus the inner margins
// and the frame the style draws around the text (the fields have no text
// or contents margins of their own).
QSize field_size(const QLineEdit* field)
{
    constexpr int inner_margin = 2;  // QLineEdit keeps two pixels each side of the text
    const int text_width = QFontMetrics(field->font()).averageCharWidth() * field_width_in_chars;

    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    option.state |= QStyle::State_Sunken;
    const int one_line_height = field->sizeHint().height();
    const QSize framed = field->style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(text_width + 2 * inner_margin, one_line_height), field);
    return QSize(framed.width(), one_line_height);
}

QLineEdit* add_field(QWidget* root, QPoint position, std::string_view caption)
{
    auto* field = new QLineEdit(from_utf8(initial_field_text), root);
    field->setFont(arial(field_point_size));
    field->setMaxLength(std::numeric_limits<int>::max());  // pasted text is never cut
    field->move(position);
    field->resize(field_size(field));
    // A screen reader names the field after its caption, lines joined, and
    // speaks that name, and the digit typed, in the field's language.
    field->setAccessibleName(from_utf8(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    field->setLocale(locale_of(caption));
    return field;
}

void set_line(QLabel* line, const std::string& new_text)
{
    line->setText(from_utf8(new_text));
    line->adjustSize();
}

void set_text_colour(QLabel* line, const std::string& colour_name)
{
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, QColor(from_utf8(colour_name)));
    line->setPalette(palette);
}

// Accessible roles that the widgets' classes do not give, known from the
// moment each widget is made (a screen reader may ask at once): the
// window, a plain top-level widget, is a frame with its title; where the
// toolkit has no announcements, the announcer, the window's only plain
// frame, is a notification, which Orca speaks whenever one is shown,
// wherever the focus is. (The heading stays a label: Orca 48 reads a
// heading's text only through the text interface that labels have.)
QAccessibleInterface* accessible_with_role(const QString& class_name, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (class_name == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (class_name == QLatin1String("QFrame"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
#endif
    return nullptr;
}

// The toolkit's own announcement where it has one (Qt 6.8); before it, an
// empty frame of no size that is shown for a moment with the text as its
// name.
QWidget* add_announcer(QWidget* root)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(root);
    return nullptr;
#else
    auto* announcer = new QFrame(root);
    announcer->resize(0, 0);
    announcer->hide();
    return announcer;
#endif
}

void announce(const CalculatorWindow& window, const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(window.root, text);
    QAccessible::updateAccessibility(&announcement);
#else
    window.announcer->hide();
    window.announcer->setAccessibleName(text);
    window.announcer->show();
#endif
}

// How long Return and Enter leave the button drawn pressed: as long as the
// toolkit's animateClick holds it down, but after the answer, not before.
constexpr int pressed_look_ms = 100;

// Enter and Return press the focused button as Space does, and answer as
// soon: drawn pressed at once (the click leaves the pressed drawing on the
// screen until the button is next drawn), clicked, then drawn again as it
// is. A held key presses once, as Space does. In a field they still do
// nothing.
void press_on_enter(QPushButton* button)
{
    const auto press = [button] {
        button->setDown(true);
        button->repaint();
        button->click();
        QTimer::singleShot(pressed_look_ms, button, [button] { button->update(); });
    };
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(key, button, nullptr, nullptr, Qt::WidgetShortcut);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, button, press);
    }
}

}  // namespace

// The theme's own texts at 4.5 : 1 (WCAG AA) and the verdict's black too,
// on the window's background; the verdict's red at 3 : 1, since pure red
// reaches 4 : 1 at best, on white.
bool keeps_texts_readable(const QPalette& palette)
{
    constexpr double normal_text = 4.5;
    constexpr double large_text = 3.0;
    const QColor window = palette.color(QPalette::Window);
    return contrast_ratio(palette.color(QPalette::WindowText), window) >= normal_text &&
           contrast_ratio(palette.color(QPalette::Text), palette.color(QPalette::Base)) >= normal_text &&
           contrast_ratio(palette.color(QPalette::ButtonText), palette.color(QPalette::Button)) >= normal_text &&
           contrast_ratio(QColor(QLatin1String(risk::normal_colour)), window) >= normal_text &&
           contrast_ratio(QColor(QLatin1String(risk::risk_colour)), window) >= large_text;
}

CalculatorWindow build_window()
{
    QAccessible::installFactory(accessible_with_role);  // once: the toolkit keeps one of each
    CalculatorWindow window{};
    window.root = new QWidget;
    window.root->setWindowTitle(from_utf8(window_title));
    window.root->setLocale(locale_of(window_title));
    window.root->resize(window_width, window_height);
    // Black NORMAL and red RISK must never stand on a dark background, so a
    // dark desktop palette gives way to a light one. Either is fixed for the
    // whole run: a theme switched later cannot darken the window either.
    // With the light palette comes the toolkit's own style, chosen before
    // any control is made: a dark theme's style may paint controls dark
    // whatever the palette says. The window is the whole program, so the
    // style is the application's.
    QPalette palette = window.root->palette();
    if (!keeps_texts_readable(palette)) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        palette = QPalette(QColor(from_utf8(window_grey)));
    }
    // Every colour its own, so that none follows the desktop's palette.
    palette.setResolveMask(~QPalette::ResolveMask(0));
    window.root->setPalette(palette);

    window.main_label =
        add_label(window.root, main_text, heading_point_size, at(main_label_position));

    for (int i = 0; i < static_cast<int>(window.entries.size()); ++i) {
        const std::string_view caption = x_labels[static_cast<std::size_t>(i)];
        QLabel* caption_label = add_label(window.root, caption, caption_point_size, at(caption_position(i)));
        caption_label->setAlignment(Qt::AlignHCenter);
        QLineEdit* field = add_field(window.root, at(field_position(i)), caption);
        caption_label->setBuddy(field);
        window.entries[static_cast<std::size_t>(i)] = field;
    }

    add_label(window.root, category_text, category_point_size, at(category_position));
    add_label(window.root, category_desc_text, category_desc_point_size, at(category_desc_position));

    auto* button = new QPushButton(from_utf8(button_text), window.root);
    button->move(at(button_position()));

    window.result_z = add_result_line(window.root, 0);
    window.result_p = add_result_line(window.root, 1);
    window.result_label = add_result_line(window.root, 2);
    window.announcer = add_announcer(window.root);
    press_on_enter(button);

    QObject::connect(button, &QPushButton::clicked, window.root, [window] { calculate(window); });

    // The heading holds the focus at start, so no field is entered before
    // the user chooses one and a screen reader reads the heading after the
    // window's title; Tab then walks fields 1 to 4 and the button. A click
    // on the window's background takes the focus out of a field, and
    // click focus keeps the window itself out of the Tab chain.
    window.root->setFocusPolicy(Qt::ClickFocus);
    window.main_label->setFocus();
    return window;
}

void calculate(const CalculatorWindow& window)
{
    std::array<std::string, 4> field_texts;
    for (std::size_t i = 0; i < field_texts.size(); ++i)
        field_texts[i] = window.entries[i]->text().toStdString();

    const risk::DisplayUpdate update = risk::evaluate_fields(field_texts);
    if (update.z_text)
        set_line(window.result_z, *update.z_text);
    if (update.p_text)
        set_line(window.result_p, *update.p_text);
    if (update.verdict_text)
        set_line(window.result_label, *update.verdict_text);
    if (update.verdict_colour)
        set_text_colour(window.result_label, *update.verdict_colour);

    // The lines that changed, as a screen reader is to speak them.
    QStringList changed;
    for (const auto& line : {update.z_text, update.p_text, update.verdict_text})
        if (line)
            changed << from_utf8(*line);
    announce(window, changed.join(QLatin1Char('\n')));
}
