#pragma once

#include "../../tests/PortStatusFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

// The bridge windows' tests: the fixture's fabric and PCIe link, a window opened on one of its PEs as
// the frame opens it, and the window's fields found by name.
class BridgeWindowsFixture : public PortStatusFixture
{
protected:
    template <typename Window>
    std::unique_ptr<Window> Open(int pe)
    {
        auto window = std::make_unique<Window>(Hal(), model, Connected(), UseRoutingTables(), nullptr);
        window->SetTarget(&PE(pe));
        return window;
    }
    static QLineEdit* Field(QWidget& parent, const QString& name)
    {
        return parent.findChild<QLineEdit*>(name);
    }
    static void Click(QWidget& parent, const QString& name)
    {
        QPushButton* button = parent.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
};
