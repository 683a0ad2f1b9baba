#include "GroupPropertiesDlg.h"
#include "MapSizeDlg.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace
{
QPushButton* Button(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}
} // namespace

TEST(MapSizeDlg, OutOfRangeKeepsTheDialogOpenAndFitProposesAnAcceptableSize)
{
    CScriptedPrompt prompt;
    CMapSizeDlgLogic logic;
    logic.Width = 640;
    logic.Height = 480;
    logic.ContentWidth = 15000;
    logic.ContentHeight = 60;
    CMapSizeDlg dialog(logic);
    SaveScreen(dialog, "map-size");
    dialog.WidthBox()->setValue(300);
    EXPECT_FALSE(dialog.TakeFields());
    EXPECT_EQ(prompt.LastText(), "Please enter an integer between 400 and 12000.");
    EXPECT_EQ(logic.Width, 640);

    dialog.MakeDefaultBox()->setChecked(true);
    QPushButton* fit = Button(dialog, "&Fit To Current Map");
    ASSERT_NE(fit, nullptr);
    fit->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(logic.Width, 12000);
    EXPECT_EQ(logic.Height, 100);
    EXPECT_TRUE(logic.MakeDefault);
}

TEST(GroupPropertiesDlg, ShowsTheDefaultsAndGivesBackWhatWasTyped)
{
    CGroupPropertiesDlg dialog;
    EXPECT_EQ(dialog.GroupName(), "Undefined");
    EXPECT_EQ(dialog.Description(), "");
    dialog.SetFields("Shelf 2", "Line one\nline two");
    SaveScreen(dialog, "group-properties");
    EXPECT_EQ(dialog.NameEdit()->text(), "Shelf 2");
    const std::string longName(5000, 'x');
    dialog.NameEdit()->setText(QString::fromStdString(longName));
    dialog.DescriptionEdit()->setPlainText("Back shelf\n\tslot 4");
    EXPECT_EQ(dialog.GroupName(), longName);
    EXPECT_EQ(dialog.Description(), "Back shelf\n\tslot 4");
}
