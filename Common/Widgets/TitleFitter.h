#pragma once

#include <QObject>

class QWidget;

// Keeps every dialog at least as wide as its title needs, so that the window manager shows the title
// whole ("Set Port Speed - Node 1", not "Set Po... ode 1"). Installed on the application, it widens a
// dialog as it is shown and whenever its title changes.
class CTitleFitter : public QObject
{
public:
    using QObject::QObject;

    // The icon on the left and the minimise, maximise and close buttons on the right of a title bar.
    static constexpr int kTitleBarExtras = 120;

    // The width a window needs for its title in the title bar: the text in the bold title font, with room
    // for the window's icon and its buttons.
    static int TitleWidth(const QWidget& window);
    static void Fit(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
