#pragma once

#include <string>

class QWidget;

// Renders widget as the user would see it and saves it as <build>/screens/<name>.png, so the look can be
// judged without a display. Lays out and shows the widget first; returns the file written ("" on failure).
std::string SaveScreen(QWidget& widget, const std::string& name);
