// The calculator's one window: its widgets, texts and pixel layout, and the
// button's action.
#pragma once

#include <array>

class QLabel;
class QLineEdit;
class QPalette;
class QWidget;

// The widgets the program reaches after start; the window owns them all.
struct CalculatorWindow {
    QWidget* root;
    QLabel* main_label;
    std::array<QLineEdit*, 4> entries;  // marker order, leftmost first
    QLabel* result_z;
    QLabel* result_p;
    QLabel* result_label;
    // Before Qt 6.8: an empty widget that tells screen readers the new
    // result lines; null where the toolkit announces them itself.
    QWidget* announcer;
};

// Whether every text of the window, the black and the red verdict included,
// stays readable on this palette. On a desktop whose palette fails, the
// window takes a light palette and the toolkit's own style.
bool keeps_texts_readable(const QPalette& palette);

// Creates the window with every widget in place, not yet shown. The caller
// owns `root` (a window without a parent).
CalculatorWindow build_window();

// The "Calculate" button's action: reads the four fields whole and puts the
// answer into the result lines; a line the answer does not mention keeps
// its text and colour.
void calculate(const CalculatorWindow& window);
