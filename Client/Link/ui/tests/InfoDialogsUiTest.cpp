#include "LinkInfoDlg.h"
#include "PEInfoDialog.h"
#include "ScreenShot.h"
#include "ServerInfoDlg.h"

#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
TEST(ServerInfoDlgUi, NamesAndValuesInTwoColumns)
{
    ServerInfoRecord record;
    record.interfaceVersion = 0x20130405;
    record.serverMajor = 2;
    record.serverMinor = 9;
    record.driverMajor = 1;
    record.driverMinor = 4;
    record.osType = 1;
    record.processorType = 1;
    CServerCaps caps;
    caps.Decode(0x3FF, 0x20130405);
    CServerInfoDlg dialog(nullptr);
    dialog.SetInfo(&record, &caps);
    QTreeWidget* lines = dialog.Lines();
    ASSERT_EQ(lines->topLevelItemCount(), 15);
    EXPECT_EQ(lines->topLevelItem(0)->text(0), "Processor");
    EXPECT_EQ(lines->topLevelItem(0)->text(1), "FreeScale PowerQuicc III");
    EXPECT_EQ(lines->topLevelItem(3)->text(1), "1.4");
    EXPECT_EQ(lines->topLevelItem(14)->text(0), "Flash Write");
    SaveScreen(dialog, "server-info-dialog");
}

TEST(PEInfoDialogUi, OkHandsTheEditsBack)
{
    CPEInfoDialogLogic texts;
    texts.SetText(CPEInfoDialogLogic::STATUS, "Connected\nHost");
    texts.SetText(CPEInfoDialogLogic::COMMON_NAME, "host");
    texts.SetText(CPEInfoDialogLogic::DEVICE_ID, "80ABh");
    texts.SetText(CPEInfoDialogLogic::VENDOR_ID, "0038h");
    texts.SetText(CPEInfoDialogLogic::TYPE, "Bridge");
    texts.SetText(CPEInfoDialogLogic::NUMBER_OF_PORTS, "1");
    CPEInfoDialog dialog(texts, nullptr);
    auto* type = qobject_cast<QLineEdit*>(dialog.Field(CPEInfoDialogLogic::TYPE));
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->isReadOnly());
    auto* name = qobject_cast<QLineEdit*>(dialog.Field(CPEInfoDialogLogic::COMMON_NAME));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "host");
    name->setText("bridge 0");
    EXPECT_FALSE(texts.Changed()); // not before OK
    SaveScreen(dialog, "pe-info-dialog");
    dialog.accept();
    EXPECT_TRUE(texts.Changed());
    EXPECT_EQ(texts.Text(CPEInfoDialogLogic::COMMON_NAME), "bridge 0");
}

TEST(LinkInfoDlgUi, EachRunGetsItsFormat)
{
    CLinkInfoDlg dialog(nullptr);
    dialog.AddText("Port 1", true, false, false, 0, 0x000000, true);
    dialog.AddText("Output error", false, true, true, 200, 0x0000FF, true);
    dialog.AddText("Retrying", false, false, false, 200, 0x008CFF, false);
    dialog.Render();
    SaveScreen(dialog, "link-info-dialog");
    QTextDocument* document = dialog.Report()->document();
    EXPECT_EQ(document->toPlainText(), "Port 1\nOutput error\nRetrying");
    const auto formatAt = [&](int position)
    {
        QTextCursor cursor(document);
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    EXPECT_EQ(formatAt(0).fontWeight(), QFont::Bold);
    const QTextCharFormat fault = formatAt(7);
    EXPECT_TRUE(fault.fontItalic() && fault.fontUnderline());
    EXPECT_EQ(fault.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(20).foreground().color(), QColor(255, 0x8C, 0));
    EXPECT_EQ(document->findBlockByNumber(0).blockFormat().leftMargin(), 0);
    EXPECT_GT(document->findBlockByNumber(1).blockFormat().leftMargin(), 0);
}
} // namespace
