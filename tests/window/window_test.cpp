#include "calculator_window.h"
#include "known_answers.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

QString qtext(const std::string& text)
{
    return QString::fromStdString(text);
}

// The known answers (tests/oracle/answers.tsv) that the tests below use.
const QString error_text = qtext(known::table().rejected);
const known::Answer start_values = known::answer({0, 0, 0, 0});
const known::Answer marker_1 = known::answer({1, 0, 0, 0});
const known::Answer marker_4 = known::answer({0, 0, 0, 1});

// The three lines as the screen reader is told them at once.
QString all_lines(const known::Answer& answer)
{
    return qtext(answer.z_line + '\n' + answer.p_line + '\n' + answer.verdict);
}

// One row of the suites' shared record of what the window shows
// (tests/oracle/window.tsv, whose header says what each column holds).
struct OracleRow {
    QString id;
    QString role;
    int point_size;  // 0: the toolkit's default font
    QPoint position;
    QString text;
};

QList<OracleRow> read_oracle()
{
    QFile file(QStringLiteral(CARDIO_ORACLE_TABLE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", CARDIO_ORACLE_TABLE);
    QList<OracleRow> rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() != 6)
            qFatal("%s: not six cells: %s", CARDIO_ORACLE_TABLE, line.constData());
        rows.append({QString::fromUtf8(cells[0]), QString::fromUtf8(cells[1]), cells[2].toInt(),
                     QPoint(cells[3].toInt(), cells[4].toInt()),
                     QString::fromUtf8(cells[5]).replace(QStringLiteral("\\n"), QStringLiteral("\n"))});
    }
    return rows;
}

const QList<OracleRow> oracle = read_oracle();

const OracleRow& oracle_row(const QString& id, const QString& role = {})
{
    for (const OracleRow& row : oracle)
        if (row.id == id && (role.isEmpty() || row.role == role))
            return row;
    qFatal("no row %s in %s", qPrintable(id), CARDIO_ORACLE_TABLE);
}

// The widgets, each row but the window's and the colours'.
QList<OracleRow> oracle_widgets()
{
    QList<OracleRow> widgets;
    for (const OracleRow& row : oracle)
        if (row.id != QLatin1String("window") && row.id != QLatin1String("colour"))
            widgets.append(row);
    return widgets;
}

QColor oracle_colour(const char* name)
{
    return QColor(oracle_row(QStringLiteral("colour"), QLatin1String(name)).text);
}

const char* widget_type(const QString& role)
{
    if (role == QLatin1String("field"))
        return "QLineEdit";
    if (role == QLatin1String("button"))
        return "QPushButton";
    return "QLabel";
}

QColor text_colour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

void set_fields(const CalculatorWindow& window, const QStringList& texts)
{
    for (int i = 0; i < 4; ++i)
        window.entries[static_cast<std::size_t>(i)]->setText(texts[i]);
}

QString accessible_name(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

// What a screen reader is told to speak wherever the focus is: the
// toolkit's announcements (Qt 6.8), or a notification as it is shown.
QStringList announced;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void hear_announcements(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Announcement)
        announced << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
}
#endif

// The text's extent in the label's rows above and below its middle, from the
// drawn pixels, in logical pixels: where the two lines of a two-line label
// stand.
std::pair<QRect, QRect> line_extents(QLabel* label)
{
    QImage image = label->grab().toImage();
    image = image.scaled(label->size());
    const QColor ground = image.pixelColor(image.width() - 1, image.height() - 1);
    const auto extent = [&](int top, int bottom) {
        QRect found;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAbs(qGray(image.pixel(x, y)) - qGray(ground.rgb())) > 96)
                    found |= QRect(x, y, 1, 1);
        return found;
    };
    const int middle = image.height() / 2;
    return {extent(0, middle), extent(middle, image.height())};
}

// The label holds the whole of its text as its font draws it.
bool fits_its_text(QLabel* label)
{
    const QSize needed = QFontMetrics(label->font()).size(0, label->text());
    return label->width() >= needed.width() && label->height() >= needed.height();
}

// What the screen shows of the widget: the window's drawing as it stands
// (offscreen, the image its backing store draws into), not the widget
// drawn afresh.
QImage on_screen(QWidget* widget)
{
    QPaintDevice* drawing = widget->window()->backingStore()->paintDevice();
    if (drawing->devType() != QInternal::Image)
        return {};
    const QRectF area(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    const qreal scale = widget->devicePixelRatioF();
    return static_cast<const QImage*>(drawing)->copy(
        QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect());
}

// The window's widgets that are drawn: all but the announcer.
QList<QWidget*> drawn_children(const CalculatorWindow& window)
{
    QList<QWidget*> children = window.root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    children.removeAll(window.announcer);
    return children;
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

    CalculatorWindow window{};
    std::unique_ptr<QWidget> owner;
    QPushButton* button = nullptr;

    void press_calculate() { QTest::mouseClick(button, Qt::LeftButton); }

    // Before Qt 6.8 the announcer is heard as it is shown; offscreen, the
    // toolkit sends no accessibility events, so its showing is watched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window.announcer && event->type() == QEvent::Show) {
            QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(watched);
            if (notification->role() == QAccessible::Notification)
                announced << notification->text(QAccessible::Name);
        }
        return false;
    }

private slots:
    void init()
    {
        window = build_window();
        owner.reset(window.root);
        button = window.root->findChild<QPushButton*>();
        window.root->show();
        QVERIFY(QTest::qWaitForWindowActive(window.root));
    }

    void cleanup() { owner.reset(); }

    void starts_with_zeros_empty_results_and_no_field_focused()
    {
        const OracleRow expected = oracle_row(QStringLiteral("window"));
        QCOMPARE(window.root->windowTitle(), expected.text);
        QCOMPARE(window.root->size(), QSize(expected.position.x(), expected.position.y()));
        for (QLineEdit* field : window.entries)
            QCOMPARE(field->text(), QStringLiteral("0"));
        for (QLabel* line : {window.result_z, window.result_p, window.result_label})
            QVERIFY(line->text().isEmpty());
        // The heading holds it, so a screen reader reads it after the title.
        QCOMPARE(QApplication::focusWidget(), window.main_label);
        // Nothing is announced before a press, and the announcer takes no
        // room and no click.
        if (window.announcer != nullptr) {
            QVERIFY(!window.announcer->isVisible());
            QVERIFY(window.announcer->geometry().isEmpty());
        }
    }

    // A click on the window's background takes the focus out of a field,
    // as in any window; the background is not in the Tab chain.
    void a_click_on_the_background_leaves_the_field()
    {
        window.entries[2]->setFocus();
        QTest::mouseClick(window.root, Qt::LeftButton, {}, QPoint(1000, 60));
        QCOMPARE(QApplication::focusWidget(), window.root);
        QTest::keyClick(window.root, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.entries[0]);
    }

    void widgets_are_created_in_order_with_their_texts_fonts_and_places()
    {
        const QList<OracleRow> expected = oracle_widgets();
        const QList<QWidget*> children = drawn_children(window);
        QCOMPARE(children.size(), expected.size());
        for (qsizetype k = 0; k < expected.size(); ++k) {
            QWidget* child = children[k];
            const OracleRow& e = expected[k];
            QCOMPARE(child->metaObject()->className(), widget_type(e.role));
            QCOMPARE(child->pos(), e.position);
            QCOMPARE(child->property("text").toString(), e.text);
            if (e.point_size) {
                QCOMPARE(child->font().family(), QStringLiteral("Arial"));
                QCOMPARE(child->font().pointSize(), e.point_size);
            } else {
                QCOMPARE(child->font(), QApplication::font(child));
            }
        }
        QCOMPARE(children[2], window.entries[0]);
        QCOMPARE(children[8], window.entries[3]);
        QCOMPARE(children[0], window.main_label);
        QCOMPARE(children[12], window.result_z);
        QCOMPARE(children[14], window.result_label);
    }

    // On the drawn pixels: both lines of the heading begin at its left
    // edge, and the two lines of each caption share their centre.
    void heading_is_left_justified_and_captions_centred()
    {
        const auto [first, second] = line_extents(window.main_label);
        QVERIFY2(first.left() <= 2 && second.left() <= 2,
                 qPrintable(QStringLiteral("lines begin at %1 and %2").arg(first.left()).arg(second.left())));
        QVERIFY(second.right() < first.right() - 100);  // the second line is the shorter
        for (QLabel* caption : window.root->findChildren<QLabel*>()) {
            if (caption->font().pointSize() != 8)
                continue;
            const auto [top, bottom] = line_extents(caption);
            QVERIFY2(std::abs((top.left() + top.right()) - (bottom.left() + bottom.right())) <= 3,
                     qPrintable(caption->text()));
            QVERIFY(top.width() != bottom.width());
        }
    }

    void arial_resolves_to_a_font_with_its_metrics()
    {
        const QString family = QFontInfo(window.main_label->font()).family();
        QVERIFY2(family == "Arial" || family == "Liberation Sans", qPrintable(family));
    }

    // Each label is as large as its text needs: nothing of it is cut off.
    // An empty result line has nothing to cut off (Qt 6.8 makes it a pixel
    // shorter than a line of text).
    void labels_fit_their_text()
    {
        for (QLabel* label : window.root->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                QVERIFY2(fits_its_text(label), qPrintable(label->text()));
    }

    // Also run under scale factors: fonts and places scale together, so
    // nothing may run into its neighbour or past the window's edge.
    void nothing_overlaps_wraps_or_is_cut_off()
    {
        const QList<QWidget*> children = drawn_children(window);
        for (qsizetype a = 0; a < children.size(); ++a) {
            QVERIFY(window.root->rect().contains(children[a]->geometry()));
            for (qsizetype b = a + 1; b < children.size(); ++b)
                QVERIFY2(!children[a]->geometry().intersects(children[b]->geometry()),
                         qPrintable(QStringLiteral("widgets %1 and %2 overlap").arg(a + 1).arg(b + 1)));
        }
        for (QLabel* label : window.root->findChildren<QLabel*>())
            QVERIFY(!label->wordWrap());
        // Line 1 with its longest text still fits.
        set_fields(window, {"x", "0", "0", "0"});
        press_calculate();
        QVERIFY(window.root->rect().contains(window.result_z->geometry()));
    }

    // As wide as the toolkit's own line edit is for its 17 x's, but for
    // five average characters: the same frame and margins around the text,
    // in the toolkit's own style and in one that draws a frame of its own
    // width.
    void fields_are_five_average_characters_wide_whatever_they_hold()
    {
        for (const QString& style : {QStringLiteral("Windows"), QStringLiteral("Fusion")}) {
            QApplication::setStyle(style);
            const CalculatorWindow styled = build_window();
            const std::unique_ptr<QWidget> styled_owner(styled.root);
            QLineEdit* field = styled.entries[0];
            const QFontMetrics metrics(field->font());
            const int frame_and_margins = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
            QCOMPARE(field->width(), 5 * metrics.averageCharWidth() + frame_and_margins);
            QCOMPARE(field->height(), field->sizeHint().height());
        }
        QLineEdit* field = window.entries[0];
        const QSize before = field->size();
        field->setText(QString(200, QLatin1Char('1')));
        QCOMPARE(field->size(), before);
        for (QLineEdit* other : window.entries)
            QCOMPARE(other->size(), before);
    }

    void calculate_at_once_gives_the_start_values_result_in_black()
    {
        press_calculate();
        QCOMPARE(window.result_z->text(), qtext(start_values.z_line));
        QCOMPARE(window.result_p->text(), qtext(start_values.p_line));
        QCOMPARE(window.result_label->text(), qtext(start_values.verdict));
        QCOMPARE(text_colour(window.result_label), oracle_colour("normal"));
    }

    void marker_4_alone_gives_risk_in_red()
    {
        set_fields(window, {"0", "0", "0", "1"});
        press_calculate();
        QCOMPARE(window.result_z->text(), qtext(marker_4.z_line));
        QCOMPARE(window.result_p->text(), qtext(marker_4.p_line));
        QCOMPARE(window.result_label->text(), qtext(marker_4.verdict));
        QCOMPARE(text_colour(window.result_label), oracle_colour("risk"));
    }

    void a_bad_field_changes_only_the_first_line()
    {
        set_fields(window, {"0", "0", "0", "1"});
        press_calculate();
        set_fields(window, {"0", "2", "0", "1"});
        press_calculate();
        QCOMPARE(window.result_z->text(), error_text);
        QCOMPARE(window.result_p->text(), qtext(marker_4.p_line));
        QCOMPARE(window.result_label->text(), qtext(marker_4.verdict));
        QCOMPARE(text_colour(window.result_label), oracle_colour("risk"));
        // Fields keep what was typed.
        QCOMPARE(window.entries[1]->text(), QStringLiteral("2"));
    }

    void a_bad_first_press_leaves_the_other_lines_empty()
    {
        set_fields(window, {"", "0", "0", "0"});
        press_calculate();
        QCOMPARE(window.result_z->text(), error_text);
        QVERIFY(window.result_p->text().isEmpty());
        QVERIFY(window.result_label->text().isEmpty());
    }

    void first_line_grows_and_shrinks_with_its_left_edge_fixed()
    {
        press_calculate();
        const int score_width = window.result_z->width();
        set_fields(window, {"x", "0", "0", "0"});
        press_calculate();
        const int error_width = window.result_z->width();
        QVERIFY(error_width > score_width);
        set_fields(window, {"0", "0", "0", "0"});
        press_calculate();
        QCOMPARE(window.result_z->width(), score_width);
        QCOMPARE(window.result_z->pos(), oracle_row(QStringLiteral("result_z")).position);
        QVERIFY(fits_its_text(window.result_z));
    }

    void long_field_text_is_read_whole()
    {
        // The visible part of field 4 is only blanks; the 1 lies far beyond.
        set_fields(window, {"0", "0", "0", QString(100000, QLatin1Char(' ')) + "1"});
        press_calculate();
        QCOMPARE(window.result_label->text(), qtext(marker_4.verdict));
        set_fields(window, {"0", "0", "0", "00000000001"});
        press_calculate();
        QCOMPARE(window.result_label->text(), qtext(marker_4.verdict));
        set_fields(window, {"0", "0", "0", "1" + QString(100000, QLatin1Char(' ')) + "x"});
        press_calculate();
        QCOMPARE(window.result_z->text(), error_text);
    }

    void tab_walks_the_fields_then_the_button()
    {
        const QList<QWidget*> chain = {window.entries[0], window.entries[1], window.entries[2],
                                       window.entries[3], button};
        for (QWidget* next : chain) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        for (QLabel* label : window.root->findChildren<QLabel*>())
            QVERIFY(!(label->focusPolicy() & Qt::TabFocus));
    }

    void typing_and_return_in_a_field_calculate_nothing()
    {
        QTest::keyClick(window.root, Qt::Key_Tab);
        QLineEdit* field = window.entries[0];
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, "1");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("1"));
        QVERIFY(window.result_z->text().isEmpty());
        // Space on the focused button presses it, as everywhere in the
        // toolkit, and so do Return and the keypad's Enter: the answer is
        // there as soon as the key is handled, with no timer to wait for.
        const struct {
            Qt::Key key;
            QString field_1;
            QString z_line;
        } presses[] = {{Qt::Key_Space, "1", qtext(marker_1.z_line)},
                       {Qt::Key_Return, "0", qtext(start_values.z_line)},
                       {Qt::Key_Enter, "x", error_text}};
        button->setFocus();
        for (const auto& press : presses) {
            field->setText(press.field_1);
            QTest::keyClick(button, press.key);
            QCOMPARE(window.result_z->text(), press.z_line);
        }
    }

    // What a person sees as the key goes down: Return and Enter draw the
    // button pressed as Space does, still so for a moment after the answer,
    // then as it is again.
    void return_and_enter_show_the_button_pressed_as_space_does()
    {
        button->setFocus();
        const QImage up = on_screen(button);
        QTest::keyPress(button, Qt::Key_Space);
        const QImage pressed = on_screen(button);
        QTest::keyRelease(button, Qt::Key_Space);
        QVERIFY(pressed != up);
        QCOMPARE(on_screen(button), up);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(button, key);
            QCOMPARE(on_screen(button), pressed);
            QTRY_COMPARE(on_screen(button), up);
        }
    }

    // A held key repeats; like Space, Return presses once until it is let
    // go, so that a screen reader speaks the answer once.
    void a_held_return_presses_once()
    {
        QSignalSpy presses(button, &QPushButton::clicked);
        button->setFocus();
        QTest::keyPress(button, Qt::Key_Return);
        for (int repeat = 0; repeat < 3; ++repeat)
            QTest::simulateEvent(button, true, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QTest::keyRelease(button, Qt::Key_Return);
        QCOMPARE(presses.count(), 1);
    }

    void resizing_moves_nothing()
    {
        QList<QRect> before;
        for (QWidget* child : window.root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            before.append(child->geometry());
        window.root->resize(1900, 900);
        QCoreApplication::processEvents();
        window.root->resize(300, 150);
        QCoreApplication::processEvents();
        QList<QRect> after;
        for (QWidget* child : window.root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            after.append(child->geometry());
        QCOMPARE(after, before);
    }

    void screen_readers_name_each_field_after_its_caption()
    {
        const QStringList names = {
            QStringLiteral("rs2232228 (ген HAS3)_G"), QStringLiteral("rs35068180 (ген MMP-3)_5A"),
            QStringLiteral("rs243866 (ген MMP-2)_A"),
            QString::fromUtf16(u"rs3918242 (ген \u041C\u041C\u0420-9)_T")};
        for (int i = 0; i < 4; ++i) {
            QLineEdit* field = window.entries[static_cast<std::size_t>(i)];
            QCOMPARE(accessible_name(field), names[i]);
            const auto labels = QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->text(QAccessible::Name).replace('\n', ' '), names[i]);
        }
        QCOMPARE(accessible_name(button), QStringLiteral("Calculate"));
    }

    // The Russian texts in Russian, and the fields, which a screen reader
    // names after their Russian captions; the button and the result lines
    // in English, also when they change.
    void screen_readers_know_each_texts_language()
    {
        set_fields(window, {"0", "0", "0", "1"});
        press_calculate();
        const QList<OracleRow> expected = oracle_widgets();
        const QList<QWidget*> children = drawn_children(window);
        QCOMPARE(children.size(), expected.size());
        for (qsizetype k = 0; k < expected.size(); ++k) {
            const bool russian = QStringList{"heading", "caption", "field", "text"}.contains(expected[k].role);
            const QLocale locale = children[k]->locale();
            QCOMPARE(locale.language(), russian ? QLocale::Russian : QLocale::English);
            QCOMPARE(locale.territory(), russian ? QLocale::Russia : QLocale::UnitedStates);
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
            // The toolkit passes it on to the screen reader.
            QAccessibleAttributesInterface* attributes =
                QAccessible::queryAccessibleInterface(children[k])->attributesInterface();
            QVERIFY(attributes->attributeKeys().contains(QAccessible::Attribute::Locale));
            QCOMPARE(attributes->attributeValue(QAccessible::Attribute::Locale).value<QLocale>(), locale);
#endif
        }
        QCOMPARE(window.root->locale().language(), QLocale::English);
    }

    // The frame with its title, then the heading, which has the focus.
    void screen_readers_meet_a_titled_window_then_its_heading()
    {
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.root);
        QCOMPARE(frame->role(), QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("calc"));
        QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(window.main_label);
        QCOMPARE(heading->text(QAccessible::Name), window.main_label->text());
        QVERIFY(heading->state().focused);
        // Roles are given to the window only: the application, and a result
        // line's context menu (a window of its own), keep theirs.
        QCOMPARE(QAccessible::queryAccessibleInterface(qApp)->role(), QAccessible::Application);
        QMenu context_menu;
        QCOMPARE(QAccessible::queryAccessibleInterface(&context_menu)->role(), QAccessible::PopupMenu);
    }

    // Each press tells the screen reader exactly the lines it changed,
    // and the focus stays on the button.
    void every_result_is_announced_without_moving_the_focus()
    {
        const struct {
            QStringList fields;
            QString heard;
        } presses[] = {
            {{"0", "0", "0", "0"}, all_lines(start_values)},
            {{"0", "0", "0", "1"}, all_lines(marker_4)},
            {{"0", "2", "0", "1"}, error_text},
            {{"0", "2", "0", "1"}, error_text},
        };
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessible::installUpdateHandler(hear_announcements);
#else
        window.announcer->installEventFilter(this);
#endif
        button->setFocus();
        for (const auto& press : presses) {
            announced.clear();
            set_fields(window, press.fields);
            QTest::keyClick(button, Qt::Key_Space);
            QCOMPARE(announced, QStringList{press.heard});
            QCOMPARE(QApplication::focusWidget(), button);
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessible::installUpdateHandler(nullptr);
#endif
        // Announcing draws nothing: the window looks the same without it.
        if (window.announcer != nullptr) {
            const QImage with_announcer = window.root->grab().toImage();
            delete window.announcer;
            window.announcer = nullptr;
            QCOMPARE(window.root->grab().toImage(), with_announcer);
        }
    }

    void screen_readers_read_the_result_lines()
    {
        set_fields(window, {"0", "0", "0", "1"});
        press_calculate();
        QCOMPARE(accessible_name(window.result_z), qtext(marker_4.z_line));
        QCOMPARE(accessible_name(window.result_p), qtext(marker_4.p_line));
        QCOMPARE(accessible_name(window.result_label), qtext(marker_4.verdict));
    }

    void a_light_desktop_palette_is_kept_for_the_whole_run()
    {
        const QPalette desktop = QApplication::palette();
        const QList<QPalette::ColorRole> roles = {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                                  QPalette::Text, QPalette::Button, QPalette::ButtonText};
        for (QPalette::ColorRole role : roles)
            QCOMPARE(window.root->palette().color(role), desktop.color(role));
        // The desktop turns dark while the window is open: the window stays as it was.
        QApplication::setPalette(QPalette(QColor(0x35, 0x35, 0x35)));
        QCoreApplication::processEvents();
        const QPalette after = window.root->palette();
        QApplication::setPalette(desktop);
        for (QPalette::ColorRole role : roles)
            QCOMPARE(after.color(role), desktop.color(role));
    }

    // Palettes a hair's breadth from WCAG's 4.5 : 1 for text and 3 : 1 for
    // the red verdict, on either side: the decision falls where the
    // standard's luminance and contrast put it, to the fifth digit.
    void readability_is_decided_exactly_at_the_thresholds()
    {
        const struct {
            QPalette::ColorRole role;
            QRgb colour;
            bool readable;
        } cases[] = {
            {QPalette::WindowText, 0xDB0AAE, true},   // 4.50004 : 1 on white
            {QPalette::WindowText, 0xE40884, false},  // 4.49995 : 1
            {QPalette::WindowText, 0xED0925, false},  // 4.49997 : 1; its green on the curve's straight part
            {QPalette::WindowText, 0xEC0640, true},   // 4.50001 : 1; its green on the curve's straight part
            {QPalette::Window, 0x58FD7C, true},       // the red verdict on it at 3.00002 : 1
            {QPalette::Window, 0xA3F557, false},      // the red verdict on it at 2.99998 : 1
        };
        for (const auto& c : cases) {
            QPalette palette;
            for (const auto& [text, ground] : {std::pair{QPalette::WindowText, QPalette::Window},
                                              std::pair{QPalette::Text, QPalette::Base},
                                              std::pair{QPalette::ButtonText, QPalette::Button}}) {
                palette.setColor(text, Qt::black);
                palette.setColor(ground, Qt::white);
            }
            palette.setColor(c.role, QColor(c.colour));
            QVERIFY2(keeps_texts_readable(palette) == c.readable, qPrintable(QColor(c.colour).name()));
        }
    }

    void a_dark_desktop_palette_gives_way_to_a_light_one()
    {
        const QPalette desktop = QApplication::palette();
        QApplication::setPalette(QPalette(QColor(0x35, 0x35, 0x35)));  // white on dark grey
        QVERIFY(!keeps_texts_readable(QApplication::palette()));
        // A dark theme's own style may paint controls dark whatever the
        // palette says: the window takes the toolkit's own style instead.
        QApplication::setStyle(QStringLiteral("Windows"));
        const CalculatorWindow dark = build_window();
        const std::unique_ptr<QWidget> dark_owner(dark.root);
        QApplication::setPalette(desktop);
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));

        QVERIFY(keeps_texts_readable(dark.root->palette()));
        dark.root->show();
        QVERIFY(QTest::qWaitForWindowExposed(dark.root));
        QTest::mouseClick(dark.root->findChild<QPushButton*>(), Qt::LeftButton);
        // On the drawn pixels: NORMAL's darkest pixel is black, on a light ground.
        const QImage verdict = dark.result_label->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < verdict.height(); ++y)
            for (int x = 0; x < verdict.width(); ++x)
                darkest = std::min(darkest, qGray(verdict.pixel(x, y)));
        QCOMPARE(darkest, 0);
        QVERIFY(qGray(verdict.pixel(verdict.width() - 1, 0)) > 200);
    }

    void a_result_line_can_be_selected_and_copied()
    {
        press_calculate();
        QLabel* line = window.result_p;
        QVERIFY(line->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!(line->focusPolicy() & Qt::TabFocus));
        QApplication::clipboard()->clear();
        // Drag across the whole line with the mouse, then the copy shortcut.
        const int middle = line->height() / 2;
        QTest::mousePress(line, Qt::LeftButton, {}, QPoint(0, middle));
        QTest::mouseMove(line, QPoint(line->width() - 1, middle));
        QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(line->width() - 1, middle));
        QCOMPARE(line->selectedText(), line->text());
        QTest::keySequence(line, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), qtext(start_values.p_line));
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
